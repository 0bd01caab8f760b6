// The browser's start-up driven through CDabrinApp as the program runs it: with a file
// argument (hand-over to the editor, no window, exit code 1), without (the frame comes
// up maximized), a failing registry, the first and the second run's placement, the
// processors the process may use.
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QAccessible>
#include <QtTest>

#include <dirent.h>
#include <sched.h>
#include <sys/time.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "browser/document/first_folder.h"
#include "browser/document/folder_trail.h"
#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/frame/demo_html_ctrl.h"
#include "browser/ui/frame/frame_profile.h"
#include "browser/ui/frame/main_frame.h"
#include "browser/ui/view/dabrin_view.h"
#include "platform/desktop/ui/tandrel_class_server.h"
#include "protectedstore/protected_store.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

using frame_test::Scratch;

namespace {

// The processors thread `tid` may run on (0: the calling thread); empty when unknown.
std::optional<cpu_set_t> AllowedProcessors(pid_t tid) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(tid, sizeof cpus, &cpus) != 0) return std::nullopt;
  return cpus;
}

// The ids of the process's threads.
std::vector<pid_t> ThreadIds() {
  std::vector<pid_t> ids;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(tasks)) {
      if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') {
        ids.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
      }
    }
    ::closedir(tasks);
  }
  return ids;
}

// Photos of their own pattern each, with fixed modification times (the cache's stamps).
void WritePhotos(const QString& folder, int count) {
  for (int n = 0; n < count; ++n) {
    imagekit::CImage image;
    image.Create(160 + 40 * n, 120 + 10 * n);
    for (int y = 0; y < image.GetHeight(); ++y) {
      uint8_t* row = image.Row(y);
      for (int x = 0; x < 3 * image.GetWidth(); ++x) row[x] = static_cast<uint8_t>(x * (n + 1) + y * 3);
    }
    const std::string path = QDir(folder).filePath(QStringLiteral("photo_%1.jpg").arg(n)).toStdString();
    QVERIFY(image.Save(path, imagekit::kFormatJpeg));
    const struct timeval times[2] = {{1600000000L + n, 0}, {1600000000L + n, 0}};
    QCOMPARE(::utimes(path.c_str(), times), 0);
  }
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MainFrameStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startWithFileHandsItToTheEditor_data();
  void startWithFileHandsItToTheEditor();
  void startWithMissingFileStops();
  void registrySelfTestFailureStops_data();
  void registrySelfTestFailureStops();
  void startWithoutFileShowsTheFrame();
  void accessibleNameFollowsTheTitle();
  void startUpLeavesEveryAllowedProcessor();
  void firstFolderIsKnownAheadOnlyWhenHome();
  void firstFolderKnownAheadIsTheOneTheFrameOpens_data();
  void firstFolderKnownAheadIsTheOneTheFrameOpens();
  void thumbnailsDecodedAheadLeaveTheSameCache();
  void secondRunTakesTheStoredPlacementAndBars();
  void closingSavesTheSettings();
  void recentFileListKeepsFiveNewestFirst();
  void editorEndingShowsTheBrowserMaximized();
};

void MainFrameStartupTest::startWithFileHandsItToTheEditor_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("one argument") << "photo.jpg" << QStringList{"photo.jpg"};
  // Unquoted words of a path with blanks come back together.
  QTest::newRow("path with blanks in three words") << "my summer photo.jpg"
                                                    << QStringList{"my", "summer", "photo.jpg"};
}

