// The frame's image dialogs and the tree's context menu, driven through the real frame
// (tree, view, document) on a folder of small JPEGs: File Properties names the clicked
// photo and renames it; Resize and Rotate open exactly while their flags allow and write
// the files; the tree's menu holds the frame's folder commands with the flags' states.
#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "browser/ui/frame/about_dlg.h"
#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/frame/main_frame.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

using frame_test::Scratch;
namespace cmd = browser::cmd;

class MainFrameDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void propertiesShowsTheClickedPhotoAndRenamesIt();
  void resizeAndRotateOpenExactlyWhenTheirFlagsAllow();
  void resizeWritesACopyAndRotateTurnsTheSelection();
  void treeMenuHoldsTheFolderCommandsWithTheFlagsStates();
  void ctrlDoesNotStickAfterADialog_data();
  void ctrlDoesNotStickAfterADialog();
  void tabMovesBetweenTreeSheetAndPanes();
  void aboutBoxShowsTheIconVersionAndWhatItIs();
};

namespace {

const QSize kPhotoSize(12, 8);

// The browser started on home/Pictures holding a.jpg, b.jpg and c.jpg (12 x 8), with the
// sheet built.
struct Browser {
  Browser() {
    scratch.StoreInstallFolder();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      QImage photo(kPhotoSize, QImage::Format_RGB888);
      photo.fill(QColor(200, 120, 40));
      photo.save(Photo(name), "JPG");
    }
    Scratch::WriteSetting("Directory", pictures.toStdString());
    Scratch::WriteSetting("Directory Path", "&*Pictures*Home*Computer*&");
    app = std::make_unique<browser::CDabrinApp>(QStringList{QStringLiteral("tandrel")});
    int exitCode = -1;
    started = app->InitInstance(&exitCode);
    frame = started ? app->MainFrame() : nullptr;
    view = frame != nullptr ? qobject_cast<browser::CDabrinView*>(frame->centralWidget()) : nullptr;
  }
  QString Photo(const char* name) const { return pictures + QLatin1Char('/') + QLatin1String(name); }
  bool On(int id) const { return frame->Action(id)->isEnabled(); }
  QPoint InCell(int cell) const { return view->CellOrigin(cell) + QPoint(20, 20); }
  void Click(int cell, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, InCell(cell));
  }
  // The keys reach the frame's shortcuts only while it is the active window, which the
  // offscreen platform does not give back by itself when a dialog closes.
  void Keys(const char* keys) {
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) QFAIL("the frame never became active");
    QTest::keySequence(frame, QKeySequence(QString::fromLatin1(keys)));
  }
  std::vector<std::string> Names() const { return frame->Document().FileNames(); }

  Scratch scratch;
  QString pictures = scratch.Path("home/Pictures");
  std::unique_ptr<browser::CDabrinApp> app;
  bool started = false;
  browser::CMainFrame* frame = nullptr;
  browser::CDabrinView* view = nullptr;
};

// Hands each modal dialog that opens to `act`, from inside the dialog's own event loop;
// `act` closes it. Records the object names of the dialogs met.
class ModalWatch {
 public:
  explicit ModalWatch(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // The rotation's progress lets the event loop run while OK is still at work.
      if (dialog == nullptr || m_busy) return;
      m_busy = true;
      opened.append(dialog->objectName());
      m_act(dialog);
      if (dialog == QApplication::activeModalWidget()) dialog->reject();  // never left hanging
      m_busy = false;
    });
    m_timer.start(5);
  }
  QStringList opened;

 private:
  std::function<void(QDialog*)> m_act;
  QTimer m_timer;
  bool m_busy = false;
};

template <typename T>
T* Control(QDialog* dialog, const char* id) {
  return dialog->findChild<T*>(QString::fromLatin1(id));
}

void PressOk(QDialog* dialog) { Control<QAbstractButton>(dialog, "1")->click(); }

QSize SizeOf(const QString& path) { return QImage(path).size(); }

}  // namespace

