// The editor's start-up, command table, flags, view geometry, zoom, selection, crop and
// Exit, driven on the real program parts and real photos in temporary folders.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <set>
#include <thread>

#include "editor/ui/editor_commands.h"
#include "engine/engine_alloc.h"
#include "engine/image_ops.h"
#include "platform/desktop/ui/tandrel_class_server.h"
#include "tests/common/qt_test_main.h"
#include "platform/desktop/ui/desktop_services.h"
#include "tests/photomessage/message_encoder.h"
#include "editor/ui/editor_profile.h"
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrinter>
#include <fstream>
#include <iterator>
#include "tests/editor/ui/editor_ui_fixtures.h"

using namespace editor;
using namespace editor::testing;

// Each private slot is one Qt Test case, and each _data slot feeds rows to the slot of the same
// name. Photo() writes a file only when its name is new in m_temp, so the size arguments matter
// only the first time; select.jpg and big.jpg are shared by several tests at one size.
class TestEditorFrame : public QObject {
  Q_OBJECT

 private slots:
  void commandTableBuildsEveryAction();
  void startWithoutHandOverShowsBlankCanvas();
  void handOverOpensThePhotoOnce();
  void messageBoxWithoutMessageOpensNoDialog();
  void messageBoxWithMessageOpensGetPhotoMessage();
  void firstRunStoresTheMarker();
  void printsTheProcessedPicture();
  void printsWhatTheViewShowsNow();
  void printFitsThePage_data();
  void printFitsThePage();
  void launchAndEncodeGoThroughTheDesktop();
  void missingHelperProgramsAreNamed();
  void browserShownWhenTheEditorEnds();
  void theBrowserThatStartedTheEditorIsShown();
  void photoFittedIntoClient_data();
  void photoFittedIntoClient();
  void zoomLimits();
  void selectionOnlyOnOriginalAtZoomOne_data();
  void selectionOnlyOnOriginalAtZoomOne();
  void selectionAgainAfterZoomingOutAndBackIn_data();
  void selectionAgainAfterZoomingOutAndBackIn();
  void cropAndRedEyeUseTheClampedSelection();
  void selectionMovesAndResizes();
  void sideBySideAreas();
  void titleShowsTheFolderInOtherLanguages();
  void accessibleNameFollowsTheTitle();
  void hiddenMenuBarComesBack();
  void exitAsksAfterRotation();
  void closeBoxAsksAndACancelledSaveStays_data();
  void closeBoxAsksAndACancelledSaveStays();
  void openAndSaveAsStartInThePhotosFolder();
  void keysRunNextPreviousAndDelete();
  void pointerPixelOnTheCanvas_data();
  void pointerPixelOnTheCanvas();
  void pointerReadoutClearsOffTheCanvas();
  void unreadableHandOverLeavesNoImage();
  void deletingTheLastPhotoForgetsIt();
  void deleteAsksFirstAndCancelKeepsTheFile();
  void documentProblemsShowTheirBoxes();
  void engineAllocationFailureShowsItsBox();
  void saveAndExitExitsAfterAFailedSave();
  void commandsChangeTheFlags_data();
  void commandsChangeTheFlags();
  void resizeWorksOnTheImageInMemory();
  void viewRedrawsFromTheKeptPicture_data();
  void viewRedrawsFromTheKeptPicture();
  void windowStaysResponsiveWhileASaveRuns();
  void aFailedSavesBoxesComeAfterItsJob_data();
  void aFailedSavesBoxesComeAfterItsJob();
  void largeHandOverShowsAPictureThenTheFullSize();

 private:
  TempFolder m_temp;
  // Records the editor's message boxes, their texts and the threads they were raised on, and
  // supplies answer as the reply to questions. Because every test shares it, tests clear it before
  // checking and set answer back to Ok after changing it.
  RecordingMessages m_messages;
  std::string Photo(const char* name, int width, int height) {
    const std::string path = m_temp.Path() + "/" + name;
    if (!QFileInfo::exists(QString::fromStdString(path))) WritePhoto(path, width, height);
    return path;
  }
};

// For every entry of the command table, the frame must hold an action that carries the id as data
// and has the same text and the same keys. A missing action fails with the entry's text.
void TestEditorFrame::commandTableBuildsEveryAction() {
  EditorRun run("");
  QVERIFY(run.started);
  CMainFrame* f = run.frame();
  for (const EditorCommand& c : EditorCommands()) {
    QAction* a = f->Action(c.id);
    QVERIFY2(a != nullptr, c.text);
    QCOMPARE(a->data().toInt(), c.id);
    QCOMPARE(a->text(), QString::fromUtf8(c.text));
    QCOMPARE(a->shortcuts(), Keys(c));
  }
  // Menus in order, the Ctrl+T label without a key, Ctrl and "=/+".
  QStringList titles;
  for (QAction* m : f->menuBar()->actions()) titles << m->text();
  QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "Image", "&Help"}));
  QVERIFY(f->Action(cmd::kAdjustImage)->text().endsWith(QStringLiteral("\tCtrl+T")));
  QVERIFY(f->Action(cmd::kAdjustImage)->shortcuts().isEmpty());
  QVERIFY(f->Action(cmd::kZoomIn)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+="))));
  QVERIFY(f->Action(cmd::kZoomIn)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl++"))));
  QCOMPARE(f->ToolBar()->windowTitle(), QStringLiteral("Image Quick Access Icons"));
  QCOMPARE(f->Action(cmd::kCrop)->statusTip(),
           QStringLiteral("The image can only be cropped when viewed as the original image"));
  QCOMPARE(f->Action(cmd::kCrop)->toolTip(), QStringLiteral("Crop Original Image"));
  // Wide enough for any pointer readout ("x: -176 y: 108 RGB: (200, 200, 20" was cut).
  QVERIFY(f->StatusPane(1)->width() >= 210);
  // The sample is the widest form the readout takes here, with a negative x and three-digit
  // channels, padded with the same spaces as the " x: 5 y: 6 " and " RGB: (200, 200, 200)" checked
  // later.
  QVERIFY(f->StatusPane(1)->width() >
          f->StatusPane(1)->fontMetrics().horizontalAdvance(QStringLiteral(" x: -176 y: 108  RGB: (200, 200, 200)")));
}

void TestEditorFrame::startWithoutHandOverShowsBlankCanvas() {
  // A photo on the command line is ignored: only the hand-over names the image.
  const std::string photo = Photo("cmdline.jpg", 64, 48);
  // The photo is given only as a command-line argument, and the empty first argument gives no
  // hand-over photo, so the editor starts blank.
  EditorRun run("", 840, 640, 0, {QStringLiteral("morvik"), QString::fromStdString(photo)});
  QVERIFY(run.started);
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Blank);
  QVERIFY(run.doc().CurrentImagePath().empty());
  // With no image, exactly these nine commands are enabled. The loop fails for any other action
  // found enabled, so a command meant to work without a photo must be added to this set.
  const std::set<int> expected = {cmd::kOpen,          cmd::kSave,           cmd::kPrintSetup, cmd::kExit,
                                  cmd::kEncodeMessage, cmd::kLaunchEditApp, cmd::kAbout,      cmd::kMenuBar,
                                  cmd::kStatusBar};
  for (const auto& [id, action] : run.frame()->Actions()) {
    QVERIFY2(action->isEnabled() == (expected.count(id) != 0), qPrintable(action->text()));
  }
  // The canvas is the grey ground.
  uint32_t colour = 0;
  // GetPixelRGBA takes x, then the image, then y. Only the low 24 bits are compared, which leaves
  // the fourth byte out.
  QVERIFY(engine::GetPixelRGBA(10, run.doc().Images().Canvas(), 10, colour));
  QCOMPARE(colour & 0xffffffu, engine::MakeRgbquad(200, 200, 200) & 0xffffffu);
  // A disabled command does not run from its key.
  QTest::keyClick(run.frame(), Qt::Key_D, Qt::ControlModifier);
  QVERIFY(m_messages.texts.empty());
}

// The first start consumes the hand-over: afterwards the stored settings hold no filename and a
// messageBox of 0.
void TestEditorFrame::handOverOpensThePhotoOnce() {
  const std::string photo = Photo("handover.jpg", 120, 80);
  {
    EditorRun run(photo);
    QVERIFY(run.started);
    QCOMPARE(run.doc().CurrentImagePath(), photo);
    QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Original);
    QCOMPARE(run.doc().Images().File().GetWidth(), 120);
    QVERIFY(run.Enabled(cmd::kSaveAs) && run.Enabled(cmd::kSideBySide) && !run.Enabled(cmd::kOriginalImage));
    QVERIFY(!run.Enabled(cmd::kUndo) && !run.Enabled(cmd::kCrop) && !run.Enabled(cmd::kManualView));
    const settings::ProgramSettings stored = StoredSettings();
    QVERIFY(stored.filename.empty());
    QCOMPARE(stored.messageBox, 0);
  }
  // The second start finds no hand-over.
  settings::Settings() = StoredSettings();
  auto app = std::make_unique<CMorvikApp>(QStringList{QStringLiteral("morvik")});
  app->SetBrowserServerName(QStringLiteral("TandrelClass-test-none"));
  int code = -1;
  QVERIFY(app->InitInstance(&code));
  QVERIFY(app->MainFrame()->Document().CurrentImagePath().empty());
  QCOMPARE(app->MainFrame()->Document().Layout().Mode(), DisplayMode::Blank);
}

