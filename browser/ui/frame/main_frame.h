// CMainFrame: the browser's main window. It holds the menu bar, the tool bar "Quick
// Access Icons", the status bar, the dock bars "List Bar" (the folder tree on the page
// "Directory"), "Photo Message" and "Help", the document and its view, and the enable
// flags of every command (browser/frame_flags.h). Every command is one QAction built
// from the command table (browser_commands.h) with its id in data(); an action is
// enabled only while its flag is on and a handler for it exists, and its handler checks
// the same rule again, so a disabled command never runs from a menu, a button or a key.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/flags/frame_flags.h"
#include "browser/ui/frame/frame_profile.h"
#include "framekit/ui/frame_actions.h"
#include "framekit/ui/window_placement.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QPrinter;
class QTabWidget;
class QToolBar;

namespace browser {

class CBrowserFileOps;
class CDemoHtmlCtrl;
class CDirTreeCtrl;
class CDabrinView;
class CSimpleSplashWnd;
class FrameDocHooks;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // What creating the frame came to.
  enum class CreateResult { Ok, Failed, RegistryFailed };

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The frame's creation: splash, bars, the registry self-test (on failure the message
  // is shown and RegistryFailed returned: the program ends with exit code 1), the tree,
  // the settings, the last folder, the placement, the help page. The application opens
  // the first folder in whileSplashWaits, called once the settings and the last folder
  // are in place and before the splash's wait, so the sheet is built meanwhile.
  CreateResult OnCreate(const std::function<void()>& whileSplashWaits = {});
  // The first activation applies the stored or first-run placement once.
  void ActivateFrame();
  // The editor ended: show the window maximized.
  void ShowMaximizedFromEditor();
  // The address of this browser's local server, given to the editor Open starts.
  void SetBrowserSocket(const QString& address) { m_browserSocket = address; }

  // --- Commands ---------------------------------------------------------------
  QAction* Action(int id) const;
  const std::map<int, QAction*>& Actions() const { return m_actions.All(); }
  // Whether the command `id` may run now: its flag is on and it has a handler.
  bool IsCommandEnabled(int id) const;
  bool HasHandler(int id) const;
  // Carries out the command, unless it is disabled.
  void OnCommand(int id);
  // Registers the handler of a command id (the main-menu id; context-menu copies follow
  // it). Later parts of the program add theirs here.
  void SetHandler(int id, std::function<void()> handler);

  FrameFlags& Flags() { return m_flags; }
  // Maps the flags onto the actions; call after every change of the flags.
  void ApplyFlags();
  // Shows or hides the Photo Message bar and enables its pane as the setting says, then
  // applies the flags.
  void ApplyPhotoMessageSetting();

  // --- Parts, for the view, the tree and tests ---------------------------------
  CDabrinDoc& Document() { return m_doc; }
  QDockWidget* ListBar() const { return m_listBar; }
  QDockWidget* PhotoMessageBar() const { return m_messageBar; }
  QDockWidget* HelpBar() const { return m_helpBar; }
  CDemoHtmlCtrl* HelpPane() const { return m_helpPane; }
  QWidget* PhotoMessagePane() const { return m_messagePane; }
  QToolBar* ToolBar() const { return m_toolBar; }
  QLabel* StatusPane(int index) const;  // 1 "XY,  RGB", 2 CAP, 3 NUM, 4 SCRL
  QTabWidget* PageContainer() const { return m_pages; }
  QMenu* ViewContextMenu() const { return m_menu217; }
  QMenu* TreeContextMenu() const { return m_menu219; }
  CDirTreeCtrl* Tree() const;
  CDabrinView* View() const;
  CRecentFileList& RecentFiles() { return m_recent; }

  bool EditorLaunched() const { return m_editorLaunched; }
  // The Open command's hand-over of the one selected image to the editor.
  void OnFileOpen();
  // Rebuilds the folder trail from the tree and saves all settings.
  void SaveOnClose();
  // Stops the sheet builder and saves the bar state; runs once.
  void DestroyWindow();

  // How long the splash stays after the last step (tests shorten it).
  static void SetSplashWaitMs(int ms);
  // The help page beside the running executable.
  static QString HelpPagePath();

 // The bar menu: every bar's own toggle with its check mark.
  QMenu* createPopupMenu() override;

 signals:
  // Status pane 1's text changed (pointer position and colour).
  void pointerTextChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class FrameDocHooks;

  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateListBar();
  void CreatePhotoMessageBar();
  void CreateHelpBar();
  void DockBars();
  void CreateCentralWidget();
  void RegisterHandlers();
  void RestoreLastFolder();
  void OnSize();
  void RebuildRecentMenu();
  void ReopenCurrentFolder();
  void ToggleBar(QWidget* bar);
  void ChooseIconSize(bool large);
  void ResetMessagePane();
  void ShowPhotoMessage(const std::string& path);
  void RegisterMessageHandlers();
  void RegisterDialogHandlers();
  void RegisterImageDialogHandlers();
  void ConnectView();
  void RegisterViewHandlers();
  void RegisterFileOpsHandlers();
  bool OpenFolderFromTree(const std::string& path);

  CDabrinDoc m_doc;
  std::unique_ptr<FrameDocHooks> m_docHooks;
  FrameFlags m_flags;
  framekit::CFrameActions m_actions{*this};
  std::map<int, std::function<void()>> m_handlers;
  CRecentFileList m_recent;
  QList<QAction*> m_recentActions;

  CSimpleSplashWnd* m_splash = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_menu217 = nullptr;
  QMenu* m_menu219 = nullptr;
  QToolBar* m_toolBar = nullptr;
  QList<QLabel*> m_panes;
  QDockWidget* m_listBar = nullptr;
  QTabWidget* m_pages = nullptr;
  QWidget* m_treeWidget = nullptr;
  QDockWidget* m_messageBar = nullptr;
  QWidget* m_messagePane = nullptr;
  QDockWidget* m_helpBar = nullptr;
  CDemoHtmlCtrl* m_helpPane = nullptr;
  QWidget* m_central = nullptr;
  std::unique_ptr<QPrinter> m_printer;
  // The disk-changing commands; made once the view and the tree exist.
  std::unique_ptr<CBrowserFileOps> m_fileOps;

  // The first-run marker "Quenlow"/"Tandrel" = "Imaging".
  framekit::CWindowPlacement m_placement{*this, settings::CUserProfile(kProfileKey), "Tandrel", "Imaging"};

  QString m_browserSocket;
  bool m_editorLaunched = false;
  bool m_messageBarBeforeEditor = false;
  bool m_destroyed = false;
};

}  // namespace browser
