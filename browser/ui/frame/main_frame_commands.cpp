// CMainFrame: the actions built from the command table, the menus and the tool bar, and
// the handlers of the commands the frame itself carries out.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

#include "browser/ui/frame/about_dlg.h"
#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/command_icons.h"
#include "browser/ui/frame/main_frame.h"
#include "platform/desktop/ui/desktop_services.h"
#include "settings/program_settings.h"

#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/view/dabrin_view.h"

namespace browser {

QAction* CMainFrame::Action(int id) const { return m_actions.Find(id); }

// Each entry of the command table becomes one action whose trigger goes through OnCommand with the
// action's id, so a menu item, a tool bar button and a shortcut all meet the same enabled check.
void CMainFrame::CreateActions() {
  for (const BrowserCommand& c : BrowserCommands()) {
    const QKeySequence keys = Keys(c);
    // A command with no keys gets an empty shortcut list rather than a list holding one empty
    // sequence.
    m_actions.Add({c.id, c.text, keys.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{keys}, StatusText(c),
                   ToolTipText(c), c.checkable},
                  [this](int id) { OnCommand(id); });
  }
}

// The File menu is taken to be the top-level menu whose first item is Open; it later holds the
// recent-folder entries.
void CMainFrame::CreateMenus() {
  const std::vector<MenuLayout>& layouts = MainMenu128();
  const std::vector<QMenu*> menus = m_actions.FillMenuBar(layouts);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    if (layouts[i].ids.front() == cmd::kOpen) m_fileMenu = menus[i];
  }
  // The recent entries are rebuilt each time the File menu is about to open, so they match
  // m_recent at that moment.
  connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentMenu);

  // The context menus reuse the main menu's QAction objects, so their enabled states and check
  // marks always match the main menu.
  const auto makeMenu = [this](const std::vector<int>& ids, const QString& id, const QString& title) {
    auto* menu = new QMenu(title, this);
    menu->setObjectName(id);
    menu->setAccessibleName(title);
    for (int command : ids) menu->addAction(Action(command));
    return menu;
  };
  m_menu217 = makeMenu(ContextMenu217(), QStringLiteral("217"), QStringLiteral("Photo commands"));
  m_menu219 = makeMenu(ContextMenu219(), QStringLiteral("219"), QStringLiteral("Directory commands"));
}

void CMainFrame::CreateToolBar() {
  m_toolBar = m_actions.AddToolBar(QStringLiteral("Quick Access Icons"), QStringLiteral("132"), ToolBar132(),
                                   [](int id) { return CommandIcon(*FindBrowserCommand(id)); },
                                   Qt::BottomToolBarArea);
  // Keeps the Tool Bar check mark in step when the bar is shown or hidden some other way than
  // through its command.
  connect(m_toolBar, &QToolBar::visibilityChanged, this,
          [this](bool) { Action(cmd::kToolBar)->setChecked(!m_toolBar->isHidden()); });
}

QMenu* CMainFrame::createPopupMenu() {
  // The bar menu: every bar's own toggle with its check mark.
  auto* menu = new QMenu(this);
  menu->setAccessibleName(QStringLiteral("Bars"));
  for (int id : BarToggles()) menu->addAction(Action(id));
  return menu;
}

// SameAs maps an id onto the id its handler is registered under, so a context-menu copy of a
// command finds the main command's handler.
bool CMainFrame::HasHandler(int id) const { return m_handlers.count(SameAs(id)) != 0; }

// An unknown id or one without a handler is never enabled; the recent-files flag depends on the
// list itself, so Recent File runs only with at least one entry.
bool CMainFrame::IsCommandEnabled(int id) const {
  const BrowserCommand* c = FindBrowserCommand(id);
  if (c == nullptr || !HasHandler(id)) return false;
  if (c->flag == FrameFlag::RecentFiles) return !m_recent.Entries().empty();
  return m_flags.IsOn(c->flag);
}

void CMainFrame::OnCommand(int id) {
  // The same rule as the action's enabled state, checked again at the moment of running.
  if (!IsCommandEnabled(id)) return;
  const auto it = m_handlers.find(SameAs(id));
  if (it != m_handlers.end()) it->second();
}

void CMainFrame::SetHandler(int id, std::function<void()> handler) {
  // The handler's presence is part of the enabled rule, so the flags are applied again at once.
  m_handlers[id] = std::move(handler);
  ApplyFlags();
}

// Every action's enabled state is recomputed, then the bar check marks are set from the bars' real
// visibility; each dock bar's object name is read as the id of its toggle command.
void CMainFrame::ApplyFlags() {
  for (const auto& [id, action] : m_actions.All()) action->setEnabled(IsCommandEnabled(id));
  Action(cmd::kStatusBar)->setChecked(!statusBar()->isHidden());
  Action(cmd::kMenuBar)->setChecked(!menuBar()->isHidden());
  Action(cmd::kPhotoMessageBox)->setChecked(settings::Settings().photoMessage != 0);
  // The tool bar may not exist yet when the flags are first applied.
  if (m_toolBar != nullptr) Action(cmd::kToolBar)->setChecked(!m_toolBar->isHidden());
  for (QDockWidget* bar : {m_listBar, m_messageBar, m_helpBar}) {
    if (bar != nullptr) Action(bar->objectName().toInt())->setChecked(!bar->isHidden());
  }
}