// A zero-interval timer fires on every pass of the event loop while the editor starts; it closes
// any modal dialog and notes it. For a photo carrying no message, no dialog may appear even when
// the editor starts with 1 as the fourth argument, and Get Photo Message stays disabled.
void TestEditorFrame::messageBoxWithoutMessageOpensNoDialog() {
  const std::string photo = Photo("plain.jpg", 50, 40);
  bool dialogSeen = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&dialogSeen] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogSeen = true;
      modal->close();
    }
  });
  guard.start(0);
  EditorRun run(photo, 840, 640, 1);
  guard.stop();
  QVERIFY(run.started);
  QVERIFY(!dialogSeen);
  QVERIFY(!run.Enabled(cmd::kGetPhotoMessage));
}

// The plain JPEG's bytes become the prefix of an encoded message, "meet at noon". Started with the
// same fourth argument 1, the editor opens the "Photo Message" dialog at start-up and enables Get
// Photo Message.
void TestEditorFrame::messageBoxWithMessageOpensGetPhotoMessage() {
  const std::string plain = Photo("carrier-plain.jpg", 80, 60);
  std::ifstream in(plain, std::ios::binary);
  testenc::MessageRecipe recipe;
  recipe.prefix.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  recipe.text = "meet at noon";
  const std::string photo = m_temp.Path() + "/carrier.jpg";
  QVERIFY(testenc::WriteFile(photo, testenc::Encode(recipe).bytes));
  QString title;
  OnNextModal([&title](QWidget* modal) {
    // The watcher can call back without a dialog, so the callback checks before using it.
    if (modal == nullptr) return;
    title = modal->windowTitle();
    modal->close();
  });
  EditorRun run(photo, 840, 640, 1);
  QCOMPARE(title, QStringLiteral("Photo Message"));
  QVERIFY(run.Enabled(cmd::kGetPhotoMessage));
  QCOMPARE(run.doc().CurrentImagePath(), photo);
}

void TestEditorFrame::firstRunStoresTheMarker() {
  // Each test program has its own scratch registry; earlier starts already ran once.
  const auto marker = CEditorProfile::GetString("Quenlow", "Morvik");
  QVERIFY(marker.has_value());
  QCOMPARE(*marker, std::string("FirstTime"));
  QVERIFY(CEditorProfile::GetBinary("Frame", "Geometry").has_value());
  // The About box keeps its place.
  EditorRun run("");
  OnNextModal([](QWidget* modal) {
    QCOMPARE(modal->windowTitle(), QStringLiteral("About Morvik"));
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  });
  run.Run(cmd::kAbout);
  // After OK, the About box's position is found under the key for resizable dialog positions.
  QVERIFY(CEditorProfile::GetBinary("CMorvikApp-resizable-dialog-positions", "CAboutDlg-Saved-Position").has_value());
}

// A PDF of more than 1000 bytes is taken to mean the processed picture was written, not just an
// empty page.
void TestEditorFrame::printsTheProcessedPicture() {
  const std::string photo = Photo("print.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  run.Run(cmd::kAutoImage);
  QVERIFY(run.doc().Images().ViewProcessed().IsValid());
  const QString pdf = QString::fromStdString(m_temp.Path() + "/print.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  run.view()->Print(&printer);
  QVERIFY(QFileInfo(pdf).size() > 1000);
}

namespace {
// Wraps the CImage's bytes as 24-bit BGR rows with its stride. copy() then gives the QImage its
// own pixels, so it stays valid when the CImage later changes or is destroyed.
QImage AsQImage(const imagekit::CImage& image) {
  return QImage(image.Bits(), image.GetWidth(), image.GetHeight(), static_cast<qsizetype>(image.Stride()),
                QImage::Format_BGR888)
      .copy();
}
}  // namespace

// After Auto Image, Original Image and a turn the page holds the turned original the view
// shows, not the enhanced copy composed before.
void TestEditorFrame::printsWhatTheViewShowsNow() {
  const std::string photo = Photo("print-now.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  run.Run(cmd::kAutoImage);
  QCOMPARE(run.view()->PrintedPicture(), AsQImage(run.doc().Images().ViewProcessed()));
  const QImage enhanced = run.view()->PrintedPicture();
  run.Run(cmd::kOriginalImage);
  QCOMPARE(run.view()->PrintedPicture(), AsQImage(run.doc().Images().ViewOriginal()));
  QVERIFY(run.view()->PrintedPicture() != enhanced);
  run.Run(cmd::kRotateClockwise);
  const QImage turned = run.view()->PrintedPicture();
  QCOMPARE(turned, AsQImage(run.doc().Images().ViewOriginal()));
  // Turning the 300 x 200 photo makes it 200 x 300, taller than it is wide.
  QVERIFY(turned.height() > turned.width());
  // The page drawn is that picture, fitted and centred.
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    const QRect target = CMorvikView::FitToPage(turned.size(), page.rect());
    painter.drawImage(target, turned);
  }
  QVERIFY(page.pixelColor(5, 150) == QColor(Qt::white));  // the margin beside a portrait picture
  QVERIFY(page.pixelColor(200, 150) != QColor(Qt::white));
  const QString pdf = QString::fromStdString(m_temp.Path() + "/print-now.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  run.view()->Print(&printer);
  QVERIFY(QFileInfo(pdf).size() > 1000);
  // Without an image nothing is printed.
  EditorRun blank("");
  QVERIFY(blank.view()->PrintedPicture().isNull());
}

void TestEditorFrame::printFitsThePage_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QRect>("page");
  QTest::addColumn<QRect>("expected");
  // For 300 x 200 onto 600 x 800, the smaller scale is min(600/300, 800/200) = 2. That gives 600 x
  // 400, centred at y (800 - 400) / 2 = 200.
  QTest::newRow("landscape on portrait") << QSize(300, 200) << QRect(0, 0, 600, 800) << QRect(0, 200, 600, 400);
  QTest::newRow("portrait on landscape") << QSize(200, 300) << QRect(0, 0, 800, 600) << QRect(200, 0, 400, 600);
  // Small pictures are enlarged as well: 10 x 10 onto 100 x 50 scales by 5 to 50 x 50, at x (100 -
  // 50) / 2 = 25.
  QTest::newRow("small picture grows") << QSize(10, 10) << QRect(0, 0, 100, 50) << QRect(25, 0, 50, 50);
  // The page's own offset is added: 400 x 100 at scale 0.5 is 200 x 50, placed at y 20 + (200 -
  // 50) / 2 = 95.
  QTest::newRow("page with an offset") << QSize(400, 100) << QRect(10, 20, 200, 200) << QRect(10, 95, 200, 50);
  // 6000 x 4000 onto 4800 x 6000 scales by 0.8 to 4800 x 3200, centred at y (6000 - 3200) / 2 =
  // 1400.
  QTest::newRow("huge picture shrinks") << QSize(6000, 4000) << QRect(0, 0, 4800, 6000)
                                        << QRect(0, 1400, 4800, 3200);
  // An empty picture or an empty page gives an empty QRect.
  QTest::newRow("empty picture") << QSize(0, 10) << QRect(0, 0, 100, 100) << QRect();
  QTest::newRow("empty page") << QSize(10, 10) << QRect(0, 0, 0, 100) << QRect();
}

void TestEditorFrame::printFitsThePage() {
  QFETCH(QSize, picture);
  QFETCH(QRect, page);
  QFETCH(QRect, expected);
  const QRect fitted = CMorvikView::FitToPage(picture, page);
  QCOMPARE(fitted, expected);
  // Containment is checked only for a non-empty result.
  if (!fitted.isEmpty()) QVERIFY(page.contains(fitted));
}

namespace {
// Replaces the desktop services during a test. It records each URL and each program with its
// arguments, and reports success without starting anything.
class RecordingDesktop final : public desktop::DesktopServices {
 public:
  bool OpenUrl(const QUrl& url) override {
    urls << url;
    return true;
  }
  bool StartDetached(const QString& program, const QStringList& arguments, const QProcessEnvironment&) override {
    programs << program;
    args << arguments;
    return true;
  }
  QList<QUrl> urls;
  QStringList programs;
  QList<QStringList> args;
};
}  // namespace

void TestEditorFrame::launchAndEncodeGoThroughTheDesktop() {
  // A name a shell would split or run: it must arrive as one argument.
  const std::string photo = Photo("a b;$(x).jpg", 40, 30);
  EditorRun run(photo, 400, 300);
  RecordingDesktop recorder;
  // SetDesktopServices returns the services installed before. They are put back before any check,
  // so a failing check cannot leave the local recorder installed after it goes out of scope.
  desktop::DesktopServices* previous = desktop::SetDesktopServices(&recorder);
  settings::Settings().paintProgram = "kolourpaint";
  run.Run(cmd::kLaunchEditApp);
  run.Run(cmd::kEncodeMessage);
  desktop::SetDesktopServices(previous);
  QCOMPARE(recorder.programs, QStringList{QStringLiteral("kolourpaint")});
  // The whole path, with its space, semicolon and $( ), must arrive as a single list element.
  QCOMPARE(recorder.args.value(0), QStringList{QString::fromStdString(photo)});
  QCOMPARE(recorder.urls.size(), 1);
  // Encode Message opens exactly one URL on the program's web host.
  QCOMPARE(recorder.urls[0].host(), QStringLiteral("www.tandrel.example"));
}

// With nothing on the PATH and the real desktop services, both helper commands say what
// is missing instead of failing in silence.
void TestEditorFrame::missingHelperProgramsAreNamed() {
  EditorRun run(Photo("helper.jpg", 40, 30), 400, 300);
  settings::Settings().paintProgram = "pinta";
  const QByteArray path = qgetenv("PATH");
  // PATH is emptied so that neither the paint program nor the opener can be found. It is restored
  // before the checks so a failing check cannot leave it empty.
  qputenv("PATH", "");
  m_messages.boxes.clear();
  run.Run(cmd::kLaunchEditApp);
  run.Run(cmd::kEncodeMessage);
  qputenv("PATH", path);
  QCOMPARE(m_messages.boxes.size(), std::size_t{2});
  // One entry per box, in the order raised: the caption, then the parts the text must name. The
  // first box names the program and its setting; the second names the URL and the opener.
  const struct {
    const char* caption;
    QStringList named;
  } expected[] = {{"Launch Image Editing Application", {"\"pinta\"", "PaintProgram"}},
                  {"Encode Message", {"https://www.tandrel.example/encode", "xdg-open"}}};
  for (std::size_t i = 0; i < 2; ++i) {
    QCOMPARE(m_messages.boxes[i].caption, std::string(expected[i].caption));
    const QString text = QString::fromStdString(m_messages.boxes[i].text);
    for (const QString& part : expected[i].named) QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(m_messages.boxes[i].icon, tandrel::MessageIcon::Warning);
  }
}

void TestEditorFrame::browserShownWhenTheEditorEnds() {
  desktop::CTandrelClassServer server;
  // A fresh UUID makes a server name that no other listener shares.
  const QString name = QStringLiteral("TandrelClass-test-") + QUuid::createUuid().toString(QUuid::Id128);
  QVERIFY(server.Listen(name));
  QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);
  {
    // This hand-over names no photo. The app exists only inside this block, and the spy is read
    // after the block has ended it.
    WriteHandOver("", 0);
    CMorvikApp app({QStringLiteral("morvik")});
    app.SetBrowserServerName(name);
    int code = -1;
    QVERIFY(app.InitInstance(&code));
  }
  // wait returns true only for a signal that arrives while it waits; the count covers a request
  // delivered before wait began.
  QVERIFY(shown.wait(2000) || shown.count() == 1);
  // Without a browser nothing goes wrong.
  {
    CMorvikApp app({QStringLiteral("morvik")});
    // A name nobody listens on: start-up still succeeds and the app ends without a browser to
    // show.
    app.SetBrowserServerName(QStringLiteral("TandrelClass-test-nobody"));
    int code = -1;
    QVERIFY(app.InitInstance(&code));
  }
}

// Two browsers on one display: the first holds the display's name. The editor shows the
// browser whose address it was given, and falls back to the display's without one.
void TestEditorFrame::theBrowserThatStartedTheEditorIsShown() {
  // The first server takes the display's name through ListenAsBrowser. The second cannot take that
  // name, so it listens under the browser socket name plus "-second".
  desktop::CTandrelClassServer first;
  QVERIFY(first.ListenAsBrowser());
  desktop::CTandrelClassServer second;
  QVERIFY(!second.Listen(desktop::TandrelClassName()));
  QVERIFY(second.Listen(desktop::BrowserSocketName() + QStringLiteral("-second")));
  QSignalSpy firstShown(&first, &desktop::CTandrelClassServer::showMaximizedRequested);
  QSignalSpy secondShown(&second, &desktop::CTandrelClassServer::showMaximizedRequested);
  WriteHandOver("", 0);
  {
    // The variable names the second server. Constructing the app already removes it from the
    // environment, so programs the editor starts do not inherit it.
    qputenv(desktop::kBrowserSocketVariable, second.ServerName().toUtf8());
    CMorvikApp app({QStringLiteral("morvik")});
    // Programs the editor starts are not handed the address.
    QVERIFY(!qEnvironmentVariableIsSet(desktop::kBrowserSocketVariable));
    int code = -1;
    QVERIFY(app.InitInstance(&code));
  }
  // QTRY_COMPARE keeps the event loop running until the count matches or its timeout passes.
  QTRY_COMPARE(secondShown.count(), 1);
  QCOMPARE(firstShown.count(), 0);
  {
    // Without the variable, the request goes to the server holding the display's name.
    CMorvikApp app({QStringLiteral("morvik")});
    int code = -1;
    QVERIFY(app.InitInstance(&code));
  }
  QTRY_COMPARE(firstShown.count(), 1);
  QCOMPARE(secondShown.count(), 1);
}

void TestEditorFrame::photoFittedIntoClient_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("shownWidth");
  QTest::addColumn<int>("shownHeight");
  QTest::addColumn<int>("percentage");
  // 4000 x 3000 divided by 5 is 800 x 600, which fits 840 x 640 and is centred at (20, 20). 300 x
  // 200 stays at full size, centred at (270, 220).
  QTest::newRow("4000 x 3000 shrunk by 5") << 4000 << 3000 << 800 << 600 << 4;
  QTest::newRow("300 x 200 never enlarged") << 300 << 200 << 300 << 200 << 100;
}

