// The last folder at start-up: the stored trail walked down the real folder tree, the
// fallback to the home folder, and the trail rebuilt from the selection when closing.
#include <QDir>
#include <QTreeWidgetItem>
#include <QtTest>

#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/frame/main_frame.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

using frame_test::Scratch;

// Each test builds its own Scratch, so the registry, home folder and settings start fresh and no
// case can see another's stored trail.
class MainFrameTrailTest : public QObject {
  Q_OBJECT

 private slots:
  void storedTrailIsRestored();
  void unmatchedTrailFallsBackToHome_data();
  void unmatchedTrailFallsBackToHome();
  void closingRebuildsTheTrailFromTheSelection();
};

// The trail lists folder names from the chosen folder up to the tree's top item, each followed by
// a star, between two ampersands: here Pictures under Home under Computer. When it matches the
// tree, the stored folder becomes the bold item, the settings' folder and the document's folder.
void MainFrameTrailTest::storedTrailIsRestored() {
  Scratch scratch;
  const std::string pictures = scratch.Path("home/Pictures").toStdString();
  Scratch::WriteSetting("Directory", pictures);
  Scratch::WriteSetting("Directory Path", "&*Pictures*Home*Computer*&");
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  // InitInstance returns false when start-up fails; exitCode receives a value the test does not
  // check.
  QVERIFY(app.InitInstance(&exitCode));
  browser::CDirTreeCtrl* tree = app.MainFrame()->Tree();
  QVERIFY(tree != nullptr);
  QVERIFY(tree->BoldFolderItem() != nullptr);
  QCOMPARE(tree->BoldFolderItem()->text(0), QStringLiteral("Pictures"));
  QCOMPARE(settings::Settings().directory, pictures);
  QCOMPARE(app.MainFrame()->Document().CurrentFolder(), pictures);
}

// Each row runs the test below once: one with a trail whose top name no longer matches the tree,
// and one with an empty trail.
void MainFrameTrailTest::unmatchedTrailFallsBackToHome_data() {
  QTest::addColumn<QString>("trail");
  QTest::newRow("root renamed") << "&*Pictures*Home*Desktop*&";
  QTest::newRow("no trail at all") << "";
}

// In both rows the stored Pictures folder is ignored: the settings' folder and trail both become
// the home path, and the tree's top item is the bold one.
void MainFrameTrailTest::unmatchedTrailFallsBackToHome() {
  QFETCH(QString, trail);
  Scratch scratch;
  Scratch::WriteSetting("Directory", scratch.Path("home/Pictures").toStdString());
  Scratch::WriteSetting("Directory Path", trail.toStdString());
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CDirTreeCtrl* tree = app.MainFrame()->Tree();
  const std::string home = scratch.Path("home").toStdString();
  QCOMPARE(settings::Settings().directory, home);
  QCOMPARE(settings::Settings().directoryPath, home);
  QCOMPARE(tree->BoldFolderItem(), tree->topLevelItem(0));
  QCOMPARE(app.MainFrame()->Document().CurrentFolder(), home);
}

// Starts with no stored trail, selects Home/Pictures by hand and checks that closing writes the
// trail and folder back in the format the first test reads.
void MainFrameTrailTest::closingRebuildsTheTrailFromTheSelection() {
  Scratch scratch;
  browser::CDabrinApp app({"tandrel"});
  int exitCode = -1;
  QVERIFY(app.InitInstance(&exitCode));
  browser::CDirTreeCtrl* tree = app.MainFrame()->Tree();
  QTreeWidgetItem* home = nullptr;
  for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
    if (tree->topLevelItem(0)->child(i)->text(0) == QStringLiteral("Home")) home = tree->topLevelItem(0)->child(i);
  }
  QVERIFY(home != nullptr);
  home->setExpanded(true);
  // Fills Home's children before the search below, which looks for Pictures among them.
  tree->PopulateFolderItem(home);
  QTreeWidgetItem* pictures = nullptr;
  for (int i = 0; i < home->childCount(); ++i) {
    if (home->child(i)->text(0) == QStringLiteral("Pictures")) pictures = home->child(i);
  }
  QVERIFY(pictures != nullptr);
  tree->setCurrentItem(pictures);  // a programmatic selection opens the folder
  QCOMPARE(app.MainFrame()->Document().CurrentFolder(), scratch.Path("home/Pictures").toStdString());
  QVERIFY(app.MainFrame()->close());
  // value_or turns a missing value into "?", so the comparison fails instead of throwing.
  QCOMPARE(Scratch::ReadSetting("Directory Path").value_or("?"), std::string("&*Pictures*Home*Computer*&"));
  QCOMPARE(Scratch::ReadSetting("Directory").value_or("?"), scratch.Path("home/Pictures").toStdString());
}

TANDREL_QTEST_MAIN(MainFrameTrailTest)
#include "main_frame_trail_test.moc"