void MainFrameStartupTest::startWithFileHandsItToTheEditor() {
  QFETCH(QString, fileName);
  QFETCH(QStringList, arguments);
  Scratch scratch;
  scratch.StoreInstallFolder();
  const QString path = scratch.Path("home/Pictures") + QLatin1Char('/') + fileName;
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  // The first word carries the folder; the rest are the words of the name.
  arguments[0] = scratch.Path("home/Pictures") + QLatin1Char('/') + arguments[0];

  browser::CDabrinApp app(QStringList{"tandrel"} + arguments);
  int exitCode = -1;
  QVERIFY(!app.InitInstance(&exitCode));
  QCOMPARE(exitCode, 1);
  QVERIFY(app.MainFrame() == nullptr);
  QVERIFY(scratch.messages.shown.empty());
  QCOMPARE(Scratch::ReadSetting("Filename").value_or("?"), path.toStdString());
  QCOMPARE(Scratch::ReadSetting("MessageBox").value_or("?"), std::string("1"));
  QCOMPARE(scratch.desktop.started.size(), std::size_t{1});
  // The editor beside the running program, never the stored install folder's; this
  // browser ends, so it names no address of its own.
  QCOMPARE(scratch.desktop.started[0].program, Scratch::BesideTest("morvik"));
  QVERIFY(scratch.desktop.started[0].program != scratch.HostileEditor());
  QVERIFY(scratch.desktop.started[0].arguments.isEmpty());
  QVERIFY(!scratch.desktop.started[0].environment.contains(QString::fromLatin1(desktop::kBrowserSocketVariable)));
  // "Install" is written back as the running program's folder.
  QCOMPARE(Scratch::ReadSetting("Install").value_or("?"), QCoreApplication::applicationDirPath().toStdString());
  browser::CRecentFileList recent;
  recent.Load();
  QCOMPARE(recent.Entries(), std::vector<std::string>{path.toStdString()});
}

void MainFrameStartupTest::startWithMissingFileStops() {
  Scratch scratch;
  const QString path = scratch.Path("home/gone.jpg");
  browser::CDabrinApp app({"tandrel", path});
  int exitCode = -1;
  QVERIFY(!app.InitInstance(&exitCode));
  QCOMPARE(exitCode, 1);
  QCOMPARE(scratch.messages.shown.size(), std::size_t{1});
  QCOMPARE(scratch.messages.shown[0].text, "File not found: " + path.toStdString());
  QVERIFY(scratch.desktop.started.empty());
  QVERIFY(settings::Settings().filename.empty());
}

void MainFrameStartupTest::registrySelfTestFailureStops_data() {
  QTest::addColumn<bool>("withFile");
  QTest::newRow("browser") << false;
  QTest::newRow("hand-over") << true;
}

void MainFrameStartupTest::registrySelfTestFailureStops() {
  QFETCH(bool, withFile);
  Scratch scratch;
  const QString photo = scratch.Path("home/Pictures/a.jpg");
  QFile file(photo);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  scratch.BreakRegistry();
  browser::CDabrinApp app(withFile ? QStringList{"tandrel", photo} : QStringList{"tandrel"});
  int exitCode = -1;
  QVERIFY(!app.InitInstance(&exitCode));
  QCOMPARE(exitCode, 1);
  QVERIFY(app.MainFrame() == nullptr);
  QCOMPARE(scratch.messages.shown.size(), std::size_t{1});
  QCOMPARE(scratch.messages.shown[0].text, std::string(protectedstore::kSelfTestFailedText));
  QVERIFY(scratch.desktop.started.empty());
}

void MainFrameStartupTest::startWithoutFileShowsTheFrame() {
  Scratch scratch;
  scratch.StoreInstallFolder();
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  QCOMPARE(exitCode, 0);
  browser::CMainFrame* frame = app.MainFrame();
  QVERIFY(frame != nullptr);
  QVERIFY(frame->isVisible());
  QVERIFY(frame->isMaximized());
  QVERIFY(scratch.messages.shown.empty());
  // First run: the marker is stored and the normal rectangle is 66,87 - 834,614.
  QCOMPARE(browser::CFrameProfile::GetString("Quenlow", "Tandrel").value_or("?"), std::string("Imaging"));
  QCOMPARE(frame->normalGeometry(), QRect(QPoint(66, 87), QPoint(833, 613)));
  // The bars, docked where they belong.
  QCOMPARE(frame->dockWidgetArea(frame->ListBar()), Qt::LeftDockWidgetArea);
  QCOMPARE(frame->dockWidgetArea(frame->PhotoMessageBar()), Qt::LeftDockWidgetArea);
  QCOMPARE(frame->dockWidgetArea(frame->HelpBar()), Qt::BottomDockWidgetArea);
  QCOMPARE(frame->ListBar()->allowedAreas(), Qt::LeftDockWidgetArea);
  QCOMPARE(frame->ListBar()->windowTitle(), QStringLiteral("List Bar"));
  QCOMPARE(frame->PhotoMessageBar()->windowTitle(), QStringLiteral("Photo Message"));
  QCOMPARE(frame->HelpBar()->windowTitle(), QStringLiteral("Help"));
  // The help page beside the running program is on show, never the stored install folder's.
  QCOMPARE(frame->HelpPane()->source(), QUrl::fromLocalFile(Scratch::BesideTest("help/help.htm")));
  QVERIFY(frame->HelpPane()->toPlainText().contains(QStringLiteral("Tandrel is a photo browser")));
  QVERIFY(!frame->HelpPane()->toPlainText().contains(QStringLiteral("scratch help page")));
  // Nothing selected in a freshly opened folder of large icons.
  QVERIFY(!frame->Action(browser::cmd::kOpen)->isEnabled());
  QVERIFY(frame->Action(browser::cmd::kSmall)->isEnabled());
  QVERIFY(!frame->Action(browser::cmd::kLarge)->isEnabled());
  QVERIFY(scratch.desktop.started.empty());
}