void TestEditorFrame::photoFittedIntoClient() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, shownWidth);
  QFETCH(int, shownHeight);
  QFETCH(int, percentage);
  const std::string photo = Photo(width == 4000 ? "big.jpg" : "small.jpg", width, height);
  EditorRun run(photo, 840, 640);
  QCOMPARE(run.view()->ClientSize(), QSize(840, 640));
  QCOMPARE(run.doc().Layout().ShownWidth(), shownWidth);
  QCOMPARE(run.doc().Layout().ShownHeight(), shownHeight);
  QCOMPARE(run.doc().Layout().ImageOffset().x, (840 - shownWidth) / 2);
  QCOMPARE(run.doc().Layout().ImageOffset().y, (640 - shownHeight) / 2);
  QCOMPARE(run.doc().Layout().Percentage(), percentage);
  // The title is the full path, then the percentage, then the program name.
  QCOMPARE(run.frame()->windowTitle(), QString::fromStdString(photo) + QStringLiteral(" - %1 % - Morvik").arg(percentage));
  // No scroll bars for a picture that fits.
  QCOMPARE(run.view()->horizontalScrollBar()->maximum(), 0);
  QCOMPARE(run.view()->verticalScrollBar()->maximum(), 0);
}

void TestEditorFrame::zoomLimits() {
  const std::string photo = Photo("zoom.jpg", 400, 300);
  EditorRun run(photo, 600, 500);
  // After 20 Zoom In steps the factor is still below 3.0 and the command is still on. The 21st
  // step lands exactly on 3.0 and turns the command off.
  for (int step = 1; step <= 21; ++step) {
    QVERIFY(run.Enabled(cmd::kZoomIn));
    run.Run(cmd::kZoomIn);
    if (step == 20) {
      QVERIFY(run.doc().Layout().ZoomFactor() < 3.0f);
      QVERIFY(run.Enabled(cmd::kZoomIn));
    }
  }
  QCOMPARE(run.doc().Layout().ZoomFactor(), 3.0f);
  QVERIFY(!run.Enabled(cmd::kZoomIn));
  // The canvas is painted three times its size; the range leaves out the margins.
  QScrollBar* h = run.view()->horizontalScrollBar();
  QScrollBar* v = run.view()->verticalScrollBar();
  QCOMPARE(h->maximum() + h->pageStep(), run.doc().Images().Canvas().GetWidth() * 3 - 20);
  QCOMPARE(v->maximum() + v->pageStep(), run.doc().Images().Canvas().GetHeight() * 3 - 10);
  run.view()->viewport()->repaint();

  // The photo is reloaded directly through the document, which returns the zoom to 1.0. ApplyFlags
  // is called by hand to bring the actions' enabled states up to date.
  run.doc().LoadImageFile(photo);
  run.frame()->ApplyFlags();
  QCOMPARE(run.doc().Layout().ZoomFactor(), 1.0f);
  // Zoom Out stays enabled for the first seven steps and turns off after the eighth, at 0.2.
  for (int step = 1; step <= 8; ++step) {
    QVERIFY(run.Enabled(cmd::kZoomOut));
    run.Run(cmd::kZoomOut);
    QCOMPARE(run.Enabled(cmd::kZoomOut), step < 8);
  }
  QCOMPARE(run.doc().Layout().ZoomFactor(), 0.2f);
  // Below 1.0 the canvas is reduced into the middle of a grey window-sized picture.
  const QImage shown = run.view()->viewport()->grab().toImage();
  // The corner shows the grey ground, while the centre of the 600 x 500 view holds the reduced
  // canvas.
  QCOMPARE(shown.pixelColor(5, 5), QColor(200, 200, 200));
  QVERIFY(shown.pixelColor(300, 250) != QColor(200, 200, 200));
}

void TestEditorFrame::selectionOnlyOnOriginalAtZoomOne_data() {
  QTest::addColumn<int>("before");  // a command run before drawing, 0 none
  QTest::addColumn<bool>("selects");
  QTest::newRow("original at 1.0") << 0 << true;
  QTest::newRow("adjusted") << int(cmd::kAutoImage) << false;
  QTest::newRow("zoom 1.1") << int(cmd::kZoomIn) << false;
}

