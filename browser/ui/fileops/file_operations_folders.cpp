// CBrowserFileOps: the folder commands of the tree's menu and the Directory menu.
#include <QDir>
#include <QTreeWidgetItem>
#include <cerrno>
#include <filesystem>

#include "browser/document/dabrin_doc.h"
#include "photofile/folder_images.h"
#include "browser/flags/frame_flags.h"
#include "browser/shell/folder_guard.h"
#include "browser/shell/shell_files.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/fileops/dlg_directory_name.h"
#include "browser/ui/fileops/file_operations.h"
#include "browser/ui/fileops/file_operations_pvt.h"
#include "platform/messages/message_service.h"

namespace browser {

using fileops::WaitCursor;

namespace {
// The question counts this many files at most: a huge tree is not walked twice.
constexpr std::uintmax_t kDeleteCountCap = 100000;
}  // namespace

bool CBrowserFileOps::IsUsableFolderName(const std::string& name) { return browser::IsUsableFolderName(name); }

std::optional<std::string> CBrowserFileOps::AskFolderName(const std::string& initial) {
  std::optional<QString> answer;
  if (m_hooks.promptFolderName) {
    answer = m_hooks.promptFolderName(QString::fromStdString(initial));
  } else {
    DlgDirectoryName::Name() = QString::fromStdString(initial);
    DlgDirectoryName dialog(m_hooks.dialogParent);
    if (dialog.exec() == QDialog::Accepted) answer = DlgDirectoryName::Name();
  }
  if (!answer) return std::nullopt;
  std::string name = answer->toStdString();
  // A name that is a path ("a/b", "..") would act outside the current folder.
  if (const std::string problem = FolderNameProblem(name); !problem.empty()) {
    tandrel::ShowMessage(problem, "Directory Name", tandrel::MessageIcon::Warning);
    return std::nullopt;
  }
  return name;
}

void CBrowserFileOps::OnInsertDirectory() {
  if (const std::optional<std::string> name = AskFolderName({})) {
    const std::string path = photofile::JoinFolderPath(m_doc.CurrentFolder(), *name);
    if (MakeDirectoryPath(path)) {
      m_doc.OpenFolder(path);
      m_tree.RefreshTreeBranch(FolderItem());
    }
  }
  m_folderClipboard.clear();
  m_flags.OnFolderInserted();
  ApplyFlags();
}

void CBrowserFileOps::OnRenameDirectory() {
  const std::string folder = m_doc.CurrentFolder();
  const std::size_t cut = folder.rfind('/');
  if (cut == std::string::npos || cut + 1 == folder.size()) return;
  const std::string parent = folder.substr(0, cut + 1);
  const std::string oldName = folder.substr(cut + 1);
  const std::optional<std::string> name = AskFolderName(oldName);
  if (!name || *name == oldName) return;
  const std::string renamed = parent + *name;
  // An entry of that name is never replaced.
  if (fileops::Exists(renamed)) {
    tandrel::ShowMessage("Unable to rename. File already exists");
    return;
  }
  WaitCursor wait;
  m_view.StopSheetBuilderAndWait();
  // One rename on one file system: nothing written into the folder meanwhile is lost.
  // Only onto another file system is the folder copied and then deleted.
  if (const tandrel::Status moved = RenameFolderLiteral(folder, renamed); !moved) {
    const int why = moved.systemError();
    if (why == EEXIST) {  // made meanwhile
      tandrel::ShowMessage("Unable to rename. File already exists");
      return;
    }
    bool copied = false;
    if (why == EXDEV) {
      m_view.RunFileWork([&] {
        copied = CopyFolderContents(folder, renamed).ok();
        std::error_code ec;
        // Only the incomplete copy goes; the folder itself is untouched.
        if (!copied) std::filesystem::remove_all(renamed, ec);
        else DeleteFolderLiteral(folder);
      });
    }
    if (!copied) {
      tandrel::ShowMessage("Cannot paste file");
      return;
    }
  }
  m_doc.OpenFolder(renamed);
  if (QTreeWidgetItem* item = FolderItem()) {
    item->setText(0, QString::fromStdString(*name));
    m_tree.RefreshTreeBranch(item);
  }
  ReopenCurrentFolder();
}

void CBrowserFileOps::OnCopyDirectory() {
  m_folderClipboard = m_doc.CurrentFolder();
  m_flags.OnFolderCopiedOrCut(false);
  ApplyFlags();
}

void CBrowserFileOps::OnCutDirectory() {
  m_folderClipboard = m_doc.CurrentFolder();
  m_flags.OnFolderCopiedOrCut(true);
  ApplyFlags();
}

void CBrowserFileOps::OnPasteDirectory() {
  const FolderClipboardMode mode = m_flags.folderClipboard;
  const std::string source = m_folderClipboard;
  const std::string folder = m_doc.CurrentFolder();
  if (mode == FolderClipboardMode::None || source.empty()) return;
  // A folder moved into itself or below itself would be deleted with its own copy.
  if (mode == FolderClipboardMode::Cut && fileops::IsSameOrBelow(folder, source)) {
    m_folderClipboard.clear();
    m_flags.OnFolderPasted();
    ApplyFlags();
    tandrel::ShowMessage("Cannot Cut and Copy Directory");
    return;
  }
  const std::size_t cut = source.rfind('/');
  if (cut == std::string::npos || cut + 1 == source.size()) return;
  const std::optional<std::string> name = FreePasteName(folder, source.substr(cut + 1));
  if (!name) {
    tandrel::ShowMessage("Cannot paste file");
    return;
  }
  const std::string destination = photofile::JoinFolderPath(folder, *name);
  {
    WaitCursor wait;
    m_view.StopSheetBuilderAndWait();
    bool pasted = false;
    m_view.RunFileWork([&] {
      const bool made = MakeDirectoryPath(destination).ok();
      pasted = made && CopyFolderContents(source, destination);
      if (pasted) {
        if (mode == FolderClipboardMode::Cut && fileops::Exists(source)) DeleteFolderLiteral(source);
      } else if (made) {
        // The destination was a free name, so whatever is there is this paste's part copy.
        std::error_code ec;
        std::filesystem::remove_all(destination, ec);
      }
    });
    if (!pasted) tandrel::ShowMessage("Cannot paste file");
    ReopenCurrentFolder();
  }
  m_folderClipboard.clear();
  m_flags.OnFolderPasted();
  ApplyFlags();
  m_tree.RefreshTreeBranch(FolderItem());
}

// The folder Delete Directory removes: the one on display, except that a link chosen in
// the tree goes itself (the document shows the folder it leads to, which may be a whole
// collection elsewhere).
std::string CBrowserFileOps::FolderToDelete() const {
  const std::string folder = m_doc.CurrentFolder();
  const QTreeWidgetItem* item = FolderItem();
  if (item == nullptr) return folder;
  const std::string chosen = CDirTreeCtrl::ItemPath(item).toStdString();
  std::error_code ec;
  if (chosen != folder && std::filesystem::is_symlink(std::filesystem::symlink_status(chosen, ec)) &&
      std::filesystem::equivalent(chosen, folder, ec))
    return chosen;
  return folder;
}

void CBrowserFileOps::OnDeleteDirectory() {
  const std::string folder = FolderToDelete();
  const std::size_t cut = folder.rfind('/');
  if (folder.empty()) return;
  // The root, the home folder and other file systems are more than a folder of photos.
  const FolderRefusal refusal = (cut != std::string::npos && cut + 1 == folder.size())
                                    ? FolderRefusal::Root
                                    : WhyNotDeletable(folder, QDir::homePath().toStdString());
  if (refusal != FolderRefusal::None) {
    tandrel::ShowMessage(RefusalText(refusal, folder), "Delete Directory", tandrel::MessageIcon::Stop);
    return;
  }
  // A mis-click must not erase a whole photo collection: the question says what goes.
  FileCount count;
  m_view.RunFileWork([&] { count = CountFilesBelow(folder, kDeleteCountCap); });
  if (tandrel::Messages().Show(DeleteFolderQuestion(folder, count), "", tandrel::MessageIcon::Question,
                               tandrel::MessageButtons::OkCancel) != tandrel::MessageResult::Ok)
    return;
  const std::string parent = cut == std::string::npos ? QDir::homePath().toStdString()
                             : cut == 0                ? std::string("/")
                                                       : folder.substr(0, cut);
  {
    WaitCursor wait;
    m_view.StopSheetBuilderAndWait();
    m_view.RunFileWork([&] {
      if (fileops::Exists(folder)) DeleteFolderLiteral(folder);
    });
    m_doc.OpenFolder(parent);
    QTreeWidgetItem* item = FolderItem();
    if (item != nullptr && item->parent() != nullptr) m_tree.RefreshTreeBranch(item->parent());
    ReopenCurrentFolder();
  }
  m_folderClipboard.clear();
  m_flags.OnFolderDeleted();
  ApplyFlags();
}

}  // namespace browser