void CMainFrame::ToggleBar(QWidget* bar) {
  // Shows a hidden bar and hides a shown one, then refreshes its check mark.
  bar->setVisible(bar->isHidden());
  ApplyFlags();
}

void CMainFrame::RegisterHandlers() {
  // Writes the map directly, so the enabled states are not recomputed after each entry here.
  const auto on = [this](int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); };
  on(cmd::kOpen, [this] { OnFileOpen(); });
  on(cmd::kExit, [this] { close(); });
  on(cmd::kPrintSetup, [this] {
    // The printer is made on first use and kept, so page setup choices carry over to Print, which
    // uses the same m_printer.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    QPageSetupDialog(m_printer.get(), this).exec();
  });
  // Every entry of the recent list runs this same handler, which reopens the folder on display.
  on(cmd::kRecentFile, [this] { ReopenCurrentFolder(); });
  on(cmd::kRefresh, [this] {
    // The selected branch is read again too: folders made or removed meanwhile.
    if (Tree() != nullptr) {
      // The bold folder item is preferred; the tree's current item is used only when no bold item
      // exists.
      QTreeWidgetItem* item = Tree()->BoldFolderItem() != nullptr ? Tree()->BoldFolderItem() : Tree()->currentItem();
      Tree()->RelistBranch(item);
    }
    ReopenCurrentFolder();
  });
  on(cmd::kLarge, [this] { ChooseIconSize(true); });
  on(cmd::kSmall, [this] { ChooseIconSize(false); });
  on(cmd::kPhotoMessageBox, [this] {
    settings::ProgramSettings& s = settings::Settings();
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    s.photoMessage = s.photoMessage != 0 ? 0 : 1;
    ApplyPhotoMessageSetting();
  });
  on(cmd::kShowListBar, [this] {
    // Unlike List Bar, this command only shows the bar and never hides it.
    m_listBar->show();
    ApplyFlags();
  });
  on(cmd::kStatusBar, [this] { ToggleBar(statusBar()); });
  on(cmd::kHelp, [this] { ToggleBar(m_helpBar); });
  on(cmd::kListBar, [this] { ToggleBar(m_listBar); });
  on(cmd::kToolBar, [this] { ToggleBar(m_toolBar); });
  on(cmd::kPhotoMessageBar, [this] { ToggleBar(m_messageBar); });
  on(cmd::kMenuBar, [this] { ToggleBar(menuBar()); });
  on(cmd::kEncodeMessage, [] {
    desktop::OpenAddressOrFileOrTell(QString::fromLatin1(kEncodeMessageAddress), QStringLiteral("Encode Message"));
  });
  on(cmd::kLaunchEditApp, [] {
    const settings::ProgramSettings& s = settings::Settings();
    desktop::StartPaintProgramOrTell(QString::fromStdString(s.paintProgram), QString::fromStdString(s.filename),
                                     QStringLiteral("Launch Application to Edit"));
  });
  on(cmd::kAbout, [this] { CAboutDlg(this).exec(); });
  RegisterMessageHandlers();
  RegisterDialogHandlers();
  RegisterViewHandlers();
  RegisterFileOpsHandlers();
}

// Without a view, the document is reset and reopened directly in the chosen mode: selection and
// file list emptied, index 0, and the folder from the settings opened again.
void CMainFrame::ChooseIconSize(bool large) {
  m_flags.OnIconSizeChosen(large);
  if (View() != nullptr) {
    View()->SetIconSize(large);
  } else
  {
    m_doc.Selection().clear();
    m_doc.FileNames().clear();
    m_doc.SetThumbnailMode(large ? 1 : 0);
    m_doc.SetSelectedIndex(0);
    m_doc.OpenFolder(settings::Settings().directory);
  }
  // The next start shows the same size.
  settings::Settings().thumbnail = large ? 1 : 0;
  m_toolBar->show();
  ApplyFlags();
}

void CMainFrame::ApplyPhotoMessageSetting() {
  const bool on = settings::Settings().photoMessage != 0;
  // The pane's enabled state and the bar's visibility both follow the one setting.
  m_messagePane->setEnabled(on);
  m_messageBar->setVisible(on);
  ApplyFlags();
}

// Old entries are removed from the menu and deleted through the event loop rather than at once;
// with entries "a" and "b", the new items read "&1 a" and "&2 b" with data kRecentFile and
// kRecentFile + 1, placed before the placeholder.
void CMainFrame::RebuildRecentMenu() {
  for (QAction* a : m_recentActions) {
    m_fileMenu->removeAction(a);
    a->deleteLater();
  }
  m_recentActions.clear();
  QAction* placeholder = Action(cmd::kRecentFile);
  const auto& entries = m_recent.Entries();
  // The placeholder shows only while the list is empty.
  placeholder->setVisible(entries.empty());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(entries[i]));
    auto* a = new QAction(text, m_fileMenu);
    a->setData(cmd::kRecentFile + static_cast<int>(i));
    a->setStatusTip(StatusText(*FindBrowserCommand(cmd::kRecentFile)));
    connect(a, &QAction::triggered, this, [this] { OnCommand(cmd::kRecentFile); });
    m_fileMenu->insertAction(placeholder, a);
    m_recentActions.append(a);
  }
  // The recent-files flag depends on the list, so the enabled states are applied again.
  ApplyFlags();
}

}  // namespace browser