// A screen reader hears the window's title, which names the folder on display.
void MainFrameStartupTest::accessibleNameFollowsTheTitle() {
  Scratch scratch;
  scratch.StoreInstallFolder();
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CMainFrame* frame = app.MainFrame();
  const auto spoken = [frame] { return QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name); };
  QVERIFY(frame->windowTitle().endsWith(QStringLiteral(" - Tandrel")));
  QCOMPARE(spoken(), frame->windowTitle());
  const QString pictures = scratch.Path("home/Pictures");
  frame->Document().OpenFolder(pictures.toStdString());
  QVERIFY(frame->windowTitle().startsWith(pictures));
  QCOMPARE(spoken(), frame->windowTitle());
}

void MainFrameStartupTest::startUpLeavesEveryAllowedProcessor() {
  const std::optional<cpu_set_t> before = AllowedProcessors(0);
  QVERIFY(before.has_value());
  if (CPU_COUNT(&*before) < 2) QSKIP("this machine allows the process a single processor");
  Scratch scratch;
  scratch.StoreInstallFolder();
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  QVERIFY(app.MainFrame()->isVisible());
  // Every thread, the sheet builder's among them, may run wherever the process could.
  const std::vector<pid_t> threads = ThreadIds();
  QVERIFY(!threads.empty());
  for (pid_t tid : threads) {
    const std::optional<cpu_set_t> after = AllowedProcessors(tid);
    if (!after) continue;  // a thread that ended meanwhile
    QVERIFY2(CPU_EQUAL(&*after, &*before), qPrintable(QString::number(tid)));
  }
  const std::optional<cpu_set_t> self = AllowedProcessors(0);
  QVERIFY(self.has_value());
  QVERIFY(CPU_EQUAL(&*self, &*before));
}

// Before the windows exist the first folder is told only where the tree cannot change
// it: home (the stored folder and the fallback alike).
void MainFrameStartupTest::firstFolderIsKnownAheadOnlyWhenHome() {
  Scratch scratch;
  const std::string home = scratch.Path("home").toStdString();
  QCOMPARE(browser::KnownFirstFolder().value_or("?"), home);  // nothing stored yet
  QVERIFY(!QFile::exists(scratch.Path("home/pv.tn")));
  // A folder stored without a trail the tree can walk: home is shown.
  Scratch::WriteSetting("Directory", scratch.Path("home/Pictures").toStdString());
  QCOMPARE(browser::KnownFirstFolder().value_or("?"), home);
  Scratch::WriteSetting("Directory", home);
  QCOMPARE(browser::KnownFirstFolder().value_or("?"), home);
  if (browser::UsableCpuCount() < 2) return;
  // A folder without images, or whose cache file is there, is not decoded ahead.
  QVERIFY(browser::StartEarlyThumbnails() == nullptr);
  WritePhotos(scratch.Path("home"), 2);
  QVERIFY(browser::StartEarlyThumbnails() != nullptr);
  QFile cache(scratch.Path("home/pv.tn"));
  QVERIFY(cache.open(QIODevice::WriteOnly));
  cache.write("<");
  cache.close();
  QVERIFY(browser::StartEarlyThumbnails() == nullptr);
}

