// The attachment action: extract into the temporary folder, then act by content type.
#include <filesystem>
#include <system_error>

#include "photomessage/attachment_names.h"
#include "photomessage/dlg_message.h"
#include "photomessage/temp_folder.h"
#include "photomessage/wait_cursor_pvt.h"
#include "platform/messages/message_service.h"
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

void NotSupported(const std::string& what) {
  tandrel::ShowMessage(what + " is not supported in this version. Please upgrade Tandrel at " +
                       kMakerAddress);
}

}  // namespace

void DlgMessage::SaveAttachment(const std::string& currentFile) {
  WaitCursor wait(m_ui);

  const fs::path folder = AttachmentTempFolder();
  RecreateTempFolder(folder.string());
  const fs::path tempFile = folder / kTempFileName;

  m_strAttachName.clear();
  m_strStartFile.clear();
  ExtractAttachment(currentFile, kExtractionGuard, tempFile.string(), m_strAttachName);
  if (m_strAttachName.empty()) return;

  if (m_strType == "1") {
    std::optional<std::string> target;
    if (m_ui.askSavePath)
      target = m_ui.askSavePath("Save Hidden Attachment", "All Files (*.*)|*.*||", m_strAttachName);
    if (!target) return;  // the temporary file stays
    std::error_code ec;
    fs::copy_file(tempFile, *target, fs::copy_options::overwrite_existing, ec);
    fs::remove(tempFile, ec);
    return;
  }
  if (m_strType == "0") return;
  if (m_strType == "4") return NotSupported("PhotoGallery");
  if (m_strType == "5") return NotSupported("Survey");
  if (m_strType == "6") return NotSupported("Quiz");

  if (m_strStartFile.empty()) return;
  const std::string ext = LowerExtension(m_strAttachName);
  // Both names are plain file names (no folder parts), so every path below stays in the
  // temporary folder.
  const fs::path startFile = folder / m_strStartFile;
  if (ext == "zip") {
    const fs::path zipPath = folder / "file.zip";
    RenameFile(tempFile, zipPath);
    unzip::CUnZipDLL unzipper;
    unzipper.UnZipToFolder(zipPath.string(), folder.string());
    if (m_ui.openWithDesktop) m_ui.openWithDesktop(startFile.string());
    return;
  }
  if (ext == "exe") {
    const tandrel::MessageResult answer = tandrel::Messages().Show(
        "This file type can potentially harm your computer. Do not run this application if you "
        "do not trust the source.",
        {}, tandrel::MessageIcon::Warning, tandrel::MessageButtons::OkCancel);
    if (answer != tandrel::MessageResult::Ok) return;  // the temporary file stays
  }
  if (ext == "exe" || ext == "htm" || ext == "html") {
    const fs::path target = folder / m_strAttachName;
    RenameFile(tempFile, target);
    if (Exists(target) && m_ui.openWithDesktop) m_ui.openWithDesktop(startFile.string());
  }
}

}  // namespace photomessage
