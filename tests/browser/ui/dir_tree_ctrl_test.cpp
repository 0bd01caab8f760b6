// The folder tree on real folders in the scratch home: lazy listing, hidden folders,
// order, expand buttons, links that loop, mouse versus keyboard selection, failed opens,
// the trail written at close and walked at start-up, refresh after folder commands and
// the context menu.
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>
#include <array>
#include <functional>
#include <utility>
#include <memory>

#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/tree/dir_tree_listing.h"
#include "browser/document/folder_trail.h"
#include "browser/ui/tree/dir_tree_volumes.h"
#include "tests/common/qt_test_main.h"

using browser::CDirTreeCtrl;

namespace {

// What the frame saw through the hooks.
struct HookLog {
  // Counts of how often each frame hook fired since the tree was built: stops for
  // stopSheetBuilder, resets for resetMessagePane, flags for folderSelectedFlags.
  int stops = 0;
  int resets = 0;
  int flags = 0;
  QStringList opened;
  QStringList failing;  // paths whose opening fails
  // Runs at the next failed open only: std::exchange clears it before the call, so a callback that
  // itself causes another failure does not run again.
  std::function<void()> onFailure;
};

// Every test works under the home folder, which init empties first, so the tree's Home item always
// lists folders made by the test itself.
QString Home() { return QDir::homePath(); }

// mkpath creates every missing level, so "Photos/2019" also makes Photos; a failing QVERIFY
// returns only from this helper, and the calling test goes on.
void MakeFolders(const QStringList& relative) {
  for (const QString& r : relative) QVERIFY(QDir(Home()).mkpath(r));
}

// Returns the first child whose column-0 text matches. A null parent stops the loop at once and
// gives nullptr, so nested Child calls on a missing item end in a null result instead of a crash.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

// Texts in the order the tree shows them, which is how the sorting tests read the listing; item
// must not be null.
QStringList ChildTexts(QTreeWidgetItem* item) {
  QStringList out;
  for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
  return out;
}

// An item counts as expandable if its indicator is forced on or it already has children, so an
// unlisted folder with a forced button counts, and a listed, empty one does not.
bool HasButton(QTreeWidgetItem* item) {
  return item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || item->childCount() > 0;
}

}  // namespace

