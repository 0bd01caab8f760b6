// The browser frame's commands on the real frame: one action per id of the command
// table with its text, keys and prompts; menus and tool bar in their order; enable
// states following the flags; disabled commands not running from their keys; F1 and
// the bar toggles; the Open hand-over and what it stores; the desktop commands;
// accessible names.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/frame/main_frame.h"
#include "platform/desktop/ui/tandrel_class_server.h"
#include "settings/setting_table.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

using browser::CMainFrame;
using browser::FrameFlag;
using frame_test::Scratch;
namespace cmd = browser::cmd;

namespace {

// The events of the command-enable table, as the frame's flags hear them.
enum class Step {
  ClickOne, ClickSecond, ClickUnselect, ClickOutside, SelectAll, UnselectAll, CopyImages, PasteImages,
  DeleteImage, SelectionGone, CutFolder, CopyFolder, TreeClick, PasteFolder, InsertFolder, SmallIcons,
  OpenFolder,
};

// The commands enabled whatever happens: the bar toggles, Exit (both), Photo Message
// Box, Show List Bar, Status Bar, Encode Message, Options (both), Refresh, Batch
// AutoImage of the view's menu, Launch Application to Edit, Print Setup, About, Help.
const QList<int> kAlwaysOn = {132,   141,   23366, 23368, 32771, 32774, 32817, 32818, 32840,
                              32863, 32864, 32865, 32868, 57606, 57664, 57665, 59393, 59394};

// Separators map to 0, so one id list can hold a menu's whole order, gaps included; for example
// Open, a separator and Delete give {140, 0, 142}.
std::vector<int> ActionIds(const QList<QAction*>& actions) {
  std::vector<int> ids;
  for (QAction* a : actions) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
  return ids;
}

}  // namespace

// Each slot runs against a freshly started application, because Qt Test calls init before every
// test function and cleanup after it, and once per data row for the functions with a _data twin.
class MainFrameCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyCommandHasItsAction();
  void menusAndToolBarFollowTheTable();
  // Qt Test runs this slot once per row that its _data function adds, fetching the row's columns
  // by name.
  void enableStatesFollowTheFlags_data();
  void enableStatesFollowTheFlags();
  void disabledCommandsDoNotRunFromTheirKeys_data();
  void disabledCommandsDoNotRunFromTheirKeys();
  void commandsWithoutHandlerStayDisabled();
  void f1TogglesTheHelpBar();
  void optionsAndBatchOpenTheirDialogs_data();
  void optionsAndBatchOpenTheirDialogs();
  void iconSizeCommandsSwapEachOther();
  void barTogglesCarryCheckMarks_data();
  void barTogglesCarryCheckMarks();
  void hiddenMenuBarComesBackByItsKey();
  void photoMessageBoxTogglesSettingAndBar();
  void openHandsTheSelectedImageToTheEditor();
  void openStoresWhatTheEditorReads();
  void desktopCommandsUseArgumentLists();
  void missingHelperProgramsAreNamed_data();
  void missingHelperProgramsAreNamed();
  void statusBarPanes();
  void everyControlHasAnAccessibleName();

 private:
  // The scratch area outlives the application: cleanup resets m_app first and m_scratch second.
  std::unique_ptr<Scratch> m_scratch;
  std::unique_ptr<browser::CDabrinApp> m_app;
  // Not deleted here; it comes from m_app and is valid only between init and cleanup.
  CMainFrame* m_frame = nullptr;
};

void MainFrameCommandsTest::init() {
  m_scratch = std::make_unique<Scratch>();
  // The install folder is stored before the application is built, so InitInstance already finds
  // it.
  m_scratch->StoreInstallFolder();
  m_app = std::make_unique<browser::CDabrinApp>(QStringList{"tandrel"});
  // InitInstance reports success through its return value; the exit code it may fill is not
  // checked.
  int exitCode = -1;
  QVERIFY(m_app->InitInstance(&exitCode));
  m_frame = m_app->MainFrame();
  // Visibility checks and key events need a shown window, so the test waits until the frame is
  // exposed.
  QVERIFY(QTest::qWaitForWindowExposed(m_frame));
  // Key sequences sent to the frame reach the actions' shortcuts only while the frame is the
  // active window.
  m_frame->activateWindow();
}

void MainFrameCommandsTest::cleanup() {
  // The application and its frame go before the scratch area they were started in.
  m_app.reset();
  m_scratch.reset();
}