void MainFrameDialogsTest::propertiesShowsTheClickedPhotoAndRenamesIt() {
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  QVERIFY(!b.On(cmd::kProperties));

  b.Click(2);
  QVERIFY(b.On(cmd::kProperties));
  QVERIFY(b.On(32811));  // the view menu's copy
  // Images on the clipboard: closing the dialog leaves nothing to paste.
  b.frame->Flags().OnImagesCopiedOrCut();
  b.frame->ApplyFlags();

  QString shownName, shownWidth, shownHeight, title;
  {
    ModalWatch watch([&](QDialog* dialog) {
      title = dialog->windowTitle();
      auto* name = Control<QLineEdit>(dialog, "1034");
      shownName = name->text();
      shownWidth = Control<QLineEdit>(dialog, "1022")->text();
      shownHeight = Control<QLineEdit>(dialog, "1025")->text();
      name->setText(QStringLiteral("renamed"));
      PressOk(dialog);
    });
    b.Keys("Ctrl+F");
    QCOMPARE(watch.opened, QStringList{QStringLiteral("103")});
  }
  QCOMPARE(title, QStringLiteral("File Properties"));
  QCOMPARE(shownName, QStringLiteral("b.jpg"));
  QCOMPARE(shownWidth, QStringLiteral("12"));
  QCOMPARE(shownHeight, QStringLiteral("8"));
  QVERIFY(b.scratch.messages.shown.empty());
  QVERIFY(!b.frame->Flags().clipboardHasImages);
  QVERIFY(!b.On(cmd::kPaste));

  // The rename (the extension kept) reached the disk, the current file and the sheet.
  QVERIFY(QFile::exists(b.Photo("renamed.jpg")));
  QVERIFY(!QFile::exists(b.Photo("b.jpg")));
  QCOMPARE(QString::fromStdString(settings::Settings().filename), b.Photo("renamed.jpg"));
  const std::vector<std::string> names = b.Names();
  QVERIFY(std::count(names.begin(), names.end(), "renamed.jpg") == 1);
  QVERIFY(std::count(names.begin(), names.end(), "b.jpg") == 0);
  QTRY_VERIFY(!b.view->SheetBuilderRunning());

  // A name already taken leaves both files alone and says so.
  const int renamedCell = static_cast<int>(std::find(names.begin(), names.end(), "renamed.jpg") - names.begin()) + 1;
  b.Click(renamedCell);
  {
    ModalWatch watch([&](QDialog* dialog) {
      Control<QLineEdit>(dialog, "1034")->setText(QStringLiteral("a.jpg"));
      PressOk(dialog);
    });
    b.frame->Action(32811)->trigger();
    QCOMPARE(watch.opened, QStringList{QStringLiteral("103")});
  }
  QCOMPARE(b.scratch.messages.shown.size(), std::size_t{1});
  QCOMPARE(b.scratch.messages.shown[0].text, std::string("Unable to rename. File already exists"));
  QVERIFY(QFile::exists(b.Photo("renamed.jpg")));
  QVERIFY(QFile::exists(b.Photo("a.jpg")));
  QCOMPARE(QString::fromStdString(settings::Settings().filename), b.Photo("renamed.jpg"));
}

