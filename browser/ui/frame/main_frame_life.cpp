// CMainFrame: the last folder, the placement, closing, destruction, size changes and the
// hand-over of a photo to the editor.
#include <QCloseEvent>
#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>

#include "browser/document/doc_settings.h"
#include "browser/ui/frame/main_frame.h"
#include "platform/desktop/ui/desktop_services.h"
#include "settings/platform_defaults.h"
#include "settings/ui/settings_boxes.h"

#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/view/dabrin_view.h"

namespace browser {

void CMainFrame::RestoreLastFolder() {
  settings::ProgramSettings& s = settings::Settings();
  const CDirTreeCtrl::TrailRestore restored = Tree()->RestoreFolderTrail(s.directoryPath);
  if (!restored.completed) {
    s.directory = settings::HomeFolder();
    s.directoryPath = settings::HomeFolder();
  }
}

void CMainFrame::ActivateFrame() { m_placement.Activate(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
  SaveOnClose();
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) DestroyWindow();
}

void CMainFrame::SaveOnClose() {
  settings::ProgramSettings& s = settings::Settings();
  if (const auto trail = Tree()->BuildFolderTrail()) s.directoryPath = *trail;
  CopyDocumentToSettings(m_doc, s);
  settings::ui::SaveSettings(settings::Program::Browser);
}

void CMainFrame::DestroyWindow() {
  if (m_destroyed || m_toolBar == nullptr) return;
  m_destroyed = true;
  // Waits however long it takes: the builder reads the document about to go.
  if (View() != nullptr) View()->StopSheetBuilderAndWait();
  m_placement.Save();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  OnSize();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Coming back from the task bar may keep the size; it is still the size change that
  // ends the editor's turn.
  if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) OnSize();
}

void CMainFrame::OnSize() {
  if (!m_editorLaunched || (windowState() & Qt::WindowMinimized)) return;
  m_editorLaunched = false;
  // Only a bar that was up before the hand-over comes back.
  if (m_messageBarBeforeEditor) m_messageBar->show();
  ApplyFlags();
}

void CMainFrame::OnFileOpen() {
  if (m_doc.Selection().size() != 1) return;
  settings::ProgramSettings& s = settings::Settings();
  // The click that left this one photo selected named it already; a selection narrowed
  // since by files gone from disk may leave another.
  const std::string& photo = m_doc.Selection().front();
  if (s.filename != photo) s.filename = photo;
  s.messageBox = 0;
  CopyDocumentToSettings(m_doc, s);
  // The editor reads what it needs; the browser's own values wait for its close.
  settings::ui::SaveSettingsReadBy(settings::Program::Browser, settings::Program::Editor);
  showMinimized();
  desktop::StartEditor(m_browserSocket);
  m_editorLaunched = true;
  m_messageBarBeforeEditor = !m_messageBar->isHidden();
  m_messageBar->hide();
  ApplyFlags();
}

void CMainFrame::ShowMaximizedFromEditor() {
  showMaximized();
  raise();
  activateWindow();
}

void CMainFrame::ReopenCurrentFolder() {
  if (View() != nullptr) {
    View()->Refresh();
    return;
  }
  m_doc.OpenFolder(settings::Settings().directory);
}

}  // namespace browser