void MainFrameCommandsTest::everyCommandHasItsAction() {
  // Each table entry must produce an action whose data, text, shortcut, prompt and checkability
  // all come from that entry.
  for (const browser::BrowserCommand& c : browser::BrowserCommands()) {
    QAction* a = m_frame->Action(c.id);
    // The failure message is the command id, so a missing action names its entry.
    QVERIFY2(a != nullptr, qPrintable(QString::number(c.id)));
    QCOMPARE(a->data().toInt(), c.id);
    QCOMPARE(a->text(), QString::fromUtf8(c.text));
    // The shortcut is parsed from the entry's key string; an empty string gives an empty
    // QKeySequence.
    QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
    QCOMPARE(a->statusTip(), browser::StatusText(c));
    QCOMPARE(a->isCheckable(), c.checkable);
  }
  // Spot checks against the texts as the user sees them.
  QCOMPARE(m_frame->Action(140)->text(), QStringLiteral("&Open...\tCtrl+O"));
  // The tool tip is the short prompt, without the mnemonic and key text that the menu text carries
  // after its tab.
  QCOMPARE(m_frame->Action(140)->toolTip(), QStringLiteral("Open Image"));
  QCOMPARE(m_frame->Action(57607)->shortcut(), QKeySequence());  // Ctrl+P is 32781's
  QCOMPARE(m_frame->Action(32781)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  QCOMPARE(m_frame->Action(32782)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
  QCOMPARE(m_frame->Action(141)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  QCOMPARE(m_frame->Action(23368)->statusTip(), QStringLiteral("View Message"));
  // Each key reaches one command only.
  QSet<QString> keys;
  for (const browser::BrowserCommand& c : browser::BrowserCommands()) {
    // Entries without a key are skipped, so several commands may have no shortcut at all.
    if (*c.keys == '\0') continue;
    // A second entry with the same key string fails here, with that key as the message.
    QVERIFY2(!keys.contains(QString::fromLatin1(c.keys)), c.keys);
    keys.insert(QString::fromLatin1(c.keys));
  }
  QCOMPARE(keys.size(), 24);  // Ctrl+Shift+M, the Menu Bar's, among them
}

void MainFrameCommandsTest::menusAndToolBarFollowTheTable() {
  // The menu bar's top-level actions are the menus, one per entry of MainMenu128, in the same
  // order.
  const QList<QAction*> menus = m_frame->menuBar()->actions();
  QCOMPARE(menus.size(), static_cast<qsizetype>(browser::MainMenu128().size()));
  for (qsizetype i = 0; i < menus.size(); ++i) {
    const browser::MenuLayout& menuLayout = browser::MainMenu128()[static_cast<std::size_t>(i)];
    QCOMPARE(menus[i]->text(), QString::fromUtf8(menuLayout.title));
    // Item order and separator positions must match the layout exactly, because ActionIds writes 0
    // for each separator.
    QCOMPARE(ActionIds(menus[i]->menu()->actions()), menuLayout.ids);
  }
  QCOMPARE(ActionIds(m_frame->ViewContextMenu()->actions()), browser::ContextMenu217());
  QCOMPARE(ActionIds(m_frame->TreeContextMenu()->actions()), browser::ContextMenu219());
  // The tool bar is held to the same id list, separators included.
  QCOMPARE(ActionIds(m_frame->ToolBar()->actions()), browser::ToolBar132());
  QCOMPARE(m_frame->ToolBar()->windowTitle(), QStringLiteral("Quick Access Icons"));
  for (QAction* a : m_frame->ToolBar()->actions()) {
    if (a->isSeparator()) continue;
    // Every non-separator tool bar action must have a 40 by 40 button and a non-null icon.
    QWidget* button = m_frame->ToolBar()->widgetForAction(a);
    QCOMPARE(button->size(), QSize(40, 40));
    QVERIFY(!a->icon().isNull());
  }
}

void MainFrameCommandsTest::enableStatesFollowTheFlags_data() {
  QTest::addColumn<QList<Step>>("steps");
  QTest::addColumn<QList<int>>("enabled");
  using S = Step;
  // After the steps, taken from a fresh frame on its first folder, exactly these commands
  // are enabled besides those always on (kAlwaysOn). The ids: 140 Open, 142 Delete, 144
  // Properties, 150/32783 Large/Small Icons, 153/154 Rotate/Resize, 225 Get Photo
  // Message, 32772 Batch, 32819/32820 Select/Unselect All, 32828 32859 32853 32854 32855
  // 32829 the folder commands (Insert, Rename, Copy, Cut, Paste Into, Delete), 32833-32835
  // the rotations, 57607 Print, 57634 57635 57637 Copy, Cut, Paste; the view's menu
  // (32811-32852) and the tree's (32826-32861) repeat them under ids of their own.
  QTest::newRow("start of a folder") << QList<Step>{}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856, 32857, 32859,
                    32860};
  // Compared with the start of a folder, one clicked image adds the single-image commands: Open,
  // Delete, Properties, Rotate, Resize, Get Photo Message, Print, Copy and Cut, together with
  // their menu copies.
  QTest::newRow("one image clicked") << QList<Step>{S::ClickOne}
      << QList<int>{140, 142, 144, 153, 154, 225, 32772, 32783, 32811, 32812, 32814, 32815, 32816, 32819, 32822,
                    32826, 32827, 32828, 32829, 32833, 32834, 32835, 32845, 32846, 32848, 32849, 32852, 32853, 32854,
                    32856, 32857, 32859, 32860, 57607, 57634, 57635};
  // With two images selected, Open 140, Properties 144, Resize 154, Get Photo Message 225 and
  // Print 57607 drop out of the one-image row, and so do 32811 and 32816. Delete, Rotate, Copy and
  // Cut stay.
  QTest::newRow("two images selected") << QList<Step>{S::ClickOne, S::ClickSecond}
      << QList<int>{142, 153, 32772, 32783, 32812, 32814, 32815, 32819, 32822, 32826, 32827, 32828, 32829, 32833,
                    32834, 32835, 32845, 32846, 32848, 32849, 32852, 32853, 32854, 32856, 32857, 32859, 32860, 57634,
                    57635};
  // With the only selected image unselected, Copy and Cut (57634, 57635, 32845, 32846) stay
  // enabled while every other selection command goes.
  QTest::newRow("the last selected unselected") << QList<Step>{S::ClickOne, S::ClickUnselect}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32845, 32846, 32853, 32854, 32856,
                    32857, 32859, 32860, 57634, 57635};
  // Select All hands its place to Unselect All: 32820 and 32823 replace 32819 and 32822.
  QTest::newRow("select all") << QList<Step>{S::SelectAll}
      << QList<int>{142, 153, 32772, 32783, 32812, 32814, 32815, 32820, 32823, 32826, 32827, 32828, 32829, 32833,
                    32834, 32835, 32845, 32846, 32848, 32849, 32852, 32853, 32854, 32856, 32857, 32859, 32860, 57634,
                    57635};
  // After Unselect All, Open, Get Photo Message and Print (140, 225, 57607) are enabled but
  // Delete, Copy and Cut are not.
  QTest::newRow("unselect all") << QList<Step>{S::ClickOne, S::SelectAll, S::UnselectAll}
      << QList<int>{140, 225, 32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856,
                    32857, 32859, 32860, 57607};
  // Copying images turns on the paste commands 57637, 32847 and 32861. Rotate, Resize, Cut and Get
  // Photo Message go off.
  QTest::newRow("images copied") << QList<Step>{S::ClickOne, S::CopyImages}
      << QList<int>{140, 142, 144, 32772, 32783, 32811, 32812, 32814, 32819, 32822, 32826, 32827, 32828, 32829, 32847,
                    32853, 32854, 32856, 32857, 32859, 32860, 32861, 57607, 57637};
  // Pasting clears 57637, 32847 and 32861 again, leaving the row of copied images without its
  // paste commands.
  QTest::newRow("images pasted") << QList<Step>{S::ClickOne, S::CopyImages, S::PasteImages}
      << QList<int>{140, 142, 144, 32772, 32783, 32811, 32812, 32814, 32819, 32822, 32826, 32827, 32828, 32829, 32853,
                    32854, 32856, 32857, 32859, 32860, 57607};
  // After a delete, Delete and Copy/Cut go off while the single-image commands Open, Properties,
  // Rotate and Resize stay.
  QTest::newRow("image deleted") << QList<Step>{S::ClickOne, S::DeleteImage}
      << QList<int>{140, 144, 153, 154, 225, 32772, 32783, 32811, 32812, 32815, 32816, 32819, 32822, 32826, 32827,
                    32828, 32829, 32833, 32834, 32835, 32848, 32849, 32852, 32853, 32854, 32856, 32857, 32859, 32860,
                    57607};
  QTest::newRow("selected files gone") << QList<Step>{S::ClickOne, S::SelectionGone}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856, 32857, 32859,
                    32860};
  // While a folder is on the folder clipboard, only 32855 Paste Into and 32858 remain enabled
  // among the folder commands.
  QTest::newRow("folder cut") << QList<Step>{S::CutFolder}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32855, 32858};
  // Copying a folder and then clicking the tree gives the same set as cutting one, so the tree
  // click leaves the folder clipboard as it was.
  QTest::newRow("folder copied, tree clicked") << QList<Step>{S::CopyFolder, S::TreeClick}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32855, 32858};
  // Pasting the folder brings back exactly the set of a fresh folder.
  QTest::newRow("folder pasted") << QList<Step>{S::CutFolder, S::PasteFolder}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856, 32857, 32859,
                    32860};
  // Inserting a folder gives the fresh-folder set without 32853, 32854, 32856 and 32857.
  QTest::newRow("folder inserted") << QList<Step>{S::InsertFolder}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32859, 32860};
  // Choosing small icons swaps the icon commands: 150 and 32813 are enabled in place of 32783 and
  // 32812.
  QTest::newRow("small icons chosen") << QList<Step>{S::ClickOne, S::SmallIcons}
      << QList<int>{150, 225, 32772, 32813, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856, 32857,
                    32859, 32860, 57607};
  // Opening another folder drops the selection commands but keeps the image clipboard's paste
  // commands 57637, 32847 and 32861.
  QTest::newRow("another folder opened") << QList<Step>{S::ClickOne, S::CopyImages, S::OpenFolder}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32847, 32853, 32854, 32856, 32857,
                    32859, 32860, 32861, 57637};
  // Unlike opening a folder, clicking outside the cells after a copy also turns the paste commands
  // off.
  QTest::newRow("click outside the cells") << QList<Step>{S::ClickOne, S::CopyImages, S::ClickOutside}
      << QList<int>{32772, 32783, 32812, 32819, 32822, 32826, 32827, 32828, 32829, 32853, 32854, 32856, 32857, 32859,
                    32860};
}