// The 300 x 200 photo is shown 1:1 at (270, 220)..(570, 420), so a drag from (300, 250) to (400,
// 320) lies inside it. Only the original at zoom 1.0 takes a selection: after Auto Image or one
// Zoom In, the same drag leaves Crop and Red Eye off.
void TestEditorFrame::selectionOnlyOnOriginalAtZoomOne() {
  QFETCH(int, before);
  QFETCH(bool, selects);
  const std::string photo = Photo("select.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  if (before != 0) run.Run(before);
  QWidget* vp = run.view()->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(300, 250));
  QTest::mouseMove(vp, QPoint(350, 300));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(400, 320));
  vp->repaint();
  QCOMPARE(run.Enabled(cmd::kCrop), selects);
  QCOMPARE(run.Enabled(cmd::kRedEye), selects);
  if (!selects) return;
  // CanvasRect holds left, top, right and bottom; here these are the press and release points.
  QCOMPARE(run.view()->LastDrawnSelection(), (CanvasRect{300, 250, 400, 320}));
  // The yellow outline is drawn into the canvas.
  uint32_t colour = 0;
  // The point (350, 250) lies on the selection's top edge.
  QVERIFY(engine::GetPixelRGBA(350, run.doc().Images().Canvas(), 250, colour));
  QCOMPARE(colour & 0xffffffu, engine::MakeRgbquad(255, 255, 0) & 0xffffffu);
  // Any redisplay that drops the selection disables the two commands.
  run.Run(cmd::kAutoImage);
  run.Run(cmd::kOriginalImage);
  QVERIFY(!run.Enabled(cmd::kCrop));
}

void TestEditorFrame::selectionAgainAfterZoomingOutAndBackIn_data() {
  QTest::addColumn<int>("first");  // the command run `times` times, then the other one as often
  QTest::addColumn<int>("times");
  QTest::newRow("fully out and back in") << int(cmd::kZoomOut) << 8;
  QTest::newRow("fully in and back out") << int(cmd::kZoomIn) << 21;
  QTest::newRow("three in and out") << int(cmd::kZoomIn) << 3;
}

// Zooming the same number of steps out and back, or in and back, must land exactly on 1.0, shown
// as 100 % in the title. Only then does a drag select again and turn Crop and Red Eye on.
void TestEditorFrame::selectionAgainAfterZoomingOutAndBackIn() {
  QFETCH(int, first);
  QFETCH(int, times);
  const std::string photo = Photo("select.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  const int back = first == cmd::kZoomIn ? cmd::kZoomOut : cmd::kZoomIn;
  for (int i = 0; i < times; ++i) run.Run(first);
  QVERIFY(!run.Enabled(cmd::kCrop));
  for (int i = 0; i < times; ++i) run.Run(back);
  QCOMPARE(run.doc().Layout().ZoomFactor(), 1.0f);
  QVERIFY(run.frame()->windowTitle().contains(QStringLiteral(" - 100 % - ")));
  QWidget* vp = run.view()->viewport();
  vp->repaint();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(300, 250));
  QTest::mouseMove(vp, QPoint(350, 300));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(400, 320));
  vp->repaint();
  QVERIFY(run.Enabled(cmd::kCrop));
  QVERIFY(run.Enabled(cmd::kRedEye));
}

// The drag runs from the bottom right to a point above and left of the picture's corner. The
// selection is put in order and clamped to (270, 220)..(400, 300). Red Eye uses it and leaves no
// selection, so Crop goes off. The second drag selects the same area, and Crop cuts 400 - 270 =
// 130 by 300 - 220 = 80.
void TestEditorFrame::cropAndRedEyeUseTheClampedSelection() {
  const std::string photo = Photo("crop.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  // Shown 1:1 at (270, 220); dragged beyond the top-left corner.
  QWidget* vp = run.view()->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(250, 200));
  vp->repaint();
  QCOMPARE(run.view()->SelectionRect(), (CanvasRect{270, 220, 400, 300}));
  QVERIFY(run.Enabled(cmd::kRedEye));
  run.Run(cmd::kRedEye);
  QVERIFY(run.doc().Flags().changedSinceSave);
  QVERIFY(run.Enabled(cmd::kResetImage));
  QVERIFY(!run.Enabled(cmd::kCrop));

  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(250, 200));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(400, 300));
  vp->repaint();
  run.Run(cmd::kCrop);
  QCOMPARE(run.doc().Images().File().GetWidth(), 130);
  QCOMPARE(run.doc().Images().File().GetHeight(), 80);
  QVERIFY(!run.Enabled(cmd::kCrop) && !run.Enabled(cmd::kUndo) && run.Enabled(cmd::kResetImage));
}

void TestEditorFrame::selectionMovesAndResizes() {
  const std::string photo = Photo("select.jpg", 300, 200);
  EditorRun run(photo, 840, 640);
  QWidget* vp = run.view()->viewport();
  const auto drag = [vp](QPoint from, QPoint to) {
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    vp->repaint();
  };
  // The first drag draws a selection; later drags act on it according to where they start.
  drag({300, 250}, {360, 300});
  QCOMPARE(run.view()->SelectionRect(), (CanvasRect{300, 250, 360, 300}));
  // From (330, 270) to (340, 280), every edge shifts by 10.
  drag({330, 270}, {340, 280});  // inside: moved
  QCOMPARE(run.view()->SelectionRect(), (CanvasRect{310, 260, 370, 310}));
  drag({370, 310}, {400, 330});  // the bottom-right handle: resized
  QCOMPARE(run.view()->SelectionRect(), (CanvasRect{310, 260, 400, 330}));
  // Clamped to the picture's far corner: 270 + 300 = 570 and 220 + 200 = 420.
  drag({400, 330}, {600, 500});  // beyond the image: clamped to it
  QCOMPARE(run.view()->SelectionRect(), (CanvasRect{310, 260, 570, 420}));
  QVERIFY(run.Enabled(cmd::kCrop));
  // A press on the selection that changes nothing empties it and takes Crop away.
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(350, 300));
  vp->repaint();
  QCOMPARE(run.view()->SelectionRect(), CanvasRect{});
  QVERIFY(!run.Enabled(cmd::kCrop));
}

// Margins and the gap are 20, so in a 1000-wide client each area is (1000 - 3 x 20) / 2 = 470
// wide: left 20..490, right 510..980. At 800 wide each area is 370, so the right one starts at 20
// + 370 + 20 = 410.
void TestEditorFrame::sideBySideAreas() {
  const std::string photo = Photo("big.jpg", 4000, 3000);
  EditorRun run(photo, 1000, 640);
  const LayoutRects rects = ComputeLayoutRects(1000, 640);
  QCOMPARE(rects.left.left, 20);
  QCOMPARE(rects.left.right, 490);
  QCOMPARE(rects.right.left, 510);
  QCOMPARE(rects.right.right, 980);
  run.Run(cmd::kSideBySide);
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::SideBySide);
  QVERIFY(!run.Enabled(cmd::kSideBySide) && run.Enabled(cmd::kOriginalImage) && run.Enabled(cmd::kAutoImage));
  QCOMPARE(run.doc().Layout().LeftPicture().x, 20);
  QCOMPARE(run.doc().Layout().RightPicture().x, 510);
  QCOMPARE(run.doc().Layout().ShownWidth(), 470);
  // The gap between the two areas stays grey.
  uint32_t colour = 0;
  // x 500 is the middle of the gap 490..510.
  QVERIFY(engine::GetPixelRGBA(500, run.doc().Images().Canvas(), 320, colour));
  QCOMPARE(colour & 0xffffffu, engine::MakeRgbquad(200, 200, 200) & 0xffffffu);
  QVERIFY(run.frame()->windowTitle().endsWith(QStringLiteral(" - Morvik")));
  // A new window size is taken up by the next paint.
  run.view()->setFixedSize(800, 640);
  QApplication::processEvents();
  run.view()->viewport()->repaint();
  QCOMPARE(run.doc().Layout().ClientWidth(), 800);
  QCOMPARE(run.doc().Layout().RightPicture().x, 410);
}

// A screen reader hears the window's title: the photo and its zoom, not just "Morvik".
void TestEditorFrame::accessibleNameFollowsTheTitle() {
  // Each case starts its own run, which ends with its loop pass; a photo is written only for the
  // named case.
  struct Case {
    const char* photo;
    QString title;
  } const cases[] = {{"", QStringLiteral("Untitled - Morvik")},
                     {"spoken.jpg", QString::fromStdString(m_temp.Path()) + QStringLiteral("/spoken.jpg - 100 % - Morvik")}};
  for (const Case& c : cases) {
    EditorRun run(*c.photo ? Photo(c.photo, 100, 50) : std::string(), 400, 300);
    QCOMPARE(run.frame()->windowTitle(), c.title);
    QCOMPARE(QAccessible::queryAccessibleInterface(run.frame())->text(QAccessible::Name), c.title);
  }
}