// The folder told ahead is the one the started frame opens: the stored folder when the
// tree walks its trail (below Home or File System, visible folders only), else home; none
// where only the tree can tell.
void MainFrameStartupTest::firstFolderKnownAheadIsTheOneTheFrameOpens_data() {
  QTest::addColumn<QString>("folder");  // stored "Directory", below the scratch home ("" none)
  QTest::addColumn<QStringList>("trail");  // from the root down; "<abs>" stands for the home's absolute parts
  QTest::addColumn<bool>("made");       // the folder exists
  QTest::addColumn<bool>("told");       // KnownFirstFolder gives one
  QTest::addColumn<bool>("stored");     // ... and it is the stored folder (else home)
  QTest::newRow("nothing stored") << "" << QStringList{} << true << true << false;
  QTest::newRow("below home, trail walks") << "Pictures/2024" << QStringList{"Computer", "Home", "Pictures", "2024"}
                                           << true << true << true;
  QTest::newRow("below home, folder gone") << "Pictures/Gone" << QStringList{"Computer", "Home", "Pictures", "Gone"}
                                           << false << true << false;
  QTest::newRow("through a hidden folder") << ".private/2024" << QStringList{"Computer", "Home", ".private", "2024"}
                                           << true << true << false;
  QTest::newRow("from the file system's root") << "Pictures/2024"
                                               << QStringList{"Computer", "File System", "<abs>", "Pictures", "2024"}
                                               << true << true << true;
  QTest::newRow("trail and folder disagree") << "Pictures/2024" << QStringList{"Computer", "Home", "Pictures"} << true
                                             << false << false;
  QTest::newRow("through a volume") << "Pictures/2024" << QStringList{"Computer", "USB stick", "2024"} << true << false << false;
}

void MainFrameStartupTest::firstFolderKnownAheadIsTheOneTheFrameOpens() {
  QFETCH(QString, folder);
  QFETCH(QStringList, trail);
  QFETCH(bool, made);
  QFETCH(bool, told);
  QFETCH(bool, stored);
  Scratch scratch;
  scratch.StoreInstallFolder();
  const QString home = scratch.Path("home");
  if (!folder.isEmpty()) {
    if (made) QVERIFY(QDir(home).mkpath(folder));
    Scratch::WriteSetting("Directory", QDir(home).filePath(folder).toStdString());
    std::vector<std::string> upToRoot;
    for (auto it = trail.crbegin(); it != trail.crend(); ++it) {
      if (*it != QLatin1String("<abs>")) {
        upToRoot.push_back(it->toStdString());
        continue;
      }
      const QStringList parts = home.split(QLatin1Char('/'), Qt::SkipEmptyParts);
      for (auto part = parts.crbegin(); part != parts.crend(); ++part) upToRoot.push_back(part->toStdString());
    }
    Scratch::WriteSetting("Directory Path", browser::JoinFolderTrail(upToRoot));
  }
  const std::optional<std::string> ahead = browser::KnownFirstFolder();
  QCOMPARE(ahead.has_value(), told);
  if (!ahead) return;
  QCOMPARE(*ahead, (stored ? QDir(home).filePath(folder) : home).toStdString());
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  QCOMPARE(app.MainFrame()->Document().CurrentFolder(), *ahead);
}

// The thumbnails decoded ahead are taken by the first sheet, which writes the cache file
// a start without them writes.
void MainFrameStartupTest::thumbnailsDecodedAheadLeaveTheSameCache() {
  if (browser::UsableCpuCount() < 2) QSKIP("the process may use a single processor: nothing is decoded ahead");
  constexpr int kPhotos = 6;
  QByteArray plain;
  for (bool ahead : {false, true}) {
    Scratch scratch;
    scratch.StoreInstallFolder();
    WritePhotos(scratch.Path("home"), kPhotos);
    std::shared_ptr<browser::EarlyThumbnails> early;
    if (ahead) {
      early = browser::StartEarlyThumbnails();
      QVERIFY(early != nullptr);
      QCOMPARE(early->Folder(), scratch.Path("home").toStdString());
      early->WaitIdle();
      QVERIFY(!QFile::exists(scratch.Path("home/pv.tn")));
    }
    browser::CDabrinApp app({"tandrel"});
    app.SetEarlyThumbnails(early);
    int exitCode = -1;
    QVERIFY(app.InitInstance(&exitCode));
    QTRY_VERIFY_WITH_TIMEOUT(!app.MainFrame()->View()->SheetBuilderRunning(), 60000);
    const QByteArray cache = ReadAll(scratch.Path("home/pv.tn"));
    QVERIFY(cache.count('<') >= kPhotos);
    if (!ahead) {
      plain = cache;
      continue;
    }
    QCOMPARE(cache, plain);
    QCOMPARE(early->Taken(), kPhotos);
  }
}