void MainFrameCommandsTest::enableStatesFollowTheFlags() {
  QFETCH(QList<Step>, steps);
  QFETCH(QList<int>, enabled);
  browser::FrameFlags& flags = m_frame->Flags();
  // The steps run in row order on the flags alone. Only the state after the last step is compared,
  // because ApplyFlags is called once afterwards.
  for (Step step : steps) {
    switch (step) {
      case Step::ClickOne: flags.OnViewClick(true, 1); break;
      case Step::ClickSecond: flags.OnViewClick(true, 2); break;
      case Step::ClickUnselect: flags.OnViewClick(true, 0); break;
      case Step::ClickOutside: flags.OnViewClick(false, 0); break;
      case Step::SelectAll: flags.OnSelectAll(); break;
      case Step::UnselectAll: flags.OnUnselectAll(); break;
      case Step::CopyImages: flags.OnImagesCopiedOrCut(); break;
      case Step::PasteImages: flags.OnImagesPasted(); break;
      case Step::DeleteImage: flags.OnImageDeleted(true); break;
      case Step::SelectionGone: flags.OnSelectionReduced(0); break;
      case Step::CutFolder: flags.OnFolderCopiedOrCut(true); break;
      case Step::CopyFolder: flags.OnFolderCopiedOrCut(false); break;
      case Step::TreeClick: flags.OnTreeSelectedByMouse(); break;
      case Step::PasteFolder: flags.OnFolderPasted(); break;
      case Step::InsertFolder: flags.OnFolderInserted(); break;
      case Step::SmallIcons: flags.OnIconSizeChosen(false); break;
      case Step::OpenFolder: flags.OnFolderOpened(true); break;
    }
  }
  m_frame->ApplyFlags();
  // Every action, menu item or not, is enabled exactly as the table says.
  for (const browser::BrowserCommand& c : browser::BrowserCommands()) {
    // The check goes both ways: a command listed in neither kAlwaysOn nor the row must be
    // disabled, not merely left unchecked.
    const bool expected = kAlwaysOn.contains(c.id) || enabled.contains(c.id);
    QVERIFY2(m_frame->Action(c.id)->isEnabled() == expected, qPrintable(QString::number(c.id)));
  }
  // Never-enabled commands.
  for (int id : {145, 143, 32781, 32782, 32821}) QVERIFY(!m_frame->Action(id)->isEnabled());
}

