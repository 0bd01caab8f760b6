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
#include "platform/messages/message_service.h"
#include "protectedstore/protected_store.h"

namespace editor {

namespace {

constexpr const char* kFirstRunSection = "Quenlow";
constexpr const char* kFirstRunEntry = "Morvik";
constexpr const char* kFirstRunValue = "FirstTime";
constexpr const char* kFrameSection = "Frame";
constexpr const char* kGeometryEntry = "Geometry";
constexpr const char* kBarStateEntry = "BarState";

// The first run's normal rectangle: left 66, top 87, right 834, bottom 614.
const QRect kFirstRunRect(QPoint(66, 87), QPoint(834 - 1, 614 - 1));

std::vector<uint8_t> Bytes(const QByteArray& a) { return {a.begin(), a.end()}; }

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_hooks(std::make_unique<CFrameDocHooks>(*this)),
      m_reader(photomessage::ui::MakeMessageUi(photomessage::ui::QtWindows(), this)) {
  setObjectName(QStringLiteral("MorvikFrame"));
  setWindowTitle(QStringLiteral("Untitled - Morvik"));
  setAccessibleName(QStringLiteral("Morvik"));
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
  connect(m_view, &CMorvikView::pointerTextChanged, m_panes[0], &QLabel::setText);
  setCentralWidget(m_view);
  // The arrow and Delete keys go to the view from the start.
  m_view->setFocus();
  RegisterHandlers();
  ApplyPlacement();
  ApplyFlags();
  return CreateResult::Ok;
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("59393"));
  bar->setAccessibleName(QStringLiteral("Status Bar"));
  const struct {
    const char* id;
    const char* text;
    const char* name;
  } panes[] = {{"59142", "XY,  RGB", "Pointer position and colour"},
               {"59137", "CAP", "Caps Lock"},
               {"59138", "NUM", "Num Lock"}};
  for (const auto& p : panes) {
    auto* label = new QLabel(QString::fromLatin1(p.text), bar);
    label->setObjectName(QString::fromLatin1(p.id));
    label->setAccessibleName(QString::fromLatin1(p.name));
    label->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(label);
    m_panes.append(label);
  }
  m_panes[0]->setFixedWidth(210);
  m_panes[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CMainFrame::ApplyPlacement() {
  const auto marker = CEditorProfile::GetString(kFirstRunSection, kFirstRunEntry);
  m_firstRun = !marker || *marker != kFirstRunValue;
  if (m_firstRun) {
    CEditorProfile::WriteString(kFirstRunSection, kFirstRunEntry, kFirstRunValue);
    m_storedGeometry.clear();
  } else {
    if (const auto geometry = CEditorProfile::GetBinary(kFrameSection, kGeometryEntry)) {
      m_storedGeometry = QByteArray(reinterpret_cast<const char*>(geometry->data()),
                                    static_cast<qsizetype>(geometry->size()));
    }
    if (const auto state = CEditorProfile::GetBinary(kFrameSection, kBarStateEntry)) {
      restoreState(QByteArray(reinterpret_cast<const char*>(state->data()), static_cast<qsizetype>(state->size())));
    }
  }
  m_placementPending = true;
  SaveBarState();
}

void CMainFrame::ActivateFrame() {
  if (m_placementPending) {
    m_placementPending = false;
    if (m_firstRun || m_storedGeometry.isEmpty() || !restoreGeometry(m_storedGeometry)) {
      setGeometry(kFirstRunRect);
      setWindowState(windowState() | Qt::WindowMaximized);
    }
  }
  show();
  activateWindow();
}

void CMainFrame::SaveBarState() { CEditorProfile::WriteBinary(kFrameSection, kBarStateEntry, Bytes(saveState())); }

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The close box never asks: the document does not report itself modified.
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) DestroyWindow();
}

void CMainFrame::DestroyWindow() {
  if (m_destroyed || m_toolBar == nullptr) return;
  m_destroyed = true;
  SaveBarState();
  CEditorProfile::WriteBinary(kFrameSection, kGeometryEntry, Bytes(saveGeometry()));
}

}  // namespace editor
