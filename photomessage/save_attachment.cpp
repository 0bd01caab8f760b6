// The attachment action: extract into the temporary folder, then act by content type.
#include <filesystem>
#include <system_error>

#include "photomessage/attachment_names.h"
#include "photomessage/attachment_notices.h"
#include "photomessage/dlg_message.h"
#include "photomessage/save_copy.h"
#include "photomessage/temp_folder.h"
#include "photomessage/wait_cursor_pvt.h"
#include "platform/unzip/unzip.h"

namespace photomessage {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

void RenameFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);  // results are not checked: the next step looks at the disk
}

tandrel::Status NotSupported(const std::string& what) {
  return tandrel::Status(tandrel::StatusCode::Unsupported, {}, what);
}

// What an action extracted goes when the action ends, on every way out, unless a file of
// it went to the desktop's opener, which reads it later (it then stays until the next
// action or the program's end).
class ActionFiles {
 public:
  explicit ActionFiles(std::string folder) : m_folder(std::move(folder)) {}
  ~ActionFiles() {
    if (!m_kept) EmptyTempFolder(m_folder);
  }
  ActionFiles(const ActionFiles&) = delete;
  ActionFiles& operator=(const ActionFiles&) = delete;
  void Keep() { m_kept = true; }

 private:
  std::string m_folder;
  bool m_kept = false;
};

// Writes the attachment under the chosen path. Something already there is replaced only
// after the user said Yes (the window's confirmReplace); the write itself refuses to
// replace anything otherwise, so no dialog's own (maybe never shown) confirmation is
// relied on.
void SaveCopy(const MessageUi& ui, const fs::path& tempFile, const std::string& target) {
  if (CopyToNewFile(tempFile.string(), target) != CopyResult::Exists) return;
  if (ui.confirmReplace && ui.confirmReplace(target)) ReplaceWithCopy(tempFile.string(), target);
}

}  // namespace

tandrel::Status DlgMessage::SaveAttachment(const std::string& currentFile) {
  WaitCursor wait(m_ui);

  const std::string prepared = PrepareTempFolder();
  if (prepared.empty()) return {};
  ActionFiles files(prepared);
  const fs::path folder = prepared;
  const fs::path tempFile = folder / kTempFileName;

  m_strAttachName.clear();
  m_strStartFile.clear();
  ExtractAttachment(currentFile, kExtractionGuard, tempFile.string(), m_strAttachName);
  if (m_strAttachName.empty()) return {};

  if (m_strType == "1") {
    std::optional<std::string> target;
    if (m_ui.askSavePath)
      target = m_ui.askSavePath(kSaveAttachmentTitle, "All Files (*.*)|*.*||", VisibleSaveName(m_strAttachName));
    if (target) SaveCopy(m_ui, tempFile, *target);
    return {};
  }
  if (m_strType == "0") return {};
  if (m_strType == "4") return NotSupported("PhotoGallery");
  if (m_strType == "5") return NotSupported("Survey");
  if (m_strType == "6") return NotSupported("Quiz");

  if (m_strStartFile.empty()) return {};
  const std::string ext = LowerExtension(m_strAttachName);
  // Both names are plain file names (no folder parts), so every path below stays in the
  // temporary folder. Whether the start file may be opened, and after which question, is
  // the opener's decision: it looks at the file's content, not at the names.
  const fs::path startFile = folder / m_strStartFile;
  auto open = [&] {
    if (m_ui.openWithDesktop && m_ui.openWithDesktop(startFile.string())) files.Keep();
  };
  if (ext == "zip") {
    const fs::path zipPath = folder / "file.zip";
    RenameFile(tempFile, zipPath);
    unzip::CUnZipDLL unzipper;
    unzipper.UnZipToFolder(zipPath.string(), folder.string());
    // Refused entries leave the rest to be shown; an archive past the size limits is gone.
    if (unzipper.StoppedAtLimit())
      return tandrel::Status(tandrel::StatusCode::Stopped, m_strAttachName, unzipper.LastError());
    open();
    return {};
  }
  if (ext == "exe" || ext == "htm" || ext == "html") {
    const fs::path target = folder / m_strAttachName;
    RenameFile(tempFile, target);
    if (Exists(target)) open();
  }
  return {};
}

}  // namespace photomessage
