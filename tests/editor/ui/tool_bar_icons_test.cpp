// The editor's tool bar on a bare desktop (no icon theme): every button shows our own
// picture of its command, and no two buttons look alike.
#include <QToolBar>
#include <QtTest>

#include "editor/ui/editor_commands.h"
#include "tests/framekit/ui/icon_test_support.h"
#include "tests/common/qt_test_main.h"
#include "tests/editor/ui/editor_ui_fixtures.h"

using namespace editor;
using namespace editor::testing;

class EditorToolBarIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyButtonShowsOurPicture();
  void noTwoButtonsLookAlike();
};

void EditorToolBarIconsTest::everyButtonShowsOurPicture() {
  icon_test::NoIconTheme noTheme;  // before the frame: its icons are made as it is built
  EditorRun run("");
  QVERIFY(run.started);
  icon_test::CheckOwnPictures(run.frame()->ToolBar(), [](int id) { return FindEditorCommand(id)->icon; });
}

void EditorToolBarIconsTest::noTwoButtonsLookAlike() {
  icon_test::NoIconTheme noTheme;
  EditorRun run("");
  QVERIFY(run.started);
  icon_test::CheckDistinctPictures(run.frame()->ToolBar());
}

TANDREL_QTEST_MAIN(EditorToolBarIconsTest)
#include "tool_bar_icons_test.moc"