// A hidden menu bar comes back by its key (Ctrl+M is Get Photo Message's) or from the
// tool bar's context menu, which offers it beside the tool bar's own entry.
void TestEditorFrame::hiddenMenuBarComesBack() {
  EditorRun run("");
  CMainFrame* f = run.frame();
  QAction* toggle = f->Action(cmd::kMenuBar);
  QCOMPARE(toggle->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
  toggle->trigger();
  QVERIFY(f->menuBar()->isHidden());
  QTest::keyClick(f, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(!f->menuBar()->isHidden());
  QVERIFY(toggle->isChecked());
  toggle->trigger();
  // createPopupMenu hands the new menu to the caller, hence the unique_ptr.
  std::unique_ptr<QMenu> barMenu(f->createPopupMenu());
  const QList<QAction*> entries = barMenu->actions();
  // There are just two entries: the menu-bar toggle itself first, then the tool bar's own entry.
  QCOMPARE(entries.size(), 2);
  QCOMPARE(entries[0], toggle);
  QCOMPARE(entries[1]->text(), QStringLiteral("Image Quick Access Icons"));
  entries[0]->trigger();
  QVERIFY(!f->menuBar()->isHidden());
}

// With Deutsch set, the title shows the photo's folder rather than its full path. English is
// restored and written back to the browser's stored settings so later starts do not inherit the
// language.
void TestEditorFrame::titleShowsTheFolderInOtherLanguages() {
  const std::string photo = Photo("title.jpg", 100, 50);
  settings::Settings().language = "Deutsch";
  EditorRun run(photo, 400, 300);
  settings::Settings().language = "English";
  settings::CLoadSaveReg(settings::Program::Browser).Save();
  QCOMPARE(run.frame()->windowTitle(), QString::fromStdString(m_temp.Path()) + QStringLiteral(" - 100 % - Morvik"));
}

// The run on exit.jpg stays open while a second run on the same file checks that Exit closes at
// once when nothing has changed.
void TestEditorFrame::exitAsksAfterRotation() {
  const std::string photo = Photo("exit.jpg", 60, 40);
  EditorRun run(photo, 400, 300);
  // Without a change Exit closes at once.
  {
    EditorRun quiet(photo, 400, 300);
    bool asked = false;
    OnNextModal([&asked](QWidget* modal) {
      if (modal != nullptr) {
        asked = true;
        modal->close();
      }
    });
    quiet.Run(cmd::kExit);
    QApplication::processEvents();  // the watcher runs, finding no dialog
    QVERIFY(!asked);
    QVERIFY(!quiet.frame()->isVisible());
  }
  // Turning 60 x 40 makes the image 40 wide and marks it as changed, so Exit now asks. Button 2
  // keeps the window open; button 1, Continue to Exit, closes it without writing, and the file is
  // still 60 wide.
  run.Run(cmd::kRotateClockwise);
  QVERIFY(run.frame()->ChangedSinceSave());
  QString title, text;
  OnNextModal([&](QWidget* modal) {
    QVERIFY(modal != nullptr);
    title = modal->windowTitle();
    if (auto* label = modal->findChild<QLabel*>()) text = label->text();
    QCOMPARE(modal->findChild<QPushButton*>(QStringLiteral("1002"))->text(), QStringLiteral("Save and Exit"));
    QCOMPARE(modal->findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("Continue to Exit"));
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  run.Run(cmd::kExit);
  QCOMPARE(title, QStringLiteral("Exit Morvik"));
  QCOMPARE(text, QStringLiteral("Changes to Image Not Saved"));
  QVERIFY(run.frame()->isVisible());
  QCOMPARE(run.doc().Images().File().GetWidth(), 40);  // still turned, nothing saved

  OnNextModal([](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  });
  run.Run(cmd::kExit);
  QVERIFY(!run.frame()->isVisible());
  imagekit::CImage onDisk;
  QVERIFY(onDisk.Load(photo, 3));
  QCOMPARE(onDisk.GetWidth(), 60);
}

void TestEditorFrame::closeBoxAsksAndACancelledSaveStays_data() {
  QTest::addColumn<int>("command");
  QTest::newRow("Rotate Clockwise") << int(cmd::kRotateClockwise);
  QTest::newRow("Auto Contrast") << int(cmd::kAutoContrast);
  QTest::newRow("Auto Colour") << int(cmd::kAutoColour);
  QTest::newRow("Auto Levels") << int(cmd::kAutoLevels);
}

// Every change is asked about, by the close box too; Enter means Save and Exit; Cancel in
// the JPEG quality question returns to the editor with the file untouched.
void TestEditorFrame::closeBoxAsksAndACancelledSaveStays() {
  QFETCH(int, command);
  TempFolder folder;
  const std::string photo = folder.Path() + "/close.jpg";
  QVERIFY(WritePhoto(photo, 60, 40));
  const auto sizeOnDisk = std::filesystem::file_size(photo);
  EditorRun run(photo, 400, 300);
  QVERIFY(run.Enabled(command));
  run.Run(command);
  QVERIFY(run.frame()->ChangedSinceSave());
  // Both flags start at the values the final check rejects, so a callback that never ran fails the
  // test.
  struct Seen {
    QString exitTitle, qualityTitle;
    bool saveIsDefault = false, continueIsDefault = true;
  } seen;
  OnNextModal([&seen](QWidget* modal) {
    QVERIFY(modal != nullptr);
    seen.exitTitle = modal->windowTitle();
    auto* save = modal->findChild<QPushButton*>(QStringLiteral("1002"));
    seen.saveIsDefault = save->isDefault();
    seen.continueIsDefault = modal->findChild<QPushButton*>(QStringLiteral("1"))->isDefault();
    // The quality callback is armed inside the first callback, before Return is sent, so it is in
    // place when Save and Exit opens the JPEG dialog. Cancelling there returns to the editor with
    // the window open, the document still changed and the file size unchanged.
    OnNextModal([&seen](QWidget* quality) {
      QVERIFY(quality != nullptr);
      seen.qualityTitle = quality->objectName();
      QTest::mouseClick(quality->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    QTest::keyClick(modal, Qt::Key_Return);  // the default button: Save and Exit
  });
  run.frame()->close();
  QCOMPARE(seen.exitTitle, QStringLiteral("Exit Morvik"));
  QVERIFY(seen.saveIsDefault && !seen.continueIsDefault);
  QCOMPARE(seen.qualityTitle, QStringLiteral("135"));
  QVERIFY(run.frame()->isVisible());
  QVERIFY(run.frame()->ChangedSinceSave());
  QCOMPARE(std::filesystem::file_size(photo), sizeOnDisk);
  // Cancel in the question itself keeps the window too; Continue to Exit closes it.
  OnNextModal([](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  run.frame()->close();
  QVERIFY(run.frame()->isVisible());
  OnNextModal([](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  });
  run.frame()->close();
  QVERIFY(!run.frame()->isVisible());
  QCOMPARE(std::filesystem::file_size(photo), sizeOnDisk);
}

// Open and Save As start in the photo's folder, never the program's working folder; with
// no photo open (the last one deleted) Open starts in the folder of the last one.
void TestEditorFrame::openAndSaveAsStartInThePhotosFolder() {
  TempFolder folder;
  const std::string photo = folder.Path() + "/only.jpg";
  QVERIFY(WritePhoto(photo, 60, 40));
  // Paths are compared in canonical form, which resolves any links in the temporary folder's path.
  // The working folder must differ from the photo's, or the test could not tell the two apart.
  const QString expected = QFileInfo(QString::fromStdString(folder.Path())).canonicalFilePath();
  QVERIFY(QDir::currentPath() != expected);
  EditorRun run(photo, 400, 300);
  // Runs the command, records the folder and proposed name of the file dialog it opens, and
  // rejects the dialog so that nothing is opened or saved.
  const auto startFolder = [&run](int command) {
    QString seen, name;
    OnNextModal([&seen, &name](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog != nullptr);
      seen = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
      // The proposal, with the dialog's default suffix.
      if (!dialog->selectedFiles().isEmpty()) name = QFileInfo(dialog->selectedFiles().first()).fileName();
      dialog->reject();
    });
    run.Run(command);
    return std::pair{seen, name};
  };
  QCOMPARE(startFolder(cmd::kOpen).first, expected);
  const auto [saveFolder, saveName] = startFolder(cmd::kSaveAs);
  QCOMPARE(saveFolder, expected);
  QCOMPARE(saveName, QStringLiteral("only.jpg"));
  // Deletes only.jpg, the folder's only photo, which leaves no current image; Open must still
  // start in that folder.
  run.Run(cmd::kDeleteImage);
  QVERIFY(run.doc().CurrentImagePath().empty());
  QVERIFY(!QFileInfo::exists(QString::fromStdString(photo)));
  QCOMPARE(startFolder(cmd::kOpen).first, expected);
}

void TestEditorFrame::keysRunNextPreviousAndDelete() {
  TempFolder folder;
  // Three photos give both a next and a previous one. Right moves away from a.jpg and Left comes
  // back. Delete, with the confirmation answered Ok, removes the file and moves to another photo.
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WritePhoto(folder.Path() + "/" + name, 40, 30);
  const std::string first = folder.Path() + "/a.jpg";
  EditorRun run(first, 400, 300);
  QVERIFY(run.Enabled(cmd::kNextImage));
  const std::string start = run.doc().CurrentImagePath();
  QTest::keyClick(run.view(), Qt::Key_Right);
  QVERIFY(run.doc().CurrentImagePath() != start);
  QVERIFY(run.Enabled(cmd::kPreviousImage));
  QTest::keyClick(run.view(), Qt::Key_Left);
  QCOMPARE(run.doc().CurrentImagePath(), start);
  m_messages.answer = tandrel::MessageResult::Ok;
  QTest::keyClick(run.view(), Qt::Key_Delete);
  m_messages.answer = tandrel::MessageResult::Ok;
  QVERIFY(!QFileInfo::exists(QString::fromStdString(start)));
  QVERIFY(run.doc().CurrentImagePath() != start);
  // The pointer readout in the status bar.
  QTest::mouseMove(run.view()->viewport(), QPoint(5, 6));
  QVERIFY(run.frame()->StatusPane(1)->text().startsWith(QStringLiteral(" x: 5 y: 6 ")));
  QVERIFY(run.frame()->StatusPane(1)->text().contains(QStringLiteral(" RGB: (200, 200, 200)")));
}

// Which canvas pixel the pointer is on, as the view paints the canvas at each zoom.
void TestEditorFrame::pointerPixelOnTheCanvas_data() {
  QTest::addColumn<QSize>("canvas");
  QTest::addColumn<float>("zoom");
  QTest::addColumn<QPoint>("scroll");
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QPoint>("pixel");  // (-1, -1): none
  const QSize client(400, 300);
  const QPoint none(-1, -1);
  QTest::newRow("1.0 top left") << client << 1.0f << QPoint() << QPoint(5, 6) << QPoint(5, 6);
  QTest::newRow("1.0 left of the view") << client << 1.0f << QPoint() << QPoint(-1, 6) << none;
  QTest::newRow("1.0 above the view") << client << 1.0f << QPoint() << QPoint(5, -176) << none;
  QTest::newRow("1.0 right of the view") << client << 1.0f << QPoint() << QPoint(400, 6) << none;
  // At 1.0, a 100 x 80 canvas ends before x 150.
  QTest::newRow("1.0 beyond a small canvas") << QSize(100, 80) << 1.0f << QPoint() << QPoint(150, 6) << none;
  // At 2.0 the pointer is halved and rounded down: (41, 61) becomes (20, 30).
  QTest::newRow("2.0 enlarged") << client << 2.0f << QPoint() << QPoint(41, 61) << QPoint(20, 30);
  // Scroll is measured in zoomed pixels: (0 + 100) / 2 = 50 and (0 + 50) / 2 = 25.
  QTest::newRow("2.0 scrolled") << client << 2.0f << QPoint(100, 50) << QPoint(0, 0) << QPoint(50, 25);
  // (420 + 399) / 2 = 409 and (320 + 299) / 2 = 309 both lie past the 400 x 300 canvas.
  QTest::newRow("2.0 past the end") << client << 2.0f << QPoint(420, 320) << QPoint(399, 299) << none;
  // At 0.5 the 400 x 300 canvas shrinks to 200 x 150, centred from (100, 75). The pointer minus
  // that offset is doubled: (299 - 100) x 2 = 398 and (224 - 75) x 2 = 298, while x 99 falls on
  // the grey.
  QTest::newRow("0.5 first pixel") << client << 0.5f << QPoint() << QPoint(100, 75) << QPoint(0, 0);
  QTest::newRow("0.5 last pixel") << client << 0.5f << QPoint() << QPoint(299, 224) << QPoint(398, 298);
  QTest::newRow("0.5 on the grey around") << client << 0.5f << QPoint() << QPoint(99, 75) << none;
  // A 400 x 100 canvas at 0.5 becomes 200 x 50, placed from (100, 125). (150, 130) gives (100,
  // 10), while y 124 lies above the canvas.
  QTest::newRow("0.5 wide canvas") << QSize(400, 100) << 0.5f << QPoint() << QPoint(150, 130) << QPoint(100, 10);
  QTest::newRow("0.5 above a wide canvas") << QSize(400, 100) << 0.5f << QPoint() << QPoint(150, 124) << none;
  QTest::newRow("no canvas") << QSize() << 1.0f << QPoint() << QPoint(5, 6) << none;
}

void TestEditorFrame::pointerPixelOnTheCanvas() {
  QFETCH(QSize, canvas);
  QFETCH(float, zoom);
  QFETCH(QPoint, scroll);
  QFETCH(QPoint, pointer);
  QFETCH(QPoint, pixel);
  QPoint found(-1, -1);
  // found starts at (-1, -1) and must still hold that value when no pixel is hit.
  const bool on = CMorvikView::CanvasPixelAt(pointer, QSize(400, 300), canvas, zoom, scroll, found);
  QCOMPARE(on, pixel != QPoint(-1, -1));
  QCOMPARE(found, pixel);
}

// The readout is never a negative or stale position: it clears when the pointer leaves the
// view or is dragged out of it, and when the document has no image.
void TestEditorFrame::pointerReadoutClearsOffTheCanvas() {
  EditorRun run(Photo("readout.jpg", 100, 50), 400, 300);
  QLabel* pane = run.frame()->StatusPane(1);
  // Builds the move event by hand so the held buttons can be given, which a drag out of the view
  // needs.
  const auto move = [&](QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), run.view()->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(run.view()->viewport(), &event);
  };
  move(QPoint(5, 6), Qt::NoButton);
  QVERIFY(pane->text().startsWith(QStringLiteral(" x: 5 y: 6 ")));
  // A drag that went out of the view past its top left.
  move(QPoint(-176, 108), Qt::LeftButton);
  // "XY,  RGB" is the readout when there is no position.
  QCOMPARE(pane->text(), QStringLiteral("XY,  RGB"));
  move(QPoint(7, 8), Qt::NoButton);
  QVERIFY(pane->text().startsWith(QStringLiteral(" x: 7 y: 8 ")));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(run.view()->viewport(), &leave);
  QCOMPARE(pane->text(), QStringLiteral("XY,  RGB"));
  QVERIFY(run.view()->PointerText().isEmpty());
}

// A handed-over photo that does not decode: its box, then the window of no image.
void TestEditorFrame::unreadableHandOverLeavesNoImage() {
  // Half of a valid JPEG's bytes do not decode. The box names only the file, and afterwards the
  // same nine commands are enabled as for a start with no photo.
  const std::string whole = Photo("whole.jpg", 64, 48);
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = m_temp.Path() + "/cut.jpg";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  m_messages.boxes.clear();
  EditorRun run(cut, 400, 300);
  QVERIFY(run.started);
  using Box = RecordingMessages::Box;
  const std::vector<Box> shown = {{"Cannot read \"cut.jpg\": the file is damaged or is not an image.", "",
                                   tandrel::MessageIcon::None, tandrel::MessageButtons::Ok}};
  QVERIFY(m_messages.boxes == shown);
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Blank);
  QCOMPARE(run.frame()->windowTitle(), QStringLiteral("Untitled - Morvik"));
  const std::set<int> expected = {cmd::kOpen,          cmd::kSave,           cmd::kPrintSetup, cmd::kExit,
                                  cmd::kEncodeMessage, cmd::kLaunchEditApp, cmd::kAbout,      cmd::kMenuBar,
                                  cmd::kStatusBar};
  for (const auto& [id, action] : run.frame()->Actions()) {
    QVERIFY2(action->isEnabled() == (expected.count(id) != 0), qPrintable(action->text()));
  }
}

// Deleting the folder's last photo leaves neither its name in the title nor its readout.
void TestEditorFrame::deletingTheLastPhotoForgetsIt() {
  TempFolder folder;
  const std::string path = folder.Path() + "/last.jpg";
  QVERIFY(WritePhoto(path, 40, 30));
  EditorRun run(path, 400, 300);
  QVERIFY(run.frame()->windowTitle().startsWith(QString::fromStdString(path)));
  QTest::mouseMove(run.view()->viewport(), QPoint(11, 12));
  QVERIFY(run.frame()->StatusPane(1)->text().startsWith(QStringLiteral(" x: 11 y: 12 ")));
  m_messages.answer = tandrel::MessageResult::Ok;
  run.Run(cmd::kDeleteImage);
  QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
  QCOMPARE(run.frame()->windowTitle(), QStringLiteral("Untitled - Morvik"));
  QCOMPARE(run.frame()->StatusPane(1)->text(), QStringLiteral("XY,  RGB"));
  QVERIFY(!run.Enabled(cmd::kDeleteImage) && !run.Enabled(cmd::kRotateClockwise) && run.Enabled(cmd::kOpen));
  // The blank canvas has no readout either.
  QTest::mouseMove(run.view()->viewport(), QPoint(9, 9));
  QCOMPARE(run.frame()->StatusPane(1)->text(), QStringLiteral("XY,  RGB"));
}

// The frame asks before the document removes anything; Cancel leaves file and image.
void TestEditorFrame::deleteAsksFirstAndCancelKeepsTheFile() {
  TempFolder folder;
  const std::string path = folder.Path() + "/kept.jpg";
  QVERIFY(WritePhoto(path, 40, 30));
  EditorRun run(path, 400, 300);
  m_messages.boxes.clear();
  // One box is expected, the confirmation with OK and Cancel. answer goes back to Ok straight away
  // so the second delete here, and later tests, go ahead.
  m_messages.answer = tandrel::MessageResult::Cancel;
  run.Run(cmd::kDeleteImage);
  m_messages.answer = tandrel::MessageResult::Ok;
  using Box = RecordingMessages::Box;
  const std::vector<Box> asked = {
      {"Confirm Delete?", "Morvik", tandrel::MessageIcon::Question, tandrel::MessageButtons::OkCancel}};
  QVERIFY(m_messages.boxes == asked);
  QVERIFY(QFileInfo::exists(QString::fromStdString(path)));
  QCOMPARE(run.doc().CurrentImagePath(), path);
  QVERIFY(run.doc().Images().File().IsValid());
  run.Run(cmd::kDeleteImage);
  QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Blank);
}

// What the document reports comes up as the box it always was: text, caption, icon, button.
void TestEditorFrame::documentProblemsShowTheirBoxes() {
  TempFolder folder;
  const std::string path = folder.Path() + "/shown.jpg";
  QVERIFY(WritePhoto(path, 40, 30));
  EditorRun run(path, 400, 300);
  using Box = RecordingMessages::Box;
  m_messages.boxes.clear();
  // Three calls go straight to the document, each raising one box in order: a save to .gif is
  // refused, then a missing file and a text file each report their problem.
  QVERIFY(!run.doc().DoSave(folder.Path() + "/picture.gif"));
  QVERIFY(run.doc().LoadImageFile(folder.Path() + "/missing.jpg"));
  QVERIFY(!run.doc().OpenImageFile(folder.Path() + "/notes.txt"));
  const std::vector<Box> expected = {
      {"Cannot Save File\n\n\"picture.gif\": Morvik writes JPEG (.jpg, .jpeg), PNG (.png), TIFF (.tif, .tiff) and BMP "
       "(.bmp) files.",
       "Error", tandrel::MessageIcon::Stop, tandrel::MessageButtons::Ok},
      {"File Not Found", "", tandrel::MessageIcon::None, tandrel::MessageButtons::Ok},
      {"Invalid File!", "", tandrel::MessageIcon::None, tandrel::MessageButtons::Ok},
  };
  QVERIFY(m_messages.boxes == expected);
}

// An allocation the engine cannot make comes up as the engine's box, as it always did: the
// AutoImage analysis's first buffer is the gray-reference row.
void TestEditorFrame::engineAllocationFailureShowsItsBox() {
  TempFolder folder;
  const std::string path = folder.Path() + "/memory.jpg";
  QVERIFY(WritePhoto(path, 40, 30));
  EditorRun run(path, 400, 300);
  using Box = RecordingMessages::Box;
  m_messages.boxes.clear();
  engine::FailAllocation(1);
  run.Run(cmd::kAutoImage);
  // Allocation failure is switched off right after the command so later work allocates normally.
  // The failed analysis still leaves the view in Adjusted mode.
  engine::FailAllocation(0);
  const std::vector<Box> expected = {
      {"Malloc imgIn Fail", "ERROR", tandrel::MessageIcon::Stop, tandrel::MessageButtons::Ok}};
  QVERIFY(m_messages.boxes == expected);
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Adjusted);
}

void TestEditorFrame::saveAndExitExitsAfterAFailedSave() {
  TempFolder folder;
  const std::string photo = folder.Path() + "/turn.png";
  QVERIFY(WritePhoto(photo, 60, 40, 4));
  EditorRun run(photo, 400, 300);
  run.Run(cmd::kRotate180);
  // A folder now stands where the photo was: the write cannot replace it.
  QVERIFY(std::filesystem::remove(photo));
  // Button 1002, Save and Exit, reports "Cannot Save File" and still closes the window. The folder
  // standing at the photo's path is left in place.
  QVERIFY(std::filesystem::create_directory(photo));
  m_messages.texts.clear();
  OnNextModal([](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1002")), Qt::LeftButton);
  });
  run.Run(cmd::kExit);
  QVERIFY(std::find(m_messages.texts.begin(), m_messages.texts.end(), "Cannot Save File") != m_messages.texts.end());
  QVERIFY(!run.frame()->isVisible());
  QVERIFY(std::filesystem::is_directory(photo));
}

void TestEditorFrame::resizeWorksOnTheImageInMemory() {
  const std::string photo = Photo("resize.jpg", 200, 100);
  EditorRun run(photo, 840, 640);
  QVERIFY(run.Enabled(cmd::kResize));
  OnNextModal([](QWidget* modal) {
    // The overwrite box starts partly checked. Typing 100 over a width of 200 gives a height of
    // 50, keeping 2:1. Only the image in memory changes; the file on disk stays 200 wide.
    auto* overwrite = modal->findChild<QCheckBox*>(QStringLiteral("1022"));
    QCOMPARE(overwrite->checkState(), Qt::PartiallyChecked);
    auto* width = modal->findChild<QLineEdit*>(QStringLiteral("1017"));
    QCOMPARE(width->text(), QStringLiteral("200"));
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("100"));
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  });
  run.Run(cmd::kResize);
  QCOMPARE(run.doc().Images().File().GetWidth(), 100);
  QCOMPARE(run.doc().Images().File().GetHeight(), 50);
  QVERIFY(run.frame()->ChangedSinceSave());
  imagekit::CImage onDisk;
  QVERIFY(onDisk.Load(photo, 3));
  QCOMPARE(onDisk.GetWidth(), 200);
}

void TestEditorFrame::commandsChangeTheFlags_data() {
  QTest::addColumn<QList<int>>("commands");
  QTest::addColumn<QList<int>>("enabled");
  QTest::addColumn<QList<int>>("disabled");
  using namespace cmd;
  QTest::newRow("Auto Image") << QList<int>{kAutoImage} << QList<int>{kOriginalImage, kSideBySide, kProperties}
                              << QList<int>{kAutoImage, kImageAfterAutoImage, kManualView, kCrop};
  QTest::newRow("Grayscale") << QList<int>{kGrayscale} << QList<int>{kManualView, kUndo, kResetImage}
                             << QList<int>{kCrop, kRedEye};
  QTest::newRow("Grayscale, Undo") << QList<int>{kGrayscale, kUndo}
                                   << QList<int>{kAutoColour, kAutoContrast, kAutoLevels, kResetImage}
                                   << QList<int>{kUndo};
  QTest::newRow("Side by side, Original") << QList<int>{kSideBySide, kOriginalImage}
                                          << QList<int>{kSideBySide, kAutoImage, kUndo}
                                          << QList<int>{kOriginalImage};
  QTest::newRow("Adjust Image") << QList<int>{kAdjustImage} << QList<int>{kOriginalImage, kAutoImage, kSideBySide, kManualView}
                                << QList<int>{kCrop, kRedEye};
  QTest::newRow("delete the only photo")
      << QList<int>{kDeleteImage} << QList<int>{kOpen, kSave, kPrintSetup, kExit, kAbout}
      << QList<int>{kSaveAs, kDeleteImage, kAutoImage, kRotate, kZoomIn, kProperties, kPrint, kUndo, kNextImage};
}

void TestEditorFrame::commandsChangeTheFlags() {
  QFETCH(QList<int>, commands);
  QFETCH(QList<int>, enabled);
  QFETCH(QList<int>, disabled);
  TempFolder folder;
  // The folder holds only only.jpg, so deleting it leaves no photo to move to. Commands run in the
  // row's order, then every listed action is checked.
  const std::string photo = folder.Path() + "/only.jpg";
  QVERIFY(WritePhoto(photo, 120, 90));
  EditorRun run(photo, 500, 400);
  for (int id : commands) {
    // The dialogs some commands open are closed at once.
    OnNextModal([](QWidget* modal) {
      if (modal != nullptr) modal->close();
    });
    run.Run(id);
    QApplication::processEvents();
  }
  for (int id : enabled) QVERIFY2(run.Enabled(id), qPrintable(run.frame()->Action(id)->text()));
  for (int id : disabled) QVERIFY2(!run.Enabled(id), qPrintable(run.frame()->Action(id)->text()));
  if (commands.contains(cmd::kDeleteImage)) {
    QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Blank);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(photo)));
  }
}