void MainFrameDialogsTest::resizeAndRotateOpenExactlyWhenTheirFlagsAllow() {
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());

  // Each dialog that opens is cancelled at once.
  ModalWatch watch([](QDialog* dialog) { dialog->reject(); });
  struct Step {
    const char* what;
    std::function<void()> act;
    bool resize, rotate;
  };
  const Step steps[] = {
      {"folder opened", [] {}, false, false},
      {"one photo clicked", [&] { b.Click(1); }, true, true},
      {"a second one Ctrl-clicked", [&] { b.Click(2, Qt::ControlModifier); }, false, true},
      {"Ctrl-clicked off again", [&] { b.Click(2, Qt::ControlModifier); }, true, true},
      {"Ctrl-clicked off the last", [&] { b.Click(1, Qt::ControlModifier); }, false, false},
      {"Select All", [&] { b.Keys("Ctrl+A"); }, false, true},
      {"Unselect All", [&] { b.Keys("Ctrl+U"); }, false, false},
      {"one clicked again", [&] { b.Click(3); }, true, true},
      {"images copied", [&] { b.frame->Flags().OnImagesCopiedOrCut(); b.frame->ApplyFlags(); }, false, false},
      {"a click beside the cells",
       [&] {
         b.Click(1);
         QTest::mouseClick(b.view->viewport(), Qt::LeftButton, {},
                           b.view->viewport()->rect().bottomRight() - QPoint(5, 5));
       },
       false, false},
  };
  for (const Step& step : steps) {
    step.act();
    const QByteArray what(step.what);
    QVERIFY2(b.frame->Flags().resize == step.resize, what);
    QVERIFY2(b.frame->Flags().rotate == step.rotate, what);
    // The menu, its keys, the tool bar and the view menu's copies all follow the flag.
    QVERIFY2(b.On(cmd::kResize) == step.resize && b.On(32816) == step.resize, what);
    for (int id : {cmd::kRotate, 32815}) QVERIFY2(b.On(id) == step.rotate, what);

    watch.opened.clear();
    b.Keys("Ctrl+K");
    b.Keys("Ctrl+R");
    b.frame->OnCommand(32816);
    QStringList expected;
    if (step.resize) expected << QStringLiteral("105");
    if (step.rotate) expected << QStringLiteral("104");
    if (step.resize) expected << QStringLiteral("105");
    QVERIFY2(watch.opened == expected, what + " opened " + watch.opened.join(QLatin1Char(',')).toUtf8());
  }
  // Cancel wrote nothing and left the sheet whole.
  QCOMPARE(QDir(b.pictures).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 3);
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  QVERIFY(b.scratch.messages.shown.empty());
}

void MainFrameDialogsTest::resizeWritesACopyAndRotateTurnsTheSelection() {
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());

  b.Click(1);
  QString shownWidth, shownHeight;
  {
    ModalWatch watch([&](QDialog* dialog) {
      shownWidth = Control<QLineEdit>(dialog, "1017")->text();
      shownHeight = Control<QLineEdit>(dialog, "1018")->text();
      Control<QCheckBox>(dialog, "1022")->setChecked(false);
      auto* width = Control<QLineEdit>(dialog, "1017");
      width->selectAll();
      QTest::keyClicks(width, QStringLiteral("24"));
      PressOk(dialog);
    });
    b.Keys("Ctrl+K");
    QCOMPARE(watch.opened, QStringList{QStringLiteral("105")});
  }
  QCOMPARE(shownWidth, QStringLiteral("12"));
  QCOMPARE(shownHeight, QStringLiteral("8"));
  QCOMPARE(SizeOf(b.Photo("a_tdv.jpg")), QSize(24, 16));
  QCOMPARE(SizeOf(b.Photo("a.jpg")), kPhotoSize);
  std::vector<std::string> names = b.Names();
  QCOMPARE(std::count(names.begin(), names.end(), "a_tdv.jpg"), 1);
  QTRY_VERIFY(!b.view->SheetBuilderRunning());

  // All four selected, turned anticlockwise over the files themselves.
  b.Keys("Ctrl+A");
  QCOMPARE(b.frame->Document().Selection().size(), std::size_t{4});
  int progress = -1;
  {
    ModalWatch watch([&](QDialog* dialog) {
      QVERIFY(Control<QCheckBox>(dialog, "1017")->isChecked());
      Control<QRadioButton>(dialog, "1034")->click();
      PressOk(dialog);
      progress = Control<QProgressBar>(dialog, "1049")->value();
    });
    b.Keys("Ctrl+R");
    QCOMPARE(watch.opened, QStringList{QStringLiteral("104")});
  }
  QCOMPARE(progress, 100);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) QCOMPARE(SizeOf(b.Photo(name)), kPhotoSize.transposed());
  QCOMPARE(SizeOf(b.Photo("a_tdv.jpg")), QSize(16, 24));
  names = b.Names();
  QCOMPARE(names.size(), std::size_t{4});
  QCOMPARE(QDir(b.pictures).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 4);
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  QVERIFY(b.scratch.messages.shown.empty());
}

