// CMainFrame: creation of the bars and panes, and OnCreate's order of steps.
#include "browser/ui/frame/main_frame.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/demo_html_ctrl.h"
#include "browser/ui/frame/frame_doc_hooks.h"
#include "browser/ui/frame/simple_splash_wnd.h"
#include "platform/desktop/ui/desktop_services.h"
#include "framekit/ui/status_panes.h"
#include "platform/messages/message_service.h"
#include "protectedstore/protected_store.h"
#include "settings/load_save_reg.h"
#include "settings/platform_defaults.h"

#include "browser/ui/fileops/file_operations.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/view/dabrin_view.h"
#include "photomessage/ui/dlg_message.h"
#include "framekit/ui/title_name.h"

namespace browser {

namespace {
// The milliseconds OnCreate keeps the splash up after its work; zero or less skips the wait.
int g_splashWaitMs = 1000;
}  // namespace

void CMainFrame::SetSplashWaitMs(int ms) { g_splashWaitMs = ms; }

// Empty when the program folder is unknown, otherwise help/help.htm inside that folder.
QString CMainFrame::HelpPagePath() {
  const QString folder = desktop::ProgramFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("help/help.htm"));
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_docHooks(std::make_unique<FrameDocHooks>(*this)) {
  setObjectName(QStringLiteral("TandrelClass"));
  setWindowTitle(QStringLiteral("Tandrel"));
  framekit::NameFollowsTitle(this);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  m_doc.SetHooks(m_docHooks.get());
}

CMainFrame::~CMainFrame() {
  DestroyWindow();
  if (m_splash != nullptr) m_splash->Destroy();
  // The tree and the view call back into the frame and the document: they go while
  // both are still whole.
  delete m_listBar;
  m_listBar = nullptr;
  m_treeWidget = nullptr;
  delete takeCentralWidget();
  m_central = nullptr;
  // Clears the document's pointer to m_docHooks, which is destroyed after this body runs.
  m_doc.SetHooks(nullptr);
}

// The cast is unchecked, so m_treeWidget must hold the CDirTreeCtrl that CreateListBar set.
CDirTreeCtrl* CMainFrame::Tree() const {
  return static_cast<CDirTreeCtrl*>(m_treeWidget);
}

CDabrinView* CMainFrame::View() const {
  return static_cast<CDabrinView*>(m_central);
}

// Panes count from 1, and StatusPane(1) is the pointer pane fed by pointerTextChanged. An index of
// 0, or one past the last pane, gives nullptr.
QLabel* CMainFrame::StatusPane(int index) const {
  return index >= 1 && index <= m_panes.size() ? m_panes[index - 1] : nullptr;
}

// Builds the frame under the splash in a fixed order. The actions and menus come first, because
// the bars, the tree menu and the toggles look their actions up. Then come the registry self-test,
// then the bars, the tree and the view, and then the settings, the last folder and the placement.
// The callback runs before the splash wait, so its work overlaps the wait.
CMainFrame::CreateResult CMainFrame::OnCreate(const std::function<void()>& whileSplashWaits) {
  m_splash = new CSimpleSplashWnd();
  m_splash->ShowCentred();
  m_splash->SetText(QStringLiteral("Initialising ."));
  // The early return goes through this, so the splash is destroyed and the pointer is cleared.
  const auto fail = [this](CreateResult result) {
    m_splash->Destroy();
    m_splash = nullptr;
    return result;
  };

  CreateActions();
  CreateMenus();
  CreateStatusBar();
  CreateToolBar();

  if (!protectedstore::SelfTestProtectedStore()) {
    tandrel::ShowMessage(protectedstore::kSelfTestFailedText, "Tandrel", tandrel::MessageIcon::Stop);
    return fail(CreateResult::RegistryFailed);
  }
  m_splash->SetText(QStringLiteral("Initialising ..."));

  CreateListBar();
  CreatePhotoMessageBar();
  CreateHelpBar();
  m_splash->SetText(QStringLiteral("Initialising ....."));
  Tree()->Fill();
  m_pages->setCurrentIndex(0);
  DockBars();
  CreateCentralWidget();
  RegisterHandlers();
  m_splash->SetText(QStringLiteral("Initialising ......."));

  // The settings are loaded after the view exists and before the last folder and the window
  // placement are restored.
  settings::CLoadSaveReg(settings::Program::Browser).Load();
  RestoreLastFolder();
  m_placement.Restore();

  m_splash->SetText(QStringLiteral("Initialising ........."));
  if (whileSplashWaits) whileSplashWaits();
  if (g_splashWaitMs > 0) {
    QEventLoop wait;
    QTimer::singleShot(g_splashWaitMs, &wait, &QEventLoop::quit);
    // User input is held back during the wait so nothing reaches the half-shown frame, while
    // timers and painting still run.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  m_splash->Destroy();
  m_splash = nullptr;

  m_helpPane->Navigate(HelpPagePath());
  m_toolBar->show();
  return CreateResult::Ok;
}

void CMainFrame::CreateStatusBar() {
  static constexpr framekit::StatusPane kPanes[] = {{"59142", "XY,  RGB", "Pointer position and colour"},
                                                     {"59137", "CAP", "Caps Lock"},
                                                     {"59138", "NUM", "Num Lock"},
                                                     {"59139", "SCRL", "Scroll Lock"}};
  m_panes = framekit::CreateStatusPanes(*statusBar(), kPanes);
  // m_panes[0] is the first pane in kPanes, the one for pointer position and colour.
  connect(this, &CMainFrame::pointerTextChanged, m_panes[0], &QLabel::setText);
}

void CMainFrame::CreateListBar() {
  m_listBar = new QDockWidget(QStringLiteral("List Bar"), this);
  m_listBar->setObjectName(QStringLiteral("32771"));
  m_listBar->setAccessibleName(QStringLiteral("List Bar"));
  m_listBar->setAllowedAreas(Qt::LeftDockWidgetArea);
  m_pages = new QTabWidget(m_listBar);
  m_pages->setObjectName(QStringLiteral("page-container"));
  m_pages->setAccessibleName(QStringLiteral("List Bar pages"));
  m_pages->setDocumentMode(true);
  auto* tree = new CDirTreeCtrl(m_pages);
  // The first hook checks View() because the tree is filled before CreateCentralWidget has made
  // the view.
  tree->SetHooks(DirTreeHooks{
      [this] {
        if (View() != nullptr) View()->StopSheetBuilder();
      },
      [this] { ResetMessagePane(); },
      [this] {
        m_flags.OnTreeSelectedByMouse();
        ApplyFlags();
      },
      [this](const std::string& path) { return OpenFolderFromTree(path); }});
  // The frame's own actions, so the tree's menu shows and runs what the flags allow.
  QList<QAction*> menu219;
  // Takes the menu's own ids as listed and gives each one the frame's action, in ContextMenu219's
  // order.
  for (int id : ContextMenu219()) menu219.append(Action(id));
  tree->SetContextMenuActions(menu219);
  m_treeWidget = tree;
  m_treeWidget->setObjectName(QStringLiteral("129"));
  m_pages->addTab(m_treeWidget, QStringLiteral("Directory"));
  m_listBar->setWidget(m_pages);
}

void CMainFrame::CreatePhotoMessageBar() {
  m_messageBar = new QDockWidget(QStringLiteral("Photo Message"), this);
  m_messageBar->setObjectName(QStringLiteral("23368"));
  m_messageBar->setAccessibleName(QStringLiteral("Photo Message"));
  auto* pane = new photomessage::ui::DlgMessage(m_messageBar);
  // The action button works on the browser's current file.
  pane->SetCurrentFileSource([] { return settings::Settings().filename; });
  m_messagePane = pane;
  m_messagePane->setObjectName(QStringLiteral("221"));
  m_messagePane->resize(100, 80);
  m_messageBar->setWidget(m_messagePane);
}

void CMainFrame::CreateHelpBar() {
  m_helpBar = new QDockWidget(QStringLiteral("Help"), this);
  m_helpBar->setObjectName(QStringLiteral("59394"));
  m_helpBar->setAccessibleName(QStringLiteral("Help"));
  m_helpPane = new CDemoHtmlCtrl(m_helpBar);
  m_helpBar->setWidget(m_helpPane);
}

void CMainFrame::DockBars() {
  addDockWidget(Qt::LeftDockWidgetArea, m_listBar);
  addDockWidget(Qt::BottomDockWidgetArea, m_helpBar);
  // The Photo Message bar shares the left column, under the list bar.
  splitDockWidget(m_listBar, m_messageBar, Qt::Vertical);
  resizeDocks({m_listBar}, {250}, Qt::Horizontal);
  resizeDocks({m_messageBar}, {80}, Qt::Vertical);
  for (QDockWidget* bar : {m_listBar, m_messageBar, m_helpBar}) {
    // Each bar's object name is its toggle's id; for example, "32771" gives the List Bar action
    // 32771.
    const int id = bar->objectName().toInt();
    QAction* toggle = Action(id);
    connect(bar, &QDockWidget::visibilityChanged, toggle, [this, bar, toggle] {
      // This reads isHidden and not the signal's argument, so a bar tabbed behind another still
      // counts as shown.
      toggle->setChecked(!bar->isHidden());
    });
  }
}

void CMainFrame::CreateCentralWidget() {
  auto* view = new CDabrinView(&m_doc, this);
  // m_central is set before ConnectView, so View() returns the new view from here on.
  m_central = view;
  ConnectView();
  setCentralWidget(m_central);
}

// On failure the directory setting goes back to its earlier value, and the tool bar stays as it
// was.
bool CMainFrame::OpenFolderFromTree(const std::string& path) {
  settings::ProgramSettings& s = settings::Settings();
  const std::string previous = s.directory;
  // The virtual root shows the images of the file system's root.
  const std::string folder = path.empty() ? std::string("/") : path;
  if (!m_doc.OpenFolder(folder)) {
    s.directory = previous;
    return false;
  }
  // The setting records "/" for the root, not the empty path.
  s.directory = folder;
  m_toolBar->show();
  return true;
}

}  // namespace browser