void MainFrameCommandsTest::disabledCommandsDoNotRunFromTheirKeys_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("keys");
  // canEnable says whether setting the four flags below can enable the command at all.
  QTest::addColumn<bool>("canEnable");
  QTest::newRow("Ctrl+C copy") << cmd::kCopy << "Ctrl+C" << true;
  QTest::newRow("Ctrl+D delete") << cmd::kDelete << "Ctrl+D" << true;
  QTest::newRow("Ctrl+O open") << cmd::kOpen << "Ctrl+O" << true;
  QTest::newRow("Ctrl+U unselect all") << cmd::kUnselectAll << "Ctrl+U" << true;
  QTest::newRow("Ctrl+P does nothing") << 32781 << "Ctrl+P" << false;
  QTest::newRow("Ctrl+S does nothing") << cmd::kSave << "Ctrl+S" << false;
  QTest::newRow("Ctrl+Y does nothing") << cmd::kResetImage << "Ctrl+Y" << false;
  QTest::newRow("Ctrl+Z does nothing") << cmd::kUndo << "Ctrl+Z" << false;
}

void MainFrameCommandsTest::disabledCommandsDoNotRunFromTheirKeys() {
  QFETCH(int, id);
  QFETCH(QString, keys);
  QFETCH(bool, canEnable);
  int runs = 0;
  // A counting handler in place of the real one shows whether the command ran.
  m_frame->SetHandler(id, [&runs] { ++runs; });
  const QKeySequence seq(keys);
  // processEvents lets any queued work from the key press finish before runs is read.
  const auto press = [&] {
    QTest::keySequence(m_frame, seq);
    QCoreApplication::processEvents();
  };
  // The command is tried three ways while disabled: by its key, by triggering its action and by
  // OnCommand. OnCommand must refuse a disabled id as well, or runs would be 1.
  QVERIFY(!m_frame->Action(id)->isEnabled());
  press();
  m_frame->Action(id)->trigger();
  m_frame->OnCommand(id);
  QCOMPARE(runs, 0);
  // Every flag on: the command runs from its key exactly when it can be enabled at all.
  browser::FrameFlags& f = m_frame->Flags();
  // These four flags cover the four rows with canEnable true. Save, Undo, Reset Image and 32781
  // stay disabled, so their second press counts nothing.
  f.copy = f.del = f.open = f.unselectAll = true;
  m_frame->ApplyFlags();
  press();
  // The count after the second press comes from that press alone, since the disabled attempts left
  // runs at 0.
  QCOMPARE(runs, canEnable ? 1 : 0);
}

