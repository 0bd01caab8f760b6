// The frame with the real photo view and folder tree on a folder of two small photos:
// clicks, Ctrl-clicks, a click beside the cells, Select All and Unselect All from their
// keys, and a double click that hands the photo to the editor; the commands' enable
// states follow each of them.
#include <QImage>
#include <QtTest>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/frame/main_frame.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

using frame_test::Scratch;
namespace cmd = browser::cmd;

// Both tests store the install folder, whose planted editor must not be the one started, and open
// the frame on Home/Pictures through a stored trail.
class MainFrameViewTest : public QObject {
  Q_OBJECT

 private slots:
  void flagsFollowWhatTheUserDoesInTheView();
  void copyAndPasteRunFromTheFrame();
};

namespace {

// Reads whether the frame's action for a command id is enabled; the action must exist for each id
// asked.
bool On(browser::CMainFrame* frame, int id) { return frame->Action(id)->isEnabled(); }

// Cells are counted from 1 here, with a.jpg first; 30 pixels in from a cell's origin lands inside
// that cell.
QPoint InCell(browser::CDabrinView* view, int cell) { return view->CellOrigin(cell) + QPoint(30, 30); }

}  // namespace

void MainFrameViewTest::flagsFollowWhatTheUserDoesInTheView() {
  Scratch scratch;
  scratch.StoreInstallFolder();
  for (const char* name : {"a.jpg", "b.jpg"}) {
    QImage photo(10, 10, QImage::Format_RGB888);
    photo.fill(QColor(200, 120, 40));
    QVERIFY(photo.save(scratch.Path("home/Pictures") + QLatin1Char('/') + QLatin1String(name), "JPG"));
  }
  const std::string pictures = scratch.Path("home/Pictures").toStdString();
  Scratch::WriteSetting("Directory", pictures);
  Scratch::WriteSetting("Directory Path", "&*Pictures*Home*Computer*&");

  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CMainFrame* frame = app.MainFrame();
  auto* view = qobject_cast<browser::CDabrinView*>(frame->centralWidget());
  QVERIFY(view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(frame));
  // Clicks need the cells, so the test waits until the sheet builder has stopped.
  QTRY_VERIFY(!view->SheetBuilderRunning());
  QCOMPARE(frame->Document().FileNames().size(), std::size_t{2});
  QVERIFY(!On(frame, cmd::kOpen));
  QVERIFY(On(frame, cmd::kSelectAll));

  // One selected photo turns on Open, Print and the message command and becomes the settings' file
  // name; adding a second one with Ctrl-click turns those three off again.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, InCell(view, 1));
  QCOMPARE(frame->Document().Selection(), std::vector<std::string>{pictures + "/a.jpg"});
  QVERIFY(On(frame, cmd::kOpen));
  QVERIFY(On(frame, cmd::kPrint));
  QVERIFY(On(frame, cmd::kGetMessage));
  QCOMPARE(settings::Settings().filename, pictures + "/a.jpg");

  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, InCell(view, 2));
  QCOMPARE(frame->Document().Selection().size(), std::size_t{2});
  QVERIFY(!On(frame, cmd::kOpen));
  QVERIFY(!On(frame, cmd::kPrint));
  QVERIFY(!On(frame, cmd::kGetMessage));

  // A point near the viewport's bottom-right corner lies beside both cells, so this click clears
  // the selection.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().bottomRight() - QPoint(5, 5));
  QVERIFY(frame->Document().Selection().empty());
  QVERIFY(!On(frame, cmd::kOpen));
  QVERIFY(!On(frame, cmd::kPrint));

  // Ctrl+A selects both photos, so Select All goes off and Unselect All on; Ctrl+U then reverses
  // both states.
  QTest::keySequence(frame, QKeySequence(QStringLiteral("Ctrl+A")));
  QCOMPARE(frame->Document().Selection().size(), std::size_t{2});
  QVERIFY(!On(frame, cmd::kSelectAll));
  QVERIFY(On(frame, cmd::kUnselectAll));
  QTest::keySequence(frame, QKeySequence(QStringLiteral("Ctrl+A")));  // disabled now
  QTest::keySequence(frame, QKeySequence(QStringLiteral("Ctrl+U")));
  QVERIFY(frame->Document().Selection().empty());
  QVERIFY(On(frame, cmd::kSelectAll));
  QVERIFY(!On(frame, cmd::kUnselectAll));

  // The single click selects b.jpg; the double click then starts one program through the recording
  // desktop, the editor beside the test executable rather than the one in the stored install
  // folder, and stores b.jpg as the file name.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, InCell(view, 2));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, InCell(view, 2));
  QCOMPARE(scratch.desktop.started.size(), std::size_t{1});
  QCOMPARE(scratch.desktop.started[0].program, Scratch::BesideTest("morvik"));
  QVERIFY(scratch.desktop.started[0].program != scratch.HostileEditor());
  QCOMPARE(Scratch::ReadSetting("Filename").value_or("?"), pictures + "/b.jpg");
  QVERIFY(frame->EditorLaunched());
}

// The image clipboard commands reach the file operations through the frame's actions:
// Paste is off until something was copied, and pasting into the same folder makes a copy.
void MainFrameViewTest::copyAndPasteRunFromTheFrame() {
  Scratch scratch;
  scratch.StoreInstallFolder();
  QImage photo(10, 10, QImage::Format_RGB888);
  photo.fill(QColor(30, 60, 200));
  QVERIFY(photo.save(scratch.Path("home/Pictures/a.jpg"), "JPG"));
  const std::string pictures = scratch.Path("home/Pictures").toStdString();
  Scratch::WriteSetting("Directory", pictures);
  Scratch::WriteSetting("Directory Path", "&*Pictures*Home*Computer*&");

  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CMainFrame* frame = app.MainFrame();
  auto* view = qobject_cast<browser::CDabrinView*>(frame->centralWidget());
  QVERIFY(view != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(frame));
  QTRY_VERIFY(!view->SheetBuilderRunning());

  // Copy and Paste start off with nothing selected; selecting a.jpg turns on Copy and Cut, while
  // Paste stays off until a copy was made.
  QVERIFY(!On(frame, cmd::kCopy));
  QVERIFY(!On(frame, cmd::kPaste));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, InCell(view, 1));
  QVERIFY(On(frame, cmd::kCopy));
  QVERIFY(On(frame, cmd::kCut));
  frame->OnCommand(cmd::kPaste);  // still disabled: nothing happens
  QVERIFY(!QFile::exists(scratch.Path("home/Pictures/Copy (1) of a.jpg")));

  frame->OnCommand(cmd::kCopy);
  QVERIFY(On(frame, cmd::kPaste));
  frame->OnCommand(cmd::kPaste);
  // QTRY_VERIFY retries until the copy appears; it is named "Copy (1) of a.jpg" in the same
  // folder, and the original stays.
  QTRY_VERIFY(QFile::exists(scratch.Path("home/Pictures/Copy (1) of a.jpg")));
  QVERIFY(QFile::exists(scratch.Path("home/Pictures/a.jpg")));
}

TANDREL_QTEST_MAIN(MainFrameViewTest)
#include "main_frame_view_test.moc"