void MainFrameDialogsTest::treeMenuHoldsTheFolderCommandsWithTheFlagsStates() {
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());

  const int menuIds[] = {32826, 32860, 32856, 32857, 32858, 32827, 32861};
  const int runAs[] = {cmd::kInsertDir, cmd::kRenameDir, cmd::kCopyDir, cmd::kCutDir,
                       cmd::kPasteDir, cmd::kDeleteDir, cmd::kPaste};
  // Recorders in place of the folder commands: this test is about the menu, not the disk.
  std::vector<int> ran;
  for (int id : runAs) b.frame->SetHandler(id, [&ran, id] { ran.push_back(id); });

  // The frame's own context menus carry a title for assistive tools.
  for (QMenu* menu : {b.frame->ViewContextMenu(), b.frame->TreeContextMenu()}) {
    QVERIFY(!menu->title().isEmpty());
    QCOMPARE(menu->accessibleName(), menu->title());
  }

  // A right click on the folder on display selects it by mouse and opens the menu.
  browser::CDirTreeCtrl* tree = b.frame->Tree();
  QTreeWidgetItem* pictures = tree->BoldFolderItem();
  QVERIFY(pictures != nullptr);
  const QPoint at = tree->visualItemRect(pictures).center();
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &event);
  QMenu* menu = tree->ContextMenu();
  QVERIFY(menu != nullptr);
  QTRY_VERIFY(menu->isVisible());
  QVERIFY(!menu->accessibleName().isEmpty());

  const QList<QAction*> actions = menu->actions();
  QCOMPARE(actions.size(), 7);
  for (int i = 0; i < 7; ++i) QCOMPARE(actions[i], b.frame->Action(menuIds[i]));

  struct State {
    const char* what;
    std::function<void()> act;
    bool enabled[7];
  };
  const State states[] = {
      {"folder chosen, clipboards empty", [] {}, {true, true, true, true, false, true, false}},
      {"folder copied, images copied",
       [&] {
         b.frame->Flags().OnFolderCopiedOrCut(false);
         b.frame->Flags().OnImagesCopiedOrCut();
       },
       {false, false, false, false, true, false, true}},
      {"images pasted", [&] { b.frame->Flags().OnImagesPasted(); }, {false, false, false, false, true, false, false}},
      {"folder pasted", [&] { b.frame->Flags().OnFolderPasted(); }, {true, true, true, true, false, true, false}},
  };
  for (const State& state : states) {
    state.act();
    b.frame->ApplyFlags();
    for (int i = 0; i < 7; ++i) {
      QVERIFY2(actions[i]->isEnabled() == state.enabled[i],
               QByteArray(state.what) + " " + QByteArray::number(menuIds[i]));
    }
  }

  // Chosen from the menu, each runs as its main-menu command; a disabled one does not run.
  b.frame->Flags().OnImagesCopiedOrCut();
  b.frame->ApplyFlags();
  actions[6]->trigger();
  actions[0]->trigger();
  actions[4]->trigger();  // Paste Directory Into: off without a folder on the clipboard
  QCOMPARE(ran, (std::vector<int>{cmd::kPaste, cmd::kInsertDir}));
  menu->close();
}

// The Ctrl of a dialog's shortcut goes down on the sheet, and its release reaches the
// dialog instead: the clicks after the dialog are still plain clicks, and Copy then
// Paste copies the one photo clicked last.
void MainFrameDialogsTest::ctrlDoesNotStickAfterADialog_data() {
  QTest::addColumn<QString>("keys");
  QTest::newRow("File Properties") << "Ctrl+F";
  QTest::newRow("Resize") << "Ctrl+K";
  QTest::newRow("Options") << "Ctrl+N";
  QTest::newRow("Batch Auto Image") << "Ctrl+B";
  QTest::newRow("Get Photo Message") << "Ctrl+M";
}