void MainFrameCommandsTest::commandsWithoutHandlerStayDisabled() {
  // Handlers of the file, folder, dialog and batch commands come with their own parts;
  // until then the commands stay disabled even when their flags are on.
  browser::FrameFlags& f = m_frame->Flags();
  f.copy = f.cut = f.paste = f.del = f.properties = f.rotate = f.resize = f.getMessage = true;
  f.copyDir = f.cutDir = f.pasteDir = f.renameDir = f.insertDir = f.deleteDir = true;
  f.clipboardHasImages = true;
  m_frame->ApplyFlags();
  // Only commands with no handler are checked; those with one may be enabled by the flags set
  // above.
  for (const browser::BrowserCommand& c : browser::BrowserCommands()) {
    if (!m_frame->HasHandler(c.id)) QVERIFY2(!m_frame->Action(c.id)->isEnabled(), qPrintable(QString::number(c.id)));
  }
}

void MainFrameCommandsTest::f1TogglesTheHelpBar() {
  QDockWidget* help = m_frame->HelpBar();
  // The help bar starts shown, so the first F1 hides it and the second shows it again, with the
  // Help action's check mark following each time.
  QVERIFY(help->isVisible());
  QTest::keyClick(m_frame, Qt::Key_F1);
  QVERIFY(help->isHidden());
  QVERIFY(!m_frame->Action(cmd::kHelp)->isChecked());
  QTest::keyClick(m_frame, Qt::Key_F1);
  QVERIFY(help->isVisible());
  QVERIFY(m_frame->Action(cmd::kHelp)->isChecked());
}

void MainFrameCommandsTest::optionsAndBatchOpenTheirDialogs_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("title");
  QTest::newRow("Options, Ctrl+N") << "Ctrl+N" << "Options";
  QTest::newRow("Batch Auto Image, Ctrl+B") << "Ctrl+B" << "Batch Image Processing";
}

void MainFrameCommandsTest::optionsAndBatchOpenTheirDialogs() {
  QFETCH(QString, keys);
  QFETCH(QString, title);
  // Both rows need the dialog handlers, and the presence of the Options handler is taken as the
  // sign that they exist.
  if (!m_frame->HasHandler(cmd::kOptions)) QSKIP("built without the browser's dialogs");
  QString shown;
  // The modal dialog is looked at and closed from inside its own event loop.
  QTimer::singleShot(0, this, [&shown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = modal->windowTitle();
      modal->close();
    }
  });
  QTest::keySequence(m_frame, QKeySequence(keys));
  QCOMPARE(shown, title);
}

void MainFrameCommandsTest::iconSizeCommandsSwapEachOther() {
  // A copied folder is put on the folder clipboard first, so the check below can show that
  // choosing an icon size empties it.
  m_frame->Flags().OnFolderCopiedOrCut(false);
  m_frame->ApplyFlags();
  QVERIFY(m_frame->Action(cmd::kSmall)->isEnabled());
  // The frame starts in large icons, where Ctrl+L is disabled and ThumbnailMode stays 1; Ctrl+W
  // then switches to small, mode 0.
  QTest::keySequence(m_frame, QKeySequence(QStringLiteral("Ctrl+L")));  // disabled: nothing
  QCOMPARE(m_frame->Document().ThumbnailMode(), 1);
  QTest::keySequence(m_frame, QKeySequence(QStringLiteral("Ctrl+W")));
  QCOMPARE(m_frame->Document().ThumbnailMode(), 0);
  QVERIFY(!m_frame->Action(cmd::kSmall)->isEnabled());
  // 32812 is disabled with Small Icons and 32813 enabled with Large Icons, matching the main
  // menu's pair.
  QVERIFY(!m_frame->Action(32812)->isEnabled());
  QVERIFY(m_frame->Action(cmd::kLarge)->isEnabled());
  QVERIFY(m_frame->Action(32813)->isEnabled());
  // The folder clipboard was emptied.
  QCOMPARE(m_frame->Flags().folderClipboard, browser::FolderClipboardMode::None);
  m_frame->Action(32813)->trigger();  // the view menu's copy of Large Icons
  QCOMPARE(m_frame->Document().ThumbnailMode(), 1);
  QVERIFY(m_frame->Action(cmd::kSmall)->isEnabled());
}

void MainFrameCommandsTest::barTogglesCarryCheckMarks_data() {
  QTest::addColumn<int>("id");
  QTest::newRow("list bar") << cmd::kListBar;
  QTest::newRow("tool bar") << cmd::kToolBar;
  QTest::newRow("photo message bar") << cmd::kPhotoMessageBar;
  QTest::newRow("menu bar") << cmd::kMenuBar;
  QTest::newRow("status bar") << cmd::kStatusBar;
}