void MainFrameStartupTest::secondRunTakesTheStoredPlacementAndBars() {
  Scratch scratch;
  const QRect placed(100, 120, 640, 480);
  {
    browser::CDabrinApp app({"tandrel"});
    int exitCode = -1;
    QVERIFY(app.InitInstance(&exitCode));
    browser::CMainFrame* frame = app.MainFrame();
    frame->showNormal();
    frame->setGeometry(placed);
    frame->Action(browser::cmd::kHelp)->trigger();  // the Help bar goes away
    QVERIFY(frame->HelpBar()->isHidden());
    QVERIFY(frame->close());
  }
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CMainFrame* frame = app.MainFrame();
  QVERIFY(frame->isMaximized());
  QCOMPARE(frame->normalGeometry(), placed);
  QVERIFY(frame->HelpBar()->isHidden());
  QVERIFY(!frame->Action(browser::cmd::kHelp)->isChecked());
  QVERIFY(!frame->ListBar()->isHidden());
}

void MainFrameStartupTest::closingSavesTheSettings() {
  Scratch scratch;
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  QVERIFY(!Scratch::ReadSetting("JPEGQuality"));
  settings::Settings().jpegQuality = 75;
  app.MainFrame()->Action(browser::cmd::kExit)->trigger();
  QVERIFY(!app.MainFrame()->isVisible());
  QCOMPARE(Scratch::ReadSetting("JPEGQuality").value_or("?"), std::string("75"));
  QCOMPARE(Scratch::ReadSetting("Directory").value_or("?"), scratch.Path("home").toStdString());
  QVERIFY(Scratch::ReadSetting("Directory Path").has_value());
  QVERIFY(browser::CFrameProfile::GetBinary("Frame", "Geometry").has_value());
}

void MainFrameStartupTest::recentFileListKeepsFiveNewestFirst() {
  Scratch scratch;
  browser::CRecentFileList list;
  list.Load();
  QVERIFY(list.Entries().empty());
  for (const char* path : {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg", "/p/6.jpg", "/p/3.jpg"}) {
    list.Add(path);
  }
  const std::vector<std::string> expected{"/p/3.jpg", "/p/6.jpg", "/p/5.jpg", "/p/4.jpg", "/p/2.jpg"};
  QCOMPARE(list.Entries(), expected);
  browser::CRecentFileList reread;
  reread.Load();
  QCOMPARE(reread.Entries(), expected);

  // The File menu lists them in place of the disabled "Recent File".
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CMainFrame* frame = app.MainFrame();
  QMenu* file = frame->menuBar()->actions().front()->menu();
  emit file->aboutToShow();
  QStringList texts;
  for (QAction* a : file->actions()) {
    if (a->isVisible() && !a->isSeparator()) texts << a->text();
  }
  QVERIFY(texts.contains(QStringLiteral("&1 /p/3.jpg")));
  QVERIFY(texts.contains(QStringLiteral("&5 /p/2.jpg")));
  QVERIFY(!frame->Action(browser::cmd::kRecentFile)->isVisible());
  QVERIFY(frame->IsCommandEnabled(browser::cmd::kRecentFile));
  for (QAction* a : file->actions()) {
    if (a->text().startsWith(QStringLiteral("&1 "))) QVERIFY(a->isEnabled());
  }
}

void MainFrameStartupTest::editorEndingShowsTheBrowserMaximized() {
  Scratch scratch;
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  if (app.ClassServer() == nullptr) QSKIP("another browser of this user holds the TandrelClass name");
  browser::CMainFrame* frame = app.MainFrame();
  frame->showMinimized();
  QVERIFY(frame->isMinimized());
  QVERIFY(desktop::SendShowMaximized());
  QTRY_VERIFY(frame->isMaximized() && !frame->isMinimized());
}

TANDREL_QTEST_MAIN(MainFrameStartupTest)
#include "main_frame_startup_test.moc"