namespace {

// Compares width x 3 bytes of each row, so bytes past them in a row are not compared and images
// with different strides can still match.
bool SameImagePixels(const imagekit::CImage& a, const imagekit::CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.GetWidth()) * 3) != 0) return false;
  }
  return true;
}

}  // namespace

void TestEditorFrame::viewRedrawsFromTheKeptPicture_data() {
  QTest::addColumn<int>("zoomCommand");
  QTest::addColumn<int>("steps");
  QTest::newRow("zoom 1.0") << cmd::kZoomIn << 0;
  QTest::newRow("zoom 1.2") << cmd::kZoomIn << 2;
  QTest::newRow("zoom 0.7") << cmd::kZoomOut << 3;
}

// A repaint draws the picture kept from the canvas; a new canvas (a turn) or a new client
// size makes it again, and what is painted is the canvas at the zoom.
void TestEditorFrame::viewRedrawsFromTheKeptPicture() {
  QFETCH(int, zoomCommand);
  QFETCH(int, steps);
  const std::string photo = Photo("kept.jpg", 480, 320);
  EditorRun run(photo, 600, 500);
  for (int i = 0; i < steps; ++i) run.Run(zoomCommand);
  CMorvikView* view = run.view();
  view->viewport()->repaint();
  // ShownPictureBuilds counts how often the shown picture is made from the canvas; two further
  // repaints must leave both it and the grab unchanged.
  const int builds = view->ShownPictureBuilds();
  const QImage before = view->viewport()->grab().toImage();
  view->viewport()->repaint();
  view->viewport()->repaint();
  QCOMPARE(view->ShownPictureBuilds(), builds);
  QCOMPARE(view->viewport()->grab().toImage(), before);
  const float zoom = run.doc().Layout().ZoomFactor();
  if (zoom == 1.0f) {
    // At 1.0 the painted pixels are the canvas's, scrolled.
    const imagekit::CImage& canvas = run.doc().Images().Canvas();
    // At 1.0 a painted point equals the canvas pixel at that point plus the scroll, its bytes read
    // as blue, green, red.
    for (const QPoint p : {QPoint(10, 10), QPoint(300, 250), QPoint(150, 200)}) {
      const uint8_t* px = canvas.Row(p.y() + view->verticalScrollBar()->value()) +
                          3 * (p.x() + view->horizontalScrollBar()->value());
      QCOMPARE(before.pixelColor(p), QColor(px[2], px[1], px[0]));
    }
  }
  run.Run(cmd::kRotateClockwise);
  view->viewport()->repaint();
  // A turn makes exactly one new picture, and a new client size makes at least one more.
  QCOMPARE(view->ShownPictureBuilds(), builds + 1);
  QVERIFY(view->viewport()->grab().toImage() != before);
  run.SetClient(560, 460);
  QVERIFY(view->ShownPictureBuilds() > builds + 1);
}