void MainFrameCommandsTest::barTogglesCarryCheckMarks() {
  QFETCH(int, id);
  // The menu bar and status bar come from the main window itself. The other bars are found as
  // children whose object name is the command id in decimal.
  QWidget* bar = id == cmd::kMenuBar     ? static_cast<QWidget*>(m_frame->menuBar())
                 : id == cmd::kStatusBar ? static_cast<QWidget*>(m_frame->statusBar())
                                         : m_frame->findChild<QWidget*>(QString::number(id));
  QVERIFY(bar != nullptr);
  QAction* toggle = m_frame->Action(id);
  QVERIFY(!bar->isHidden());
  QVERIFY(toggle->isChecked());
  toggle->trigger();
  QVERIFY(bar->isHidden());
  QVERIFY(!toggle->isChecked());
  toggle->trigger();
  QVERIFY(!bar->isHidden());
  QVERIFY(toggle->isChecked());
  // The bar menu lists the bars' own toggles.
  std::unique_ptr<QMenu> barMenu(m_frame->createPopupMenu());
  QCOMPARE(ActionIds(barMenu->actions()), browser::BarToggles());
  // Show List Bar is a separate command from the list bar toggle, and it too must bring a hidden
  // list bar back.
  if (id == cmd::kListBar) {
    toggle->trigger();
    m_frame->Action(cmd::kShowListBar)->trigger();
    QVERIFY(!bar->isHidden());
  }
}

