// The browser's tool bar on a bare desktop (no icon theme): every button shows our own
// picture of its command, and no two buttons look alike.
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/frame/main_frame.h"
#include "tests/framekit/ui/icon_test_support.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

class BrowserToolBarIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyButtonShowsOurPicture();
  void noTwoButtonsLookAlike();

 private:
  // Before the frame: its icons are made as it is built.
  std::unique_ptr<icon_test::NoIconTheme> m_noTheme;
  std::unique_ptr<frame_test::Scratch> m_scratch;
  std::unique_ptr<browser::CDabrinApp> m_app;
  browser::CMainFrame* m_frame = nullptr;
};

void BrowserToolBarIconsTest::init() {
  m_noTheme = std::make_unique<icon_test::NoIconTheme>();
  m_scratch = std::make_unique<frame_test::Scratch>();
  m_app = std::make_unique<browser::CDabrinApp>(QStringList{"tandrel"});
  int exitCode = -1;
  QVERIFY(m_app->InitInstance(&exitCode));
  m_frame = m_app->MainFrame();
}

void BrowserToolBarIconsTest::cleanup() {
  m_app.reset();
  m_scratch.reset();
  m_noTheme.reset();
}

void BrowserToolBarIconsTest::everyButtonShowsOurPicture() {
  icon_test::CheckOwnPictures(m_frame->ToolBar(), [](int id) { return browser::FindBrowserCommand(id)->icon; });
}

void BrowserToolBarIconsTest::noTwoButtonsLookAlike() { icon_test::CheckDistinctPictures(m_frame->ToolBar()); }

TANDREL_QTEST_MAIN(BrowserToolBarIconsTest)
#include "tool_bar_icons_test.moc"
