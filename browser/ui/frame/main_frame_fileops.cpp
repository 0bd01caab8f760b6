// CMainFrame: the commands that change the disk (image clipboard, Delete Image, quick
// rotations, folder commands) carried out by CBrowserFileOps over the document, the
// flags, the view and the tree.
#include "browser/ui/frame/main_frame.h"

#include <QFile>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/fileops/file_operations.h"

namespace browser {

void CMainFrame::RegisterFileOpsHandlers() {
  CBrowserFileOps::Hooks hooks;
  hooks.applyFlags = [this] { ApplyFlags(); };
  hooks.resetMessagePane = [this] { ResetMessagePane(); };
  hooks.dialogParent = this;
  m_fileOps = std::make_unique<CBrowserFileOps>(m_doc, m_flags, *View(), *Tree(), std::move(hooks));

  CBrowserFileOps* ops = m_fileOps.get();
  const std::pair<int, void (CBrowserFileOps::*)()> commands[] = {
      {cmd::kCopy, &CBrowserFileOps::OnEditCopy},
      {cmd::kCut, &CBrowserFileOps::OnEditCut},
      {cmd::kPaste, &CBrowserFileOps::OnEditPaste},
      {cmd::kDelete, &CBrowserFileOps::OnDeleteImage},
      {cmd::kRotateClockwise, &CBrowserFileOps::OnRotateClockwise},
      {cmd::kRotateAntiClockwise, &CBrowserFileOps::OnRotateAntiClockwise},
      {cmd::kRotate180, &CBrowserFileOps::OnRotate180},
      {cmd::kInsertDir, &CBrowserFileOps::OnInsertDirectory},
      {cmd::kRenameDir, &CBrowserFileOps::OnRenameDirectory},
      {cmd::kCopyDir, &CBrowserFileOps::OnCopyDirectory},
      {cmd::kCutDir, &CBrowserFileOps::OnCutDirectory},
      {cmd::kPasteDir, &CBrowserFileOps::OnPasteDirectory},
      {cmd::kDeleteDir, &CBrowserFileOps::OnDeleteDirectory},
  };
  for (const auto& [id, method] : commands) m_handlers[id] = [ops, method] { (ops->*method)(); };

  // Drops: photos dragged onto a tree folder move there (Ctrl: copy); files dropped on the
  // sheet are copied into the folder on display.
  auto paths = [](const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& p : list) out.push_back(QFile::encodeName(p).toStdString());
    return out;
  };
  connect(Tree(), &CDirTreeCtrl::filesDropped, this,
          [ops, paths](const QString& folder, const QStringList& files, bool copy) {
            ops->DropFiles(QFile::encodeName(folder).toStdString(), paths(files), copy);
          });
  connect(View(), &CDabrinView::filesDropped, this, [this, ops, paths](const QStringList& files) {
    ops->DropFiles(m_doc.CurrentFolder(), paths(files), true);
  });
}

}  // namespace browser