// With the menu bar hidden its key still works (Ctrl+M is Get Photo Message's), and the
// tool bar's context menu offers it too.
void MainFrameCommandsTest::hiddenMenuBarComesBackByItsKey() {
  QCOMPARE(m_frame->Action(cmd::kMenuBar)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
  m_frame->Action(cmd::kMenuBar)->trigger();
  QVERIFY(m_frame->menuBar()->isHidden());
  // The key is sent while the menu bar is hidden, so the shortcut must still work with its menu
  // out of sight.
  QTest::keyClick(m_frame, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(!m_frame->menuBar()->isHidden());
  QVERIFY(m_frame->Action(cmd::kMenuBar)->isChecked());
  // A second press hides the bar again; the pair shows that the key toggles the bar rather than
  // only showing it.
  QTest::keyClick(m_frame, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(m_frame->menuBar()->isHidden());
  std::unique_ptr<QMenu> barMenu(m_frame->createPopupMenu());
  QVERIFY(barMenu->actions().contains(m_frame->Action(cmd::kMenuBar)));
  QVERIFY(barMenu->actions().contains(m_frame->Action(cmd::kToolBar)));
}

void MainFrameCommandsTest::photoMessageBoxTogglesSettingAndBar() {
  // The setting starts at 1 in the scratch settings. Each trigger flips it and moves the bar's
  // visibility, the pane's enabled state and the check mark with it.
  QCOMPARE(settings::Settings().photoMessage, 1);
  QAction* box = m_frame->Action(cmd::kPhotoMessageBox);
  QVERIFY(box->isChecked());
  box->trigger();
  QCOMPARE(settings::Settings().photoMessage, 0);
  QVERIFY(m_frame->PhotoMessageBar()->isHidden());
  QVERIFY(!m_frame->PhotoMessagePane()->isEnabled());
  QVERIFY(!box->isChecked());
  box->trigger();
  QCOMPARE(settings::Settings().photoMessage, 1);
  QVERIFY(!m_frame->PhotoMessageBar()->isHidden());
  QVERIFY(m_frame->PhotoMessagePane()->isEnabled());
}

void MainFrameCommandsTest::openHandsTheSelectedImageToTheEditor() {
  const std::string photo = m_scratch->Path("home/Pictures/a.jpg").toStdString();
  // Exactly one selected image and a one-image click make Open enabled.
  m_frame->Document().Selection() = {photo};
  m_frame->Flags().OnViewClick(true, 1);
  m_frame->ApplyFlags();
  QVERIFY(m_frame->Action(cmd::kOpen)->isEnabled());
  m_frame->Action(cmd::kOpen)->trigger();
  // value_or("?") turns a missing setting into "?", which then fails the comparison instead of
  // crashing.
  QCOMPARE(Scratch::ReadSetting("Filename").value_or("?"), photo);
  QCOMPARE(Scratch::ReadSetting("MessageBox").value_or("?"), std::string("0"));
  QCOMPARE(m_scratch->desktop.started.size(), std::size_t{1});
  // The editor beside the running program, never the one in the stored install folder;
  // it is told which browser to show again.
  QCOMPARE(m_scratch->desktop.started[0].program, Scratch::BesideTest("morvik"));
  QVERIFY(m_scratch->desktop.started[0].program != m_scratch->HostileEditor());
  // The editor gets no command-line arguments; the image reaches it through the Filename setting.
  QVERIFY(m_scratch->desktop.started[0].arguments.isEmpty());
  QVERIFY(m_app->ClassServer() != nullptr);
  QVERIFY(!m_app->ClassServer()->ServerName().isEmpty());
  // The editor's environment carries the class server's name under the socket variable, and the
  // name must be non-empty.
  QCOMPARE(m_scratch->desktop.started[0].environment.value(QString::fromLatin1(desktop::kBrowserSocketVariable)),
           m_app->ClassServer()->ServerName());
  // While the editor runs, the browser stays minimized, with its photo message bar hidden.
  QVERIFY(m_frame->isMinimized());
  QVERIFY(m_frame->EditorLaunched());
  QVERIFY(m_frame->PhotoMessageBar()->isHidden());
  // The editor ends and shows the browser: the next size change brings the bar back.
  m_frame->ShowMaximizedFromEditor();
  // QTRY_VERIFY polls until the flag clears, since clearing happens after the show-from-editor
  // call rather than within it.
  QTRY_VERIFY(!m_frame->EditorLaunched());
  QVERIFY(!m_frame->PhotoMessageBar()->isHidden());
  // With several images selected Open does nothing.
  m_frame->Document().Selection() = {photo, photo + "2"};
  m_frame->OnFileOpen();
  QCOMPARE(m_scratch->desktop.started.size(), std::size_t{1});
}

void MainFrameCommandsTest::openStoresWhatTheEditorReads() {
  // The document's AutoImage values and scene reach the editor through the settings.
  m_frame->Document().AutoSettings().Sat = 21;
  m_frame->Document().SetSceneIndex(2);
  settings::Settings().jpegQuality = 80;
  // The browser's own values are stored at its close, not by the hand-over.
  for (const char* own : {"Directory Path", "Thumbnail", "MessageStartUp"}) Scratch::WriteSetting(own, "before");
  const std::string photo = m_scratch->Path("home/Pictures/b.jpg").toStdString();
  m_frame->Document().Selection() = {photo};
  m_frame->Flags().OnViewClick(true, 1);
  m_frame->ApplyFlags();
  m_frame->Action(cmd::kOpen)->trigger();
  QCOMPARE(m_scratch->desktop.started.size(), std::size_t{1});
  QCOMPARE(Scratch::ReadSetting("Filename").value_or("?"), photo);
  QCOMPARE(Scratch::ReadSetting("MessageBox").value_or("?"), std::string("0"));
  // Sat is a floating value and is stored with six decimals, so 21 reads back as "21.000000".
  QCOMPARE(Scratch::ReadSetting("Sat").value_or("?"), std::string("21.000000"));
  QCOMPARE(Scratch::ReadSetting("Scene").value_or("?"), std::string("2"));
  QCOMPARE(Scratch::ReadSetting("JPEGQuality").value_or("?"), std::string("80"));
  // Every value the editor reads is stored as the browser holds it.
  for (const settings::SettingInfo& info : settings::SettingTable()) {
    // Only settings the browser writes are checked. Those the editor also reads must match
    // FormatSetting of the current values.
    if (!(info.writtenBy & settings::kBrowser)) continue;
    const std::optional<std::string> stored = Scratch::ReadSetting(info.name);
    if (info.readBy & settings::kEditor) {
      QVERIFY2(stored == settings::FormatSetting(info, settings::Settings()), info.name);
    } else {
      // A browser-written setting that the editor does not read must still hold "before". Only the
      // three names above were pre-written, so any other such setting fails here.
      QVERIFY2(stored == std::string("before"), info.name);
    }
  }
}

void MainFrameCommandsTest::desktopCommandsUseArgumentLists() {
  // Encode Message opens its fixed address through the desktop services, which the scratch area
  // records.
  m_frame->Action(cmd::kEncodeMessage)->trigger();
  QCOMPARE(m_scratch->desktop.opened.size(), std::size_t{1});
  QCOMPARE(m_scratch->desktop.opened[0], QUrl(QString::fromLatin1(browser::kEncodeMessageAddress)));
  // A file name that a shell would take apart stays one argument.
  settings::Settings().paintProgram = "kolourpaint";
  // Spaces and a semicolon in the name would be split by a shell; the recorded start must show the
  // whole name as a single argument.
  settings::Settings().filename = "/tmp/a b; rm -rf x.jpg";
  m_frame->Action(cmd::kLaunchEditApp)->trigger();
  QCOMPARE(m_scratch->desktop.started.size(), std::size_t{1});
  QCOMPARE(m_scratch->desktop.started[0].program, QStringLiteral("kolourpaint"));
  QCOMPARE(m_scratch->desktop.started[0].arguments, QStringList{"/tmp/a b; rm -rf x.jpg"});
}

// With nothing on the PATH and the real desktop services, the helper commands say what is
// missing (and which setting chooses the paint program) instead of failing in silence.
void MainFrameCommandsTest::missingHelperProgramsAreNamed_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QStringList>("named");
  QTest::newRow("paint program") << int(cmd::kLaunchEditApp) << "Launch Application to Edit"
                                 << QStringList{"\"kolourpaint\"", "PaintProgram", "PATH"};
  QTest::newRow("encode message") << int(cmd::kEncodeMessage) << "Encode Message"
                                  << QStringList{browser::kEncodeMessageAddress, "xdg-open", "web browser"};
}
void MainFrameCommandsTest::missingHelperProgramsAreNamed() {
  QFETCH(int, command);
  QFETCH(QString, caption);
  QFETCH(QStringList, named);
  // The setting is "kolourpaint -n", so the expected "\"kolourpaint\"" in the message shows that
  // only the first word is taken as the program name.
  settings::Settings().paintProgram = "kolourpaint -n";
  settings::Settings().filename = "/tmp/a.jpg";
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "");
  // SetDesktopServices returns the recorder it replaces, so it can be put back afterwards.
  desktop::DesktopServices* recorder = desktop::SetDesktopServices(nullptr);
  // Earlier messages are cleared so the count below sees only this command's message.
  m_scratch->messages.shown.clear();
  m_frame->Action(command)->trigger();
  // The recorder and PATH are restored before any check, so a failing check cannot leave them
  // changed for later tests.
  desktop::SetDesktopServices(recorder);
  qputenv("PATH", path);
  QCOMPARE(m_scratch->messages.shown.size(), std::size_t{1});
  const QString text = QString::fromStdString(m_scratch->messages.shown[0].text);
  // Each expected part need only appear somewhere in the message; the full text is the failure
  // message.
  for (const QString& part : named) QVERIFY2(text.contains(part), qPrintable(text));
  QCOMPARE(QString::fromStdString(m_scratch->messages.shown[0].caption), caption);
}

void MainFrameCommandsTest::statusBarPanes() {
  // Pane 1 is the pointer readout, and its idle text is "XY,  RGB".
  QCOMPARE(m_frame->StatusPane(1)->text(), QStringLiteral("XY,  RGB"));
  // The pointer pane holds any readout whole, and the sheet's last one goes when the
  // pointer leaves the sheet.
  QLabel* pointer = m_frame->StatusPane(1);
  // The pane must be at least 210 pixels wide, and wider than the sample readout measured in its
  // own font.
  QVERIFY(pointer->width() >= 210);
  QVERIFY(pointer->width() >
          pointer->fontMetrics().horizontalAdvance(QStringLiteral(" x: -176 y: 108  RGB: (200, 200, 200)")));
  QWidget* sheet = m_frame->findChild<QWidget*>(QStringLiteral("photo-sheet"));
  QVERIFY(sheet != nullptr);
  // The sheet is a scroll area whose viewport receives pointer events, so the Leave event goes to
  // the viewport.
  QWidget* port = static_cast<QAbstractScrollArea*>(sheet)->viewport();
  pointer->setText(QStringLiteral(" x: -176 y: 108  RGB: (200, 200, 200)"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(port, &leave);
  QCOMPARE(pointer->text(), QStringLiteral("XY,  RGB"));
  // The lock keys' panes claim no state the offscreen platform cannot read (they show the
  // X server's indicators on a desktop: status_panes_test).
  const char* const lockPanes[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  for (int i = 2; i <= 4; ++i) {
    // Panes 2 to 4 map to lockPanes[i - 2]: each has an empty text but still the lock key's
    // accessible name.
    QCOMPARE(m_frame->StatusPane(i)->text(), QString());
    QCOMPARE(m_frame->StatusPane(i)->accessibleName(), QString::fromLatin1(lockPanes[i - 2]));
  }
  // Hovering a command shows its prompt in the message pane.
  m_frame->Action(cmd::kOpen)->showStatusText();
  QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("Open Image"));
}

void MainFrameCommandsTest::everyControlHasAnAccessibleName() {
  QStringList unnamed;
  // Widgets without an accessible interface are skipped. A name made only of spaces counts as
  // missing, and each such widget is listed by its class, its object name and its parent's class.
  const auto check = [&unnamed](QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr) return;
    const QString name = iface->text(QAccessible::Name);
    if (name.trimmed().isEmpty()) {
      unnamed << QStringLiteral("%1 '%2' in %3")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                          QString::fromLatin1(w->parent()->metaObject()->className()));
    }
  };
  const QList<QWidget*> widgets = m_frame->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // Hidden widgets are skipped. Among the visible ones, anything that takes focus counts as a
    // control, and so do buttons, docks, tool bars, the menu bar and labels.
    if (!w->isVisible()) continue;
    const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w) ||
                         qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w) ||
                         qobject_cast<QMenuBar*>(w) || qobject_cast<QLabel*>(w);
    if (control) check(w);
  }
  for (QMenu* menu : m_frame->findChildren<QMenu*>()) {
    // Context menus are not visible during the test, so menus parented directly to the frame are
    // checked anyway.
    if (menu->isVisible() || menu->parent() == m_frame) check(menu);
    for (QAction* a : menu->actions()) {
      // Every non-separator action in every menu needs text; a failure names it by its command id.
      if (!a->isSeparator() && a->text().isEmpty()) unnamed << QStringLiteral("action %1").arg(a->data().toInt());
    }
  }
  // All failures are collected first, so one run lists every unnamed widget and action at once.
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

TANDREL_QTEST_MAIN(MainFrameCommandsTest)
#include "main_frame_commands_test.moc"