// Save runs on a worker: the event loop goes on meanwhile (the wait cursor and the progress
// are up, a repaint is served), commands are refused and the window does not close; the
// file written is the turned image.
void TestEditorFrame::windowStaysResponsiveWhileASaveRuns() {
  TempFolder folder;
  const std::string photo = folder.Path() + "/busy.png";
  QVERIFY(WritePhoto(photo, 900, 600, 4));
  EditorRun run(photo, 400, 300);
  run.Run(cmd::kRotateClockwise);
  QVERIFY(run.Enabled(cmd::kSave));
  struct Seen {
    bool ran = false, busy = false, progressShown = false, waitCursor = false, stillOpen = false;
    int widthAfterRefusedTurn = 0, builds = 0, buildsAfterResize = 0;
  } seen;
  // Posted before the save starts: the first event loop to run it is the save's own.
  QTimer::singleShot(0, run.frame(), [&] {
    // Inside the save, the frame is busy, the progress bar and wait cursor are shown, and a turn
    // is refused. The width therefore stays 600, from the 900 x 600 photo turned once. A resize
    // still rebuilds the picture, and close leaves the window open.
    seen.ran = true;
    seen.busy = run.frame()->IsBusy();
    seen.progressShown = run.frame()->BusyProgress()->isVisible();
    seen.waitCursor = QApplication::overrideCursor() != nullptr &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    run.Run(cmd::kRotateClockwise);  // refused while the save reads the image
    seen.widthAfterRefusedTurn = run.doc().Images().File().GetWidth();
    seen.builds = run.view()->ShownPictureBuilds();
    run.view()->setFixedSize(380, 280);  // a resize is recomposed and painted
    run.view()->viewport()->repaint();
    seen.buildsAfterResize = run.view()->ShownPictureBuilds();
    run.frame()->close();
    seen.stillOpen = run.frame()->isVisible();
  });
  run.Run(cmd::kSave);
  QVERIFY(seen.ran);
  QVERIFY(seen.busy && seen.progressShown && seen.waitCursor && seen.stillOpen);
  QCOMPARE(seen.widthAfterRefusedTurn, 600);
  QVERIFY(seen.buildsAfterResize > seen.builds);
  QVERIFY(!run.frame()->IsBusy());
  QVERIFY(!run.frame()->BusyProgress()->isVisible());
  QVERIFY(run.frame()->isVisible());
  QVERIFY(!run.frame()->ChangedSinceSave());
  imagekit::CImage written;
  QVERIFY(written.Load(photo, 4));
  QCOMPARE(written.GetWidth(), 600);
  QCOMPARE(written.GetHeight(), 900);
  QVERIFY(SameImagePixels(written, run.doc().Images().File()));
  // The turn is now the file: a turn runs again.
  run.Run(cmd::kRotateClockwise);
  QCOMPARE(run.doc().Images().File().GetWidth(), 900);
}

