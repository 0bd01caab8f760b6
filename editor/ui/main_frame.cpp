// CMainFrame: creation of the bars and panes, the placement, closing and destruction.
#include "editor/ui/main_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

#include "editor/ui/editor_profile.h"
#include "editor/ui/frame_doc_hooks.h"
#include "editor/ui/morvik_view.h"
#include "photomessage/ui/message_windows.h"
#include "framekit/ui/status_panes.h"
#include "platform/messages/message_service.h"
#include "protectedstore/protected_store.h"
#include "framekit/ui/title_name.h"

namespace editor {

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_hooks(std::make_unique<CFrameDocHooks>(*this)),
      m_reader(photomessage::ui::MakeMessageUi(photomessage::ui::QtWindows(), this)) {
  setObjectName(QStringLiteral("MorvikFrame"));
  setWindowTitle(QStringLiteral("Untitled - Morvik"));
  framekit::NameFollowsTitle(this);
  // The editor's reader never shows the pane's action button.
  m_reader.m_bPaneButton = false;
  m_doc.SetHooks(m_hooks.get());
}

CMainFrame::~CMainFrame() {
  DestroyWindow();
  m_doc.SetHooks(nullptr);
}

QLabel* CMainFrame::StatusPane(int index) const {
  return index >= 1 && index <= m_panes.size() ? m_panes[index - 1] : nullptr;
}

CMainFrame::CreateResult CMainFrame::OnCreate() {
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  if (!protectedstore::SelfTestProtectedStore()) {
    tandrel::ShowMessage(protectedstore::kSelfTestFailedText, "Morvik", tandrel::MessageIcon::Stop);
    return CreateResult::RegistryFailed;
  }
  m_view = new CMorvikView(&m_doc, this);
  m_view->SetRunCommand([this](int id) { OnCommand(id); });
  m_view->SetFlagsChanged([this] { ApplyFlags(); });
  QLabel* pointerPane = m_panes[0];
  connect(m_view, &CMorvikView::pointerTextChanged, pointerPane,
          [pointerPane](const QString& text) { framekit::ShowPointerReadout(pointerPane, text); });
  setCentralWidget(m_view);
  // The arrow and Delete keys go to the view from the start.
  m_view->setFocus();
  RegisterHandlers();
  m_placement.Restore();
  ApplyFlags();
  return CreateResult::Ok;
}

void CMainFrame::CreateStatusBar() {
  static constexpr framekit::StatusPane kPanes[] = {{"59142", "XY,  RGB", "Pointer position and colour"},
                                                     {"59137", "CAP", "Caps Lock"},
                                                     {"59138", "NUM", "Num Lock"}};
  m_panes = framekit::CreateStatusPanes(*statusBar(), kPanes);
  CreateBusyProgress();
}

void CMainFrame::ActivateFrame() { m_placement.Activate(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Not while a save runs: the document waits for it.
  if (IsBusy()) {
    event->ignore();
    return;
  }
  // The close box asks as Exit does; Cancel, or a save that did not happen, keeps the window.
  if (!MayClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) DestroyWindow();
}

void CMainFrame::DestroyWindow() {
  if (m_destroyed || m_toolBar == nullptr) return;
  m_destroyed = true;
  m_placement.Save();
}

}  // namespace editor