// Drives a real CDirTreeCtrl in a window with a line edit beside it, so focus can leave the tree,
// and checks its hooks through log_.
class DirTreeCtrlTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;  // the tree beside another control that can take focus
  CDirTreeCtrl* tree_ = nullptr;
  QLineEdit* other_ = nullptr;
  HookLog log_;
  // Context-menu actions owned by the test and deleted in cleanup after the window is gone.
  QList<QAction*> actions_;

  // A shown, filled tree whose hooks write into log_.
  CDirTreeCtrl* MakeTree(QList<browser::DirTreeVolume> volumes = {}) {
    // A fresh log for each tree. A second MakeTree in one test replaces window_, which deletes the
    // earlier tree and every item pointer taken from it.
    log_ = HookLog{};
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    tree_ = new CDirTreeCtrl;
    other_ = new QLineEdit;
    layout->addWidget(tree_);
    layout->addWidget(other_);
    // The volume list is captured by value, so this tree reports the same volumes whenever it
    // asks.
    tree_->SetVolumeSource([volumes] { return volumes; });
    browser::DirTreeHooks hooks;
    hooks.stopSheetBuilder = [this] { ++log_.stops; };
    hooks.resetMessagePane = [this] { ++log_.resets; };
    hooks.folderSelectedFlags = [this] { ++log_.flags; };
    // Fails for any path listed in log_.failing and records the others in log_.opened, in call
    // order.
    hooks.openFolder = [this](const std::string& path) {
      const QString p = QString::fromStdString(path);
      if (log_.failing.contains(p)) {
        other_->setFocus();  // as a message box about the failure would
        if (log_.onFailure) std::exchange(log_.onFailure, nullptr)();
        return false;
      }
      log_.opened << p;
      return true;
    };
    tree_->SetHooks(hooks);
    // Fill runs before the window is shown, and the wait for activation lets keyboard clicks reach
    // the tree; if activation never comes, only a warning is printed.
    window_->resize(400, 560);
    tree_->Fill();
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) qWarning("tree window not active");
    return tree_;
  }

  // Looked up anew on each call because a refresh rebuilds the tree and deletes the old Home item.
  QTreeWidgetItem* HomeItem() { return Child(tree_->topLevelItem(0), "Home"); }

  // Expands an item as a user would (the tree lists it on expansion).
  void Expand(QTreeWidgetItem* item) { tree_->expandItem(item); }

  // Scrolling first puts the item inside the viewport so the click lands on it; an item inside a
  // collapsed parent has no valid rectangle and fails the check.
  void Click(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
    tree_->scrollToItem(item);
    const QRect r = tree_->visualItemRect(item);
    QVERIFY(r.isValid());
    QTest::mouseClick(tree_->viewport(), button, {}, r.center());
  }

 private slots:
  // The filter has no QDir::Hidden, so dot entries survive. Links are removed as files, never
  // walked with removeRecursively, so a link to a folder elsewhere leaves its target untouched.
  void init() {
    // Each test starts with a home holding only the scratch set-up's hidden folders.
    QDir home(Home());
    for (const QFileInfo& fi : home.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
      if (fi.isDir() && !fi.isSymLink()) {
        QDir(fi.absoluteFilePath()).removeRecursively();
      } else {
        QFile::remove(fi.absoluteFilePath());
      }
    }
  }

  // The window, and with it the tree, goes before the actions it was given; tree_ is reset so no
  // later test reaches the deleted widget.
  void cleanup() {
    window_.reset();
    tree_ = nullptr;
    qDeleteAll(actions_);
    actions_.clear();
  }

  void fillShowsComputerPlacesAndVolumes() {
    const QString usb = Home() + "/.mnt/usb";
    MakeFolders({".mnt/usb", "Photos"});
    CDirTreeCtrl* tree = MakeTree({{"USB Stick", QFile::encodeName(usb)}});
    QCOMPARE(tree->objectName(), QString("129"));
    QCOMPARE(tree->accessibleName(), QString("Directory"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Computer"));
    QVERIFY(root->isExpanded());
    QCOMPARE(ChildTexts(root), (QStringList{"Home", "File System", "USB Stick"}));
    // ItemPath gives the encoded bytes of the folder's path; the root Computer item has none.
    QCOMPARE(CDirTreeCtrl::ItemPath(HomeItem()), QFile::encodeName(Home()));
    QCOMPARE(CDirTreeCtrl::ItemPath(Child(root, "File System")), QByteArray("/"));
    QVERIFY(CDirTreeCtrl::ItemPath(root).isEmpty());

    // An empty volume offers its button before it is opened and keeps it afterwards.
    QTreeWidgetItem* volume = Child(root, "USB Stick");
    // The volume shows a button before anything has been read from it.
    QVERIFY(HasButton(volume));
    Expand(volume);
    QCOMPARE(volume->childCount(), 0);
    // Expanding a volume with no folders lists nothing, leaves it collapsed and keeps the button.
    QVERIFY(!volume->isExpanded());
    QVERIFY(HasButton(volume));
    // A medium that has folders now is read on the next try.
    MakeFolders({".mnt/usb/DCIM"});
    // Unlike the ordinary empty folder in listsEachBranchOnceUntilRefreshed, a volume that listed
    // nothing is read again when next expanded.
    Expand(volume);
    QCOMPARE(ChildTexts(volume), QStringList{"DCIM"});

    // The screen reader hears the tree's name and the items' texts.
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(tree);
    QVERIFY(acc);
    QCOMPARE(acc->text(QAccessible::Name), QString("Directory"));
    // Walks the accessible children of the tree for one named Home, which shows that item texts
    // are exposed.
    bool heardHome = false;
    for (int i = 0; i < acc->childCount(); ++i)
      if (acc->child(i) && acc->child(i)->text(QAccessible::Name) == "Home") heardHome = true;
    QVERIFY(heardHome);
  }

  // Rows pair the folders made on disk with the order expected under Home. Digits compare as
  // numbers, so "Trip 2" (2) precedes "Trip 10" (10); case is ignored, and dot folders never
  // appear.
  void listsFoldersInOrder_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers as numbers") << QStringList{"Trip 10", "Trip 2", "trip 1"}
                                        << QStringList{"trip 1", "Trip 2", "Trip 10"};
    QTest::newRow("case ignored") << QStringList{"beta", "Alpha", "alpha2", "Gamma"}
                                  << QStringList{"Alpha", "alpha2", "beta", "Gamma"};
    QTest::newRow("hidden left out") << QStringList{".git", ".cache2", "b", "a"}
                                     << QStringList{"a", "b"};
    QTest::newRow("dates") << QStringList{"2020-11", "2020-2", "2019"}
                           << QStringList{"2019", "2020-2", "2020-11"};
  }
  void listsFoldersInOrder() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, expected);
    MakeFolders(folders);
    QFile file(Home() + "/photo.jpg");  // files are never listed
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The tree is built only after the folders exist, so the first expansion of Home lists them.
    MakeTree();
    Expand(HomeItem());
    QCOMPARE(ChildTexts(HomeItem()), expected);
  }

  // A branch is read on its first expansion only; later expansions and direct PopulateFolderItem
  // calls reuse what was read until a refresh.
  void listsEachBranchOnceUntilRefreshed() {
    MakeFolders({"Photos/2019", "Photos/2020", "Empty"});
    CDirTreeCtrl* tree = MakeTree();
    QTreeWidgetItem* home = HomeItem();
    Expand(home);
    QTreeWidgetItem* photos = Child(home, "Photos");
    Expand(photos);
    QCOMPARE(ChildTexts(photos), (QStringList{"2019", "2020"}));
    QTreeWidgetItem* empty = Child(home, "Empty");
    Expand(empty);
    QVERIFY(!HasButton(empty));

    // Another program makes folders: opening the branches again does not read them.
    MakeFolders({"Photos/2021", "Empty/New"});
    tree->collapseItem(photos);
    Expand(photos);
    // Populating by hand also leaves both branches as first read.
    tree->PopulateFolderItem(photos);
    tree->PopulateFolderItem(empty);
    QCOMPARE(ChildTexts(photos), (QStringList{"2019", "2020"}));
    QCOMPARE(empty->childCount(), 0);

    // A folder command's refresh rebuilds the tree and reopens the branch, which is now
    // read afresh; the branch's item is selected and opened as by the program.
    tree->RefreshTreeBranch(Child(photos, "2020"));
    home = HomeItem();
    photos = Child(home, "Photos");
    QVERIFY(photos && photos->isExpanded());
    QCOMPARE(ChildTexts(photos), (QStringList{"2019", "2020", "2021"}));
    QTreeWidgetItem* y2020 = Child(photos, "2020");
    QCOMPARE(tree->currentItem(), y2020);
    QCOMPARE(tree->BoldFolderItem(), y2020);
    // The refresh opened exactly one folder, the refreshed branch's own.
    QCOMPARE(log_.opened, QStringList{Home() + "/Photos/2020"});
    QVERIFY(Child(home, "Empty"));
    Expand(Child(home, "Empty"));
    QCOMPARE(ChildTexts(Child(home, "Empty")), QStringList{"New"});
  }

  // When the refreshed folder is gone, the walk stops at its nearest existing ancestor, which
  // becomes current and is the only folder opened.
  void refreshStopsAtAFolderGoneMeanwhile() {
    MakeFolders({"Photos/Old"});
    CDirTreeCtrl* tree = MakeTree();
    Expand(HomeItem());
    Expand(Child(HomeItem(), "Photos"));
    QTreeWidgetItem* old = Child(Child(HomeItem(), "Photos"), "Old");
    QVERIFY(QDir(Home() + "/Photos/Old").removeRecursively());
    tree->RefreshTreeBranch(old);
    QCOMPARE(tree->currentItem(), Child(HomeItem(), "Photos"));
    QCOMPARE(log_.opened, QStringList{Home() + "/Photos"});
  }

  void refreshGivesUpBeyondTwentyNineLevels() {
    QString deep = "d";
    // Worked count: "d" plus 28 times "/d" is 29 folder levels.
    for (int i = 1; i < 29; ++i) deep += "/d";  // Home + 29 levels = 30 texts below the root
    MakeFolders({deep});
    CDirTreeCtrl* tree = MakeTree();
    QTreeWidgetItem* item = HomeItem();
    // 29 expansions step down to the deepest "d", which sits 30 texts below the root.
    for (int i = 0; i < 29; ++i) {
      Expand(item);
      item = Child(item, "d");
      QVERIFY(item);
    }
    QTreeWidgetItem* rootBefore = tree->topLevelItem(0);
    // At 30 texts the refresh does nothing: the same root item stays and no folder is opened.
    tree->RefreshTreeBranch(item);
    QCOMPARE(tree->topLevelItem(0), rootBefore);  // not rebuilt
    QVERIFY(log_.opened.isEmpty());
    tree->RefreshTreeBranch(item->parent());  // 29 texts: rebuilt and reopened
    QVERIFY(tree->topLevelItem(0) != rootBefore);
    QCOMPARE(log_.opened.size(), 1);
    // Dropping the final "/d" from deep leaves 28 levels, the path of the parent that was
    // reopened.
    QVERIFY(log_.opened.first().endsWith(deep.left(deep.size() - 2)));
  }

  // Buttons come from peeking for visible sub-folders: a folder whose only sub-folder is hidden
  // gets none.
  void expandButtonsFollowSubfolders() {
    MakeFolders({"WithSub/Sub", "Leaf", "OnlyHidden/.thumbs"});
    CDirTreeCtrl* tree = MakeTree();
    QVERIFY(HasButton(HomeItem()));
    Expand(HomeItem());
    QVERIFY(HasButton(Child(HomeItem(), "WithSub")));
    QVERIFY(!HasButton(Child(HomeItem(), "Leaf")));
    QVERIFY(!HasButton(Child(HomeItem(), "OnlyHidden")));
    // Its only sub-folder goes before it is opened: after listing, no button.
    QVERIFY(QDir(Home() + "/WithSub/Sub").removeRecursively());
    Expand(Child(HomeItem(), "WithSub"));
    QVERIFY(!HasButton(Child(HomeItem(), "WithSub")));
    Q_UNUSED(tree);
  }

  // A folder removed after its parent was listed, or one that cannot be read, expands to nothing.
  void unreadableOrVanishedFoldersListNothing() {
    MakeFolders({"Gone/Sub", "Locked/Sub"});
    MakeTree();
    Expand(HomeItem());
    QVERIFY(QDir(Home() + "/Gone").removeRecursively());
    Expand(Child(HomeItem(), "Gone"));
    QCOMPARE(Child(HomeItem(), "Gone")->childCount(), 0);
    if (::geteuid() == 0) QSKIP("permissions do not stop the superuser from reading");
    // Mode 0 refuses the listing; the mode is set back to 0755 after the check so init can remove
    // the folder.
    QVERIFY(::chmod(QFile::encodeName(Home() + "/Locked").constData(), 0) == 0);
    Expand(Child(HomeItem(), "Locked"));
    QCOMPARE(Child(HomeItem(), "Locked")->childCount(), 0);
    ::chmod(QFile::encodeName(Home() + "/Locked").constData(), 0755);
  }

  // Links to folders are listed like folders, but links leading back to the folder itself or an
  // ancestor get no children, and looping or dangling links are left out.
  void linksAreFoldersButNeverLoop() {
    MakeFolders({"L", "Real/Inner"});
    const QByteArray l = QFile::encodeName(Home() + "/L");
    QVERIFY(::symlink("..", (l + "/up").constData()) == 0);          // back to Home
    QVERIFY(::symlink(".", (l + "/here").constData()) == 0);         // to itself
    QVERIFY(::symlink("self", (l + "/self").constData()) == 0);      // a link loop
    QVERIFY(::symlink("missing", (l + "/dangling").constData()) == 0);
    QVERIFY(::symlink("../Real", (l + "/real").constData()) == 0);   // an ordinary folder
    CDirTreeCtrl* tree = MakeTree();
    Expand(HomeItem());
    QTreeWidgetItem* lItem = Child(HomeItem(), "L");
    Expand(lItem);
    // self (a loop) and dangling (no target) are missing; the rest are sorted.
    QCOMPARE(ChildTexts(lItem), (QStringList{"here", "real", "up"}));
    for (const char* back : {"here", "up"}) {
      QTreeWidgetItem* b = Child(lItem, back);
      QVERIFY2(!HasButton(b), back);
      Expand(b);
      QCOMPARE(b->childCount(), 0);
    }
    QTreeWidgetItem* real = Child(lItem, "real");
    QVERIFY(HasButton(real));
    Expand(real);
    QCOMPARE(ChildTexts(real), QStringList{"Inner"});
    // The path follows the names in the tree, through the link name real, not the link's target.
    QCOMPARE(CDirTreeCtrl::ItemPath(Child(real, "Inner")), QFile::encodeName(Home() + "/L/real/Inner"));

    // Trails through the loop end too.
    const auto restored = tree->RestoreFolderTrail("&*up*up*up*L*Home*Computer*&");
    QVERIFY(!restored.completed);
    QCOMPARE(restored.item, tree->topLevelItem(0));
  }

  // foldersToPeek caps how many folders are looked into for sub-folders, entriesPerPeek how many
  // entries are read in each; a folder not read through keeps its button.
  void listingLimitsKeepHugeFoldersCheap_data() {
    QTest::addColumn<int>("foldersToPeek");
    QTest::addColumn<int>("entriesPerPeek");
    QTest::addColumn<QString>("buttons");  // for a (has a sub-folder), b (5 files), c (empty)
    QTest::newRow("all looked into") << 10 << 100 << "a";
    // Worked row: b holds 5 files, more than the 3 entries read, so it keeps a button it would
    // lose if read fully; a has a sub-folder, c stays without.
    QTest::newRow("b too big to read through") << 10 << 3 << "ab";
    QTest::newRow("none looked into") << 0 << 100 << "abc";
  }
  void listingLimitsKeepHugeFoldersCheap() {
    QFETCH(int, foldersToPeek);
    QFETCH(int, entriesPerPeek);
    QFETCH(QString, buttons);
    MakeFolders({"Big/a/sub", "Big/b", "Big/c"});
    for (int i = 0; i < 5; ++i) {
      QFile f(Home() + QString("/Big/b/%1.jpg").arg(i));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    browser::DirTreeListingLimits limits;
    limits.foldersToPeek = size_t(foldersToPeek);
    limits.entriesPerPeek = size_t(entriesPerPeek);
    QString got;
    for (const auto& e : browser::ListSubfolders(QFile::encodeName(Home() + "/Big").toStdString(), limits))
      if (e.hasSubfolders) got += QString::fromStdString(e.name);
    // Sorting makes the check independent of the listing order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, buttons);
    // A missing path and a path to a file both list nothing.
    QVERIFY(browser::ListSubfolders("/nonexistent/folder").empty());
    QVERIFY(browser::ListSubfolders(QFile::encodeName(Home() + "/Big/b/0.jpg").toStdString()).empty());
  }

  // A click opens a folder and fires each hook once; arrow keys only move the highlight.
  void mouseOpensKeyboardOnlyMoves() {
    MakeFolders({"A", "B", "C"});
    CDirTreeCtrl* tree = MakeTree();
    Expand(HomeItem());
    QTreeWidgetItem* a = Child(HomeItem(), "A");
    QTreeWidgetItem* b = Child(HomeItem(), "B");
    Click(a);
    QCOMPARE(log_.opened, QStringList{Home() + "/A"});
    QCOMPARE((std::array{log_.stops, log_.resets, log_.flags}), (std::array{1, 1, 1}));
    QCOMPARE(tree->BoldFolderItem(), a);
    QVERIFY(a->font(0).bold());
    QCOMPARE(tree->SelectedPath(), Home() + "/A");

    // Arrow keys stop the builder and clear the pane, nothing else.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem(), b);
    // The arrow fired stop and reset again, but not the selection flags, and opened nothing.
    QCOMPARE((std::array{log_.stops, log_.resets, log_.flags}), (std::array{2, 2, 1}));
    QCOMPARE(log_.opened.size(), 1);
    QCOMPARE(tree->BoldFolderItem(), a);
    QCOMPARE(tree->SelectedPath(), Home() + "/A");
    // The trail written at close names the folder on display.
    QCOMPARE(tree->BuildFolderTrail().value_or(""), std::string("&*A*Home*Computer*&"));

    // Return shows the highlighted folder.
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(log_.opened.last(), Home() + "/B");
    QCOMPARE(tree->BoldFolderItem(), b);
    QVERIFY(!a->font(0).bold());
    QVERIFY(b->font(0).bold());

    // So does a click on the folder the arrows left highlighted (no selection change).
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(tree->BoldFolderItem(), b);
    Click(a);
    QCOMPARE(log_.opened.last(), Home() + "/A");
    QCOMPARE(tree->BoldFolderItem(), a);
    Click(a);  // the folder on display: nothing more
    // Three opens so far: A, B, A.
    QCOMPARE(log_.opened.size(), 3);

    // A selection by the program opens too.
    tree->setCurrentItem(Child(HomeItem(), "C"));
    QCOMPARE(log_.opened.last(), Home() + "/C");
  }

  void failedOpenKeepsTheFolderOnDisplay() {
    MakeFolders({"A", "B"});
    CDirTreeCtrl* tree = MakeTree();
    Expand(HomeItem());
    QTreeWidgetItem* a = Child(HomeItem(), "A");
    QTreeWidgetItem* b = Child(HomeItem(), "B");
    Click(a);
    // From here opening B fails.
    log_.failing << Home() + "/B";
    Click(b);
    // The failed open of B added nothing to the opened list, and A stays current, selected and
    // bold.
    QCOMPARE(log_.opened, QStringList{Home() + "/A"});
    QCOMPARE(tree->currentItem(), a);
    QVERIFY(a->isSelected() && !b->isSelected());
    QCOMPARE(tree->BoldFolderItem(), a);
    QVERIFY(!b->font(0).bold());
    QCOMPARE(tree->SelectedPath(), Home() + "/A");
    // The failure hook moved focus to the line edit, yet the tree has it again.
    QVERIFY(tree->hasFocus());
    // Putting the selection back opened nothing again.
    QCOMPARE(log_.flags, 2);

    // A frame that answers a folder gone from disk by rebuilding the tree there: the
    // rebuild's own selection stands, nothing touches the items it deleted.
    QVERIFY(QDir(Home() + "/B").removeRecursively());
    // The callback rebuilds the tree while the click on B is still being handled; b is deleted by
    // then, so only fresh lookups follow.
    log_.onFailure = [this] { tree_->RefreshTreeBranch(HomeItem()); };
    Click(b);
    QTreeWidgetItem* home = HomeItem();
    QCOMPARE(tree->currentItem(), home);
    QCOMPARE(tree->BoldFolderItem(), home);
    QCOMPARE(ChildTexts(home), QStringList{"A"});
    // The rebuild opened Home, and that stands instead of the earlier selection.
    QCOMPARE(log_.opened.last(), Home());
  }

  // Computer opens "/" though its own path is empty, so SelectedPath is empty and the trail is the
  // root alone.
  void computerShowsTheTopFolder() {
    CDirTreeCtrl* tree = MakeTree();
    Click(tree->topLevelItem(0));
    QCOMPARE(log_.opened, QStringList{"/"});
    QCOMPARE(tree->SelectedPath(), QString());
    QCOMPARE(tree->BoldFolderItem(), tree->topLevelItem(0));
    QCOMPARE(tree->BuildFolderTrail().value_or(""), std::string("&*Computer*&"));
  }

  void trailRoundTrip() {
    MakeFolders({"Photos/2020/Computer", "Photos/2021"});
    CDirTreeCtrl* tree = MakeTree();
    // With nothing selected there is no trail at all, so the one stored before is kept.
    QVERIFY(!tree->BuildFolderTrail());  // nothing selected: the stored trail stays
    Expand(HomeItem());
    Expand(Child(HomeItem(), "Photos"));
    Expand(Child(Child(HomeItem(), "Photos"), "2020"));
    // A folder that happens to share the root's name still gets its whole trail.
    Click(Child(Child(Child(HomeItem(), "Photos"), "2020"), "Computer"));
    const std::string trail = tree->BuildFolderTrail().value_or("");
    // The root's name also appears as the first, deepest name; root and folders are told apart by
    // position in the trail.
    QCOMPARE(trail, std::string("&*Computer*2020*Photos*Home*Computer*&"));

    // Replaces the first tree; only fresh is used from here on.
    CDirTreeCtrl* fresh = MakeTree();
    const auto restored = fresh->RestoreFolderTrail(trail);
    QVERIFY(restored.completed);
    QVERIFY(restored.item);
    QCOMPARE(CDirTreeCtrl::ItemPath(restored.item), QFile::encodeName(Home() + "/Photos/2020/Computer"));
    QCOMPARE(fresh->BoldFolderItem(), restored.item);
    QVERIFY(restored.item->font(0).bold());
    QVERIFY(restored.item->parent()->isExpanded());
    QVERIFY(fresh->selectedItems().isEmpty());  // bolded, not selected: nothing opened
    QVERIFY(log_.opened.isEmpty());
    // Restoring only bolds, so nothing is selected and there is still no trail to write.
    QVERIFY(!fresh->BuildFolderTrail());
  }

  // Every row ends with the root item bold; only the trail naming the root alone counts as
  // completed. MakeTree gets no volumes, so USB Stick cannot be found.
  void trailFallbacks_data() {
    QTest::addColumn<QString>("trail");
    QTest::addColumn<bool>("completed");
    QTest::newRow("root renamed") << "&*Photos*Home*Desktop*&" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no end mark") << "&*Photos*Home*Computer" << false;
    QTest::newRow("root only") << "&*Computer*&" << true;
    QTest::newRow("folder gone") << "&*Gone*Home*Computer*&" << false;
    QTest::newRow("volume unplugged") << "&*DCIM*USB Stick*Computer*&" << false;
  }
  void trailFallbacks() {
    QFETCH(QString, trail);
    QFETCH(bool, completed);
    MakeFolders({"Photos"});
    CDirTreeCtrl* tree = MakeTree();
    const auto restored = tree->RestoreFolderTrail(trail.toStdString());
    QCOMPARE(restored.completed, completed);
    QCOMPARE(restored.item, tree->topLevelItem(0));
    QCOMPARE(tree->BoldFolderItem(), tree->topLevelItem(0));
  }

  void trailWalkStopsAfterAThousandSteps() {
    // 999 nested folders: Home plus 999 texts is a walk of exactly 1000 steps.
    QString deep = "x";
    for (int i = 1; i < 999; ++i) deep += "/x";
    // One level more than the trail names, so the target exists and only the step cap decides the
    // result.
    MakeFolders({deep + "/x"});
    std::string below;
    for (int i = 0; i < 999; ++i) below += "*x";
    CDirTreeCtrl* tree = MakeTree();
    // 999 x texts plus Home make 1000 steps, which completes.
    const auto ok = tree->RestoreFolderTrail("&" + below + "*Home*Computer*&");
    QVERIFY(ok.completed);
    QCOMPARE(CDirTreeCtrl::ItemPath(ok.item), QFile::encodeName(Home() + "/" + deep));

    tree = MakeTree();
    // One x more gives 1001 steps: the walk gives up and the root item is used.
    const auto capped = tree->RestoreFolderTrail("&*x" + below + "*Home*Computer*&");
    QVERIFY(!capped.completed);
    QCOMPARE(capped.item, tree->topLevelItem(0));
  }

  // Split with a cap of 3 names. The root is the last name before the end mark, and names come
  // back root first: in "capped", 1, 2, 3 are kept and 4, 5 dropped, so the end is not reached.
  void splitFolderTrail_data() {
    QTest::addColumn<QString>("trail");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("final");
    QTest::newRow("usual") << "&*Photos*Home*Computer*&" << "Computer" << QStringList{"Home", "Photos"} << true;
    QTest::newRow("text after end mark ignored") << "&*A*Computer*&*B*&" << "Computer" << QStringList{"A"} << true;
    QTest::newRow("no leading mark") << "*A*Computer*&" << "Computer" << QStringList{"A"} << true;
    QTest::newRow("too short") << "&*Computer*&" << "Computer" << QStringList{} << false;
    QTest::newRow("capped") << "&*5*4*3*2*1*R*&" << "R" << QStringList{"1", "2", "3"} << false;
  }
  void splitFolderTrail() {
    QFETCH(QString, trail);
    QFETCH(QString, root);
    QFETCH(QStringList, names);
    QFETCH(bool, final);
    const auto steps = browser::SplitFolderTrail(trail.toStdString(), 3);
    QCOMPARE(QString::fromStdString(steps.rootName), root);
    QStringList got;
    for (const auto& n : steps.names) got << QString::fromStdString(n);
    QCOMPARE(got, names);
    QCOMPARE(steps.finalReached, final);
    // tooShort holds exactly when no folder names follow the root.
    QCOMPARE(steps.tooShort, names.isEmpty());
  }

  // Rows of mount point, file system type and device paired with whether the tree should show them
  // as a volume.
  void externalVolumes_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("external");
    QTest::newRow("usb stick") << "/media/ann/USB" << QByteArray("vfat") << QByteArray("/dev/sdb1") << true;
    QTest::newRow("udisks run media") << "/run/media/ann/Disk" << QByteArray("ext4") << QByteArray("/dev/sdc1") << true;
    QTest::newRow("mnt") << "/mnt/backup" << QByteArray("xfs") << QByteArray("/dev/sdd1") << true;
    QTest::newRow("system root") << "/" << QByteArray("ext4") << QByteArray("/dev/sda1") << false;
    QTest::newRow("boot") << "/boot/efi" << QByteArray("vfat") << QByteArray("/dev/sda2") << false;
    QTest::newRow("snap") << "/media/snap" << QByteArray("squashfs") << QByteArray("/dev/loop3") << false;
    QTest::newRow("tmpfs") << "/mnt/ram" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("media itself") << "/media/" << QByteArray("ext4") << QByteArray("/dev/sde1") << false;
  }
  void externalVolumes() {
    QFETCH(QString, root);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(bool, external);
    QCOMPARE(browser::IsExternalVolume(root, type, device), external);
  }

  void contextMenuActsOnTheFolderPointedAt() {
    MakeFolders({"A", "B"});
    const char* texts[] = {"Insert New Directory ...", "Rename Directory ...", "Copy Directory",
                           "Cut Directory", "Paste Directory Into", "Delete Directory", "Paste Images"};
    for (const char* t : texts) actions_ << new QAction(QString::fromLatin1(t));
    // Two actions are disabled so the menu can be checked for keeping each action's state.
    actions_[4]->setEnabled(false);
    actions_[6]->setEnabled(false);
    CDirTreeCtrl* tree = MakeTree();
    tree->SetContextMenuActions(actions_);
    Expand(HomeItem());
    QTreeWidgetItem* a = Child(HomeItem(), "A");
    QTreeWidgetItem* b = Child(HomeItem(), "B");
    Click(a);

    // Right click on B: the press selects and opens B, the menu opens at the pointer.
    Click(b, Qt::RightButton);
    QCOMPARE(tree->BoldFolderItem(), b);
    QCOMPARE(tree->SelectedPath(), Home() + "/B");
    const QPoint local = tree->visualItemRect(b).center();
    const QPoint global = tree->viewport()->mapToGlobal(local);
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, local, global);
    QApplication::sendEvent(tree->viewport(), &mouseMenu);
    QMenu* menu = tree->ContextMenu();
    QVERIFY(menu && menu->isVisible());
    // The menu holds the given actions themselves, in the given order.
    QCOMPARE(menu->actions(), actions_);
    QVERIFY(!menu->actions()[4]->isEnabled() && menu->actions()[0]->isEnabled());
    // The menu opens within 2 pixels of the pointer.
    QVERIFY((menu->pos() - global).manhattanLength() <= 2);
    menu->hide();

    // From the keyboard on a folder reached with the arrows: it is opened, then the menu.
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(tree->BoldFolderItem(), b);
    // Shift+F10 opens the highlighted A first, then shows the menu over A's row.
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(tree->BoldFolderItem(), a);
    QVERIFY(menu->isVisible());
    QVERIFY(tree->visualItemRect(a).contains(tree->viewport()->mapFromGlobal(menu->pos())));
    menu->hide();
    // A keyboard menu event with no position also brings up the menu.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(tree->viewport(), &keyMenu);
    QVERIFY(menu->isVisible());
    menu->hide();
  }
};

TANDREL_QTEST_MAIN(DirTreeCtrlTest)
#include "dir_tree_ctrl_test.moc"