void MainFrameDialogsTest::ctrlDoesNotStickAfterADialog() {
  QFETCH(QString, keys);
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  b.Click(1);
  {
    ModalWatch watch([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::keyPress(b.view, Qt::Key_Control);
    b.Keys(keys.toLatin1().constData());
    QTRY_COMPARE(watch.opened.size(), 1);
  }
  b.Click(2);
  b.Click(3);
  QCOMPARE(b.frame->Document().Selection(), std::vector<std::string>{b.Photo("c.jpg").toStdString()});
  b.frame->Action(cmd::kCopy)->trigger();
  b.frame->Action(cmd::kPaste)->trigger();
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  const QStringList photos = QDir(b.pictures).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  QCOMPARE(photos, (QStringList{"Copy (1) of c.jpg", "a.jpg", "b.jpg", "c.jpg"}));
}

// Tab walks the frame's panes in a ring: the folder tree, the sheet and every docked pane
// that takes the focus; Shift+Tab walks it back.
void MainFrameDialogsTest::tabMovesBetweenTreeSheetAndPanes() {
  Browser b;
  QVERIFY(b.started && b.view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(b.frame));
  QTRY_VERIFY(!b.view->SheetBuilderRunning());
  b.frame->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(b.frame));
  auto* tree = b.frame->findChild<browser::CDirTreeCtrl*>();
  QVERIFY(tree != nullptr);
  tree->setFocus(Qt::OtherFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), tree);
  QList<QWidget*> ring{tree};
  for (int i = 0; i < 40 && (ring.size() == 1 || QApplication::focusWidget() != tree); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() != tree) ring << QApplication::focusWidget();
  }
  QCOMPARE(QApplication::focusWidget(), tree);  // back where it started
  QVERIFY(ring.contains(b.view));
  for (QDockWidget* dock : b.frame->findChildren<QDockWidget*>()) {
    if (!dock->isVisible()) continue;
    bool takesFocus = false;
    for (QWidget* w : dock->findChildren<QWidget*>()) {
      takesFocus = takesFocus || (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
    }
    if (!takesFocus) continue;
    QVERIFY2(std::any_of(ring.begin(), ring.end(), [dock](QWidget* w) { return dock->isAncestorOf(w); }),
             qPrintable(dock->windowTitle()));
  }
  // From the sheet, Shift+Tab goes back to the widget before it and Tab returns.
  const int at = static_cast<int>(ring.indexOf(b.view));
  b.view->setFocus(Qt::TabFocusReason);
  QTest::keyClick(b.view, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), ring[at - 1]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), b.view);
}

// The About box: the program's icon beside its name, version and what it is.
void MainFrameDialogsTest::aboutBoxShowsTheIconVersionAndWhatItIs() {
  browser::CAboutDlg about;
  const auto* icon = about.findChild<QLabel*>(QStringLiteral("about-icon"));
  QVERIFY(icon != nullptr);
  QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), QSize(64, 64));
  QCOMPARE(icon->accessibleName(), QStringLiteral("Tandrel icon"));
  const struct {
    const char* id;
    const char* text;
  } labels[] = {{"1000", "Tandrel photo browser"},
                {"1001", "Version 3.0.85"},
                {"1002", "Browse, enhance and organise your photos; edit them with Morvik."}};
  for (const auto& l : labels) {
    const auto* label = about.findChild<QLabel*>(QString::fromLatin1(l.id));
    QVERIFY2(label != nullptr, l.id);
    QCOMPARE(label->text(), QString::fromLatin1(l.text));
  }
}

TANDREL_QTEST_MAIN(MainFrameDialogsTest)
#include "main_frame_dialogs_test.moc"