// A save's failures come back from its job as values: while the job runs no box is up, and
// after it the boxes are shown on the GUI thread (an engine failure, a write refused).
void TestEditorFrame::aFailedSavesBoxesComeAfterItsJob_data() {
  QTest::addColumn<bool>("failEngine");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("caption");
  QTest::addRow("engine allocation") << true << "Malloc img Fail" << "ERROR";
  QTest::addRow("write refused") << false << "Cannot Save File" << "Error";
}

void TestEditorFrame::aFailedSavesBoxesComeAfterItsJob() {
  QFETCH(bool, failEngine);
  QFETCH(QString, text);
  QFETCH(QString, caption);
  TempFolder folder;
  const std::string photo = folder.Path() + "/failing.png";
  QVERIFY(WritePhoto(photo, 300, 200, 4));
  EditorRun run(photo, 400, 300);
  run.Run(cmd::kAutoImage);
  const std::string target = folder.Path() + "/out.png";
  // A folder where the file would go: the atomic write cannot replace it.
  if (!failEngine) QVERIFY(std::filesystem::create_directory(target));
  m_messages.boxes.clear();
  m_messages.threads.clear();
  struct Seen {
    bool ran = false, busy = false;
    std::size_t boxes = 99;
  } seen;
  // Posted before the save starts: the first event loop to run it is the job's own.
  QTimer::singleShot(0, run.frame(), [&] {
    seen.ran = true;
    seen.busy = run.frame()->IsBusy();
    seen.boxes = m_messages.boxes.size();
  });
  // Allocation failure covers only this DoSave call.
  if (failEngine) engine::FailAllocation(1);
  QVERIFY(!run.doc().DoSave(target));
  engine::FailAllocation(0);
  QVERIFY(seen.ran && seen.busy);
  // No box was up while the job ran. Afterwards every box was raised on the GUI thread, and in
  // neither row is the target a regular file.
  QCOMPARE(seen.boxes, std::size_t{0});
  QVERIFY(!m_messages.boxes.empty());
  QCOMPARE(QString::fromStdString(m_messages.boxes.front().text), text);
  QCOMPARE(QString::fromStdString(m_messages.boxes.front().caption), caption);
  for (QThread* thread : m_messages.threads) QCOMPARE(thread, QCoreApplication::instance()->thread());
  QVERIFY(!run.frame()->IsBusy());
  QVERIFY(run.frame()->ChangedSinceSave());
  QVERIFY(!std::filesystem::is_regular_file(target));
}

TANDREL_QTEST_MAIN(TestEditorFrame)
// A photo much larger than the window opens in two steps: a screen-sized picture drawn
// first, the full size put in place by the event loop once decoded; a command given
// before that waits for the full size. Both end as a whole read of the file does.
void TestEditorFrame::largeHandOverShowsAPictureThenTheFullSize() {
  m_messages.texts.clear();
  const std::string photo = Photo("large.jpg", 3200, 2400);
  // The whole read of the file in a document of the given client size, rotated or not.
  const auto wholeRead = [&photo](int width, int height, bool rotated) {
    auto whole = std::make_unique<CMorvikDoc>();
    whole->Layout().SetClientSize(width, height);
    whole->OpenAtStartUp(photo);
    if (rotated) whole->OnRotateClockwise();
    return whole;
  };
  for (const bool rotateFirst : {false, true}) {
    WriteHandOver(photo, 0);
    CMorvikApp app(QStringList{QStringLiteral("morvik")});
    // A fresh server name for each pass, so nothing listens for it.
    app.SetBrowserServerName(QStringLiteral("TandrelClass-test-") + QUuid::createUuid().toString(QUuid::Id128));
    int code = -1;
    QVERIFY(app.InitInstance(&code));
    CMorvikDoc& doc = app.MainFrame()->Document();
    QVERIFY(doc.Images().CanvasFromPreview());  // the event loop has not run: the picture is shown
    const auto first = wholeRead(doc.Layout().ClientWidth(), doc.Layout().ClientHeight(), false);
    QCOMPARE(doc.Layout().Percentage(), first->Layout().Percentage());
    QCOMPARE(doc.Images().Canvas().GetWidth(), first->Images().Canvas().GetWidth());
    if (rotateFirst) {
      app.MainFrame()->OnCommand(cmd::kRotateClockwise);
      QVERIFY(!doc.Images().CanvasFromPreview());
      QCOMPARE(doc.Images().File().GetWidth(), 2400);
    }
    QTRY_VERIFY(!doc.Images().FullSizePending() && !doc.Images().CanvasFromPreview());
    QCoreApplication::processEvents();
    const auto whole = wholeRead(doc.Layout().ClientWidth(), doc.Layout().ClientHeight(), rotateFirst);
    QCOMPARE(doc.Images().File().GetWidth(), rotateFirst ? 2400 : 3200);
    QVERIFY(SameImagePixels(doc.Images().Canvas(), whole->Images().Canvas()));
    QVERIFY(SameImagePixels(doc.Images().File(), whole->Images().File()));
    QVERIFY(app.MainFrame()->Action(cmd::kRotateClockwise)->isEnabled());
    QVERIFY2(m_messages.texts.empty(), m_messages.texts.empty() ? "" : m_messages.texts.front().c_str());
  }
}

#include "editor_frame_test.moc"
