// The live folder and drag and drop on real folders: files written, rewritten and removed
// by "another program" (this test, straight on the disk) reach the sheet, the cache and
// the tree through the real watcher; drops are real drag events sent to the widgets.
#include <sys/stat.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "browser/document/dabrin_doc.h"
#include "browser/document/folder_listing.h"
#include "browser/flags/frame_flags.h"
#include "browser/thumbcache/thumbnail_cache.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/fileops/file_operations.h"
#include "tests/browser/temp_folder.h"
#include "tests/browser/ui/dialogs_test_support.h"
#include "tests/browser/ui/home_folder.h"
#include "tests/common/qt_test_main.h"

using browser::CBrowserFileOps;
using browser::CDabrinDoc;
using browser::CDabrinView;
using browser::CDirTreeCtrl;
using browser::FrameFlags;
using browser::SheetRgb;
using browser::testing::Names;
using browser::testing::RecordedMessages;
using browser::testing::SetModificationTime;
using browser::testing::Child;
namespace fs = std::filesystem;

namespace {

// A photo of one colour, so its cell tells which file it shows.
bool WriteColour(const std::string& path, SheetRgb c, int width = 32, int height = 24) {
  // Every pixel gets the same colour. JPEG is lossy, so colours read back from the sheet are
  // compared with Near rather than for equality.
  imagekit::CImage image;
  if (!image.Create(width, height, 24)) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel of a 24-bit row takes three bytes, so pixel x starts at byte 3 * x; for
      // example, x = 10 starts at byte 30.
      std::uint8_t* p = image.Row(y) + 3 * x;  // BGR
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  return image.Save(path, imagekit::kFormatJpeg);
}

// Every channel must differ by less than 24. For kGreen {40,160,60} against {55,150,70} the
// differences are 15, 10 and 10, so they match; against kRed the red channel alone differs by 180.
bool Near(SheetRgb a, SheetRgb b) { return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24; }

// Each pair differs by far more than 24 in at least one channel (green and red by 180 in red,
// green and blue by 120 in green), so Near never takes one for another.
constexpr SheetRgb kGreen{40, 160, 60}, kRed{220, 30, 30}, kBlue{30, 40, 220};

// Folders below the scratch home, so the tree lists them.
struct HomeFolder : browser::testing::HomeFolder {
  // The base makes $HOME/live-XXXXXX with mkdtemp and removes it with its contents when the test
  // ends.
  HomeFolder() : browser::testing::HomeFolder("live") {}
};

// The document, the view, the tree and the file commands, joined as the frame joins them.
struct Browser {
  // Members are destroyed in reverse order, so ops goes first, then the window with its child
  // widgets, and doc last; the view, built with &doc, never outlives it.
  CDabrinDoc doc;
  FrameFlags flags;
  QWidget window;
  // The tree and view are adopted by window when the constructor's layout adds them, and window
  // deletes them.
  CDirTreeCtrl* tree = new CDirTreeCtrl;
  CDabrinView* view = new CDabrinView(&doc);
  // This is filled in last in the constructor, because the file commands need the document, flags,
  // view and tree already set up.
  std::unique_ptr<CBrowserFileOps> ops;

  Browser() {
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(tree);
    layout->addWidget(view);
    // No volumes are offered; the tests reach their folders through the "Home" item instead (see
    // ChooseInTree).
    tree->SetVolumeSource([] { return QList<browser::DirTreeVolume>{}; });
    browser::DirTreeHooks hooks;
    // Before the tree changes folder it can stop the view's sheet builder; opening a folder goes
    // to the document and always reports success.
    hooks.stopSheetBuilder = [this] { view->StopSheetBuilderAndWait(); };
    hooks.openFolder = [this](const std::string& path) {
      doc.OpenFolder(path);
      return true;
    };
    tree->SetHooks(hooks);
    tree->Fill();
    window.resize(900, 500);
    window.show();
    browser::CDabrinApp::ShowFirstFolder(doc, *view);
    // The hooks are empty; ops holds references to members declared before it, which are destroyed
    // after it.
    ops = std::make_unique<CBrowserFileOps>(doc, flags, *view, *tree, CBrowserFileOps::Hooks{});
    // A drop on the tree names its target folder and whether to copy; the paths are handed on
    // unchanged.
    QObject::connect(tree, &CDirTreeCtrl::filesDropped, [this](const QString& folder, const QStringList& files, bool copy) {
      std::vector<std::string> paths;
      for (const QString& f : files) paths.push_back(f.toStdString());
      ops->DropFiles(folder.toStdString(), paths, copy);
    });
    // A drop on the sheet always copies into the folder on display, so a dropped file stays where
    // it came from (dropOnSheet checks this).
    QObject::connect(view, &CDabrinView::filesDropped, [this](const QStringList& files) {
      std::vector<std::string> paths;
      for (const QString& f : files) paths.push_back(f.toStdString());
      ops->DropFiles(doc.CurrentFolder(), paths, true);
    });
  }
  // This runs before any member is destroyed, so the builder is stopped while the document and
  // view still exist.
  ~Browser() { view->StopSheetBuilderAndWait(); }

  void Settle() {
    // Waits up to 60 s for the builder to finish, then handles the events it left queued, so the
    // checks that follow see its results.
    QTRY_VERIFY_WITH_TIMEOUT(!view->SheetBuilderRunning(), 60000);
    QCoreApplication::processEvents();
  }
  // Chooses a folder below the home in the tree, as a click would.
  QTreeWidgetItem* ChooseInTree(const std::string& relative) {
    // Child only finds items already in the tree, so each level is populated and expanded before
    // the next part is looked up. For example, "live-XXXXXX/src" goes Home, then live-XXXXXX, then
    // src; it returns nullptr at the first part that is missing.
    QTreeWidgetItem* item = Child(tree->topLevelItem(0), "Home");
    for (const auto& part : fs::path(relative)) {
      tree->PopulateFolderItem(item);
      tree->expandItem(item);
      item = Child(item, QString::fromStdString(part.string()));
      if (item == nullptr) return nullptr;
    }
    // The target itself is populated too, so callers can look up its subfolders at once.
    tree->PopulateFolderItem(item);
    tree->expandItem(item);
    tree->setCurrentItem(item);
    Settle();
    return item;
  }
  void Select(const std::vector<std::string>& names) {
    doc.Selection().clear();
    for (const std::string& name : names) doc.Selection().push_back(doc.CurrentFolder() + "/" + name);
  }
  // The colour in the middle of the thumbnail of the cell showing name; background when none.
  SheetRgb CellColour(const std::string& name) {
    const auto& all = doc.FileNames();
    const auto it = std::find(all.begin(), all.end(), name);
    // An unlisted name gives the background colour, the same as an empty cell.
    if (it == all.end()) return browser::kSheetBackground;
    // Cells are numbered from 1, so the file at index 0 is cell 1 and zz.jpg at index 60 is cell
    // 61.
    const int cell = static_cast<int>(it - all.begin()) + 1;
    const auto& g = view->Geometry();
    const browser::CellCorner c = browser::CellCornerOf(cell, view->Columns(), g);
    // Samples the centre of the thumbnail area inside the cell.
    return view->SheetPixel(c.x + g.thumbX + g.thumbWidth / 2, c.y + g.thumbY + g.thumbHeight / 2);
  }
  bool Lists(const std::string& name) {
    const auto& all = doc.FileNames();
    return std::find(all.begin(), all.end(), name) != all.end();
  }
};

// Turns "$HOME/live-XXXXXX/src" into "live-XXXXXX/src", the form ChooseInTree walks from the
// "Home" item.
std::string Relative(const std::string& path) { return fs::path(path).lexically_relative(std::getenv("HOME")).string(); }

// File URLs like these are what a drag from another program carries, unlike the view's own
// MakeDragData.
std::unique_ptr<QMimeData> UrlData(const std::vector<std::string>& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data->setUrls(urls);
  return data;
}

// Enter, move and drop at pos of widget, as a drag from anywhere would; whether the drop
// was accepted.
bool DropOn(QWidget* widget, QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers) {
  // Both actions are offered, so the widget chooses between copy and move from the modifiers.
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &enter);
  // A refused enter or move ends the drag here, as it would in a real drag, and the later events
  // are not sent.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(pos, actions, data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

}  // namespace

class LiveFolderTest : public QObject {
  Q_OBJECT

 private slots:
  // From the rows: firstDifferent is the first index where the names differ, or the length when
  // none do. A changed stamp adds its index to restamped. An old stamp that is empty counts as no
  // change.
  void listingsCompare_data() {
    QTest::addColumn<QStringList>("oldNames");
    QTest::addColumn<QStringList>("oldStamps");
    QTest::addColumn<QStringList>("newNames");
    QTest::addColumn<QStringList>("newStamps");
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("firstDifferent");
    QTest::addColumn<QList<int>>("restamped");
    QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"1", "2"} << QStringList{"a", "b"}
                          << QStringList{"1", "2"} << true << 2 << QList<int>{};
    QTest::newRow("added at the end") << QStringList{"a", "b"} << QStringList{"1", "2"} << QStringList{"a", "b", "c"}
                                      << QStringList{"1", "2", "3"} << false << 2 << QList<int>{};
    QTest::newRow("removed in the middle") << QStringList{"a", "b", "c"} << QStringList{"1", "2", "3"}
                                           << QStringList{"a", "c"} << QStringList{"1", "3"} << false << 1
                                           << QList<int>{};
    QTest::newRow("rewritten") << QStringList{"a", "b"} << QStringList{"1", "2"} << QStringList{"a", "b"}
                               << QStringList{"9", "2"} << false << 2 << QList<int>{0};
    QTest::newRow("stamp not known yet") << QStringList{"a", "b"} << QStringList{"", ""} << QStringList{"a", "b"}
                                         << QStringList{"9", "2"} << true << 2 << QList<int>{};
  }
  void listingsCompare() {
    QFETCH(QStringList, oldNames);
    QFETCH(QStringList, oldStamps);
    QFETCH(QStringList, newNames);
    QFETCH(QStringList, newStamps);
    QFETCH(bool, same);
    QFETCH(int, firstDifferent);
    QFETCH(QList<int>, restamped);
    auto v = [](const QStringList& l) {
      std::vector<std::string> out;
      for (const QString& s : l) out.push_back(s.toStdString());
      return out;
    };
    // Names and stamps are passed as parallel vectors, old listing first.
    const browser::ListingChange change = browser::CompareListings(v(oldNames), v(oldStamps), v(newNames), v(newStamps));
    QCOMPARE(change.same, same);
    QCOMPARE(static_cast<int>(change.firstDifferent), firstDifferent);
    QList<int> got;
    // The indices are converted so they can be compared with the QList<int> column.
    for (std::size_t i : change.restamped) got.push_back(static_cast<int>(i));
    QCOMPARE(got, restamped);
  }

  void sheetCacheAndTreeFollowTheDisk() {
    HomeFolder home;
    // Sixty photos, p00.jpg to p59.jpg, enough to make the sheet scroll. They share one old
    // modification time, so giving p10 a later one makes it different.
    for (int i = 0; i < 60; ++i) {
      char name[16];
      // "p%02d.jpg" pads to two digits, so the names sort in number order and fit in 16 bytes with
      // the terminator.
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      QVERIFY(WriteColour(home / name, kGreen));
      QVERIFY(SetModificationTime(home / name, 1500000000));
    }
    Browser b;
    QVERIFY(b.ChooseInTree(Relative(home.Path())) != nullptr);
    QCOMPARE(b.doc.FileNames().size(), std::size_t{60});
    // Some selected photos and a scrolled sheet, which the changes must leave alone.
    b.Select({"p02.jpg", "p03.jpg", "p40.jpg"});
    QScrollBar* bar = b.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 50);
    bar->setValue(50);
    b.Settle();
    // Waits until nothing is pending and the last cell shows green, so later changes start from a
    // fully drawn sheet.
    QTRY_VERIFY(b.view->LiveUpdates() == 0 && Near(b.CellColour("p59.jpg"), kGreen));
    // Counts cellEvent signals from here on; at least one is expected once the selected photo is
    // removed.
    QSignalSpy reduced(b.view, &CDabrinView::cellEvent);

    // A photo sorting last is added: one cell is drawn, into the cache too.
    QVERIFY(WriteColour(home / "zz.jpg", kRed));
    // "zz.jpg" sorts after "p59.jpg", so it is appended as cell 61, and the watcher is given 5 s
    // to notice it.
    QTRY_VERIFY_WITH_TIMEOUT(b.Lists("zz.jpg"), 5000);
    b.Settle();
    // Exactly one cell is queued for live drawing: the new one, not the whole sheet.
    QCOMPARE(b.view->LiveCellsQueued(), 1);
    QTRY_VERIFY(Near(b.CellColour("zz.jpg"), kRed));
    QVERIFY(Near(b.CellColour("p59.jpg"), kGreen));
    const std::string stamp = browser::ImageFileStamp(home / "zz.jpg");
    // The cache index must hold zz.jpg with its current stamp exactly once.
    QCOMPARE(b.doc.CacheIndex().Count("zz.jpg", stamp), std::size_t{1});

    // A photo rewritten in place (new stamp) is drawn again.
    QVERIFY(WriteColour(home / "p10.jpg", kBlue));
    // 1600000000 differs from the 1500000000 p10 had, so its listing stamp changes even though the
    // name stays.
    QVERIFY(SetModificationTime(home / "p10.jpg", 1600000000));
    QTRY_VERIFY_WITH_TIMEOUT(Near(b.CellColour("p10.jpg"), kBlue), 5000);
    // The neighbour stays green, so only the rewritten cell was drawn again.
    QVERIFY(Near(b.CellColour("p09.jpg"), kGreen));

    // A selected photo is removed: it leaves the sheet and the selection, the rest stays.
    QVERIFY(::unlink((home / "p03.jpg").c_str()) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!b.Lists("p03.jpg"), 5000);
    b.Settle();
    // 60 files plus zz.jpg minus p03.jpg is 60 again. The two remaining selected paths keep their
    // order, and the scroll position is untouched.
    QCOMPARE(b.doc.Selection(), (std::vector<std::string>{home / "p02.jpg", home / "p40.jpg"}));
    QCOMPARE(b.doc.FileNames().size(), std::size_t{60});
    QCOMPARE(bar->value(), 50);
    QTRY_VERIFY(Near(b.CellColour("p04.jpg"), kGreen) && Near(b.CellColour("zz.jpg"), kRed));
    // The last cell of the old list is background now.
    {
      const auto& g = b.view->Geometry();
      // Before the removal zz.jpg was cell 61; now the list has 60 names, so cell 61 must show
      // bare background.
      const browser::CellCorner c = browser::CellCornerOf(61, b.view->Columns(), g);
      QCOMPARE(b.view->SheetPixel(c.x + g.thumbX + g.thumbWidth / 2, c.y + g.thumbY + g.thumbHeight / 2),
               browser::kSheetBackground);
    }
    QVERIFY(reduced.count() >= 1);

    // A folder made by another program appears in the open branch, and leaves it again.
    QTreeWidgetItem* item = b.tree->BoldFolderItem();
    QVERIFY(item != nullptr);
    QVERIFY(::mkdir((home / "New").c_str(), 0700) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(Child(b.tree->BoldFolderItem(), "New") != nullptr, 5000);
    QVERIFY(::rmdir((home / "New").c_str()) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(Child(b.tree->BoldFolderItem(), "New") == nullptr, 5000);
    QCOMPARE(b.tree->BoldFolderItem(), item);
  }

  // The folder on display that has no subfolders, never opened: a folder made in it lets it
  // be opened (and shows inside once open); removed again, it can no longer be opened.
  void shownFolderWithoutSubfoldersGainsOne() {
    HomeFolder home;
    QVERIFY(::mkdir((home / "leaf").c_str(), 0700) == 0);
    QVERIFY(WriteColour(home / "leaf/a.jpg", kGreen));
    Browser b;
    // Shown as a click shows it: the branches above are open, the folder itself is not.
    QTreeWidgetItem* parent = b.ChooseInTree(Relative(home.Path()));
    QVERIFY(parent != nullptr);
    QTreeWidgetItem* leaf = Child(parent, "leaf");
    QVERIFY(leaf != nullptr);
    b.tree->setCurrentItem(leaf);
    b.Settle();
    QTreeWidgetItem* item = b.tree->BoldFolderItem();
    QCOMPARE(item, leaf);
    QCOMPARE(item->childCount(), 0);
    const auto canOpen = [item] {
      // An item can be opened if it has children or shows the expand indicator even without them.
      return item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    };
    QVERIFY(!canOpen());
    QVERIFY(::mkdir((home / "leaf/sub").c_str(), 0700) == 0);
    // Making sub inside leaf must turn the indicator on within 5 s, with no click.
    QTRY_VERIFY_WITH_TIMEOUT(canOpen(), 5000);
    b.tree->expandItem(item);
    QTRY_VERIFY(Child(item, "sub") != nullptr);
    QVERIFY(::rmdir((home / "leaf/sub").c_str()) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(Child(item, "sub") == nullptr, 5000);
  }

  void selectionEmptiedByRemovalTurnsItsCommandsOff() {
    FrameFlags flags;
    // A click with one item selected turns open, copy and delete on; a reduced but non-empty
    // selection keeps them, and only an empty one turns the selection commands off while
    // select-all stays on.
    flags.OnViewClick(true, 1);
    QVERIFY(flags.open && flags.copy && flags.del);
    flags.OnSelectionReduced(1);
    QVERIFY(flags.open && flags.copy && flags.del);
    flags.OnSelectionReduced(0);
    QVERIFY(!flags.open && !flags.copy && !flags.cut && !flags.del && !flags.rotate && !flags.properties);
    QVERIFY(flags.selectAll);
  }

  void relistBranchReadsFoldersMadeMeanwhile() {
    HomeFolder home;
    QVERIFY(::mkdir((home / "a").c_str(), 0700) == 0);
    Browser b;
    QTreeWidgetItem* item = b.ChooseInTree(Relative(home.Path()));
    QVERIFY(item != nullptr);
    QVERIFY(Child(item, "a") != nullptr);
    QVERIFY(::mkdir((home / "b").c_str(), 0700) == 0);
    QVERIFY(::rmdir((home / "a").c_str()) == 0);
    // Straight away, as F5 does, without waiting for the watch.
    b.tree->RelistBranch(item);
    QVERIFY(Child(item, "a") == nullptr);
    QVERIFY(Child(item, "b") != nullptr);
  }

  void dragData() {
    HomeFolder home;
    QVERIFY(WriteColour(home / "a.jpg", kGreen));
    // The space in the name makes the comparison cover how a local path is turned into a file URL.
    QVERIFY(WriteColour(home / "b c.jpg", kGreen));
    Browser b;
    b.ChooseInTree(Relative(home.Path()));
    b.Select({"a.jpg", "b c.jpg"});
    std::unique_ptr<QMimeData> data(b.view->MakeDragData());
    // The URLs come in selection order, as file URLs of the full paths.
    QVERIFY(data->hasFormat("text/uri-list"));
    QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(home / "a.jpg")),
                                        QUrl::fromLocalFile(QString::fromStdString(home / "b c.jpg"))}));
  }

  void dropCellsOnTreeFolder_data() {
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("taken");  // the target already holds a.jpg
    QTest::newRow("move") << false << false;
    QTest::newRow("copy with Ctrl") << true << false;
    QTest::newRow("move onto an existing name") << false << true;
    QTest::newRow("copy onto an existing name") << true << true;
  }
  // Move without a clash empties src. A move onto an existing a.jpg leaves a.jpg in src, keeps
  // dst's bytes and shows one message. A copy onto it adds "Copy (1) of a.jpg".
  void dropCellsOnTreeFolder() {
    QFETCH(bool, ctrl);
    QFETCH(bool, taken);
    HomeFolder home;
    QVERIFY(::mkdir((home / "src").c_str(), 0700) == 0 && ::mkdir((home / "dst").c_str(), 0700) == 0);
    QVERIFY(WriteColour(home / "src/a.jpg", kRed));
    QVERIFY(WriteColour(home / "src/b.jpg", kBlue));
    if (taken) QVERIFY(WriteColour(home / "dst/a.jpg", kGreen));
    const std::string takenBytes = taken ? browser::testing::Bytes(home / "dst/a.jpg") : std::string();
    Browser b;
    b.ChooseInTree(Relative(home / "src"));
    b.Select({"a.jpg", "b.jpg"});
    std::unique_ptr<QMimeData> data(b.view->MakeDragData());
    // dst is a sibling of src, so it is found under the parent of the open folder's item.
    QTreeWidgetItem* target = Child(b.tree->BoldFolderItem()->parent(), "dst");
    QVERIFY(target != nullptr);
    // Scrolling first makes the item's rect lie inside the viewport, so the drop point hits it.
    b.tree->scrollToItem(target);
    RecordedMessages messages;
    // Item views take drag events on their viewport, not on the widget itself.
    QVERIFY(DropOn(b.tree->viewport(), b.tree->visualItemRect(target).center(), data.get(),
                   ctrl ? Qt::ControlModifier : Qt::NoModifier));
    b.Settle();
    std::vector<std::string> expectSrc{"a.jpg", "b.jpg"}, expectDst{"a.jpg", "b.jpg"};
    if (!ctrl) expectSrc = taken ? std::vector<std::string>{"a.jpg"} : std::vector<std::string>{};
    if (ctrl && taken) expectDst = {"Copy (1) of a.jpg", "a.jpg", "b.jpg"};
    auto photos = [](const std::string& folder) {
      std::vector<std::string> names = Names(folder);
      // pv.tn is dropped from the listing so only the photos are compared.
      std::erase(names, std::string("pv.tn"));
      return names;
    };
    QCOMPARE(photos(home / "src"), expectSrc);
    QCOMPARE(photos(home / "dst"), expectDst);
    if (taken) QCOMPARE(browser::testing::Bytes(home / "dst/a.jpg"), takenBytes);
    QCOMPARE(messages.texts, !ctrl && taken ? std::vector<std::string>{"File exists. Cannot paste file"}
                                            : std::vector<std::string>{});
    // The folder on display stays on display.
    QCOMPARE(b.doc.CurrentFolder(), home / "src");
  }

  void dropOnSheet() {
    HomeFolder home;
    QVERIFY(::mkdir((home / "shown").c_str(), 0700) == 0 && ::mkdir((home / "other").c_str(), 0700) == 0);
    QVERIFY(WriteColour(home / "shown/x.jpg", kGreen));
    QVERIFY(WriteColour(home / "other/a.jpg", kRed));
    browser::testing::WriteText(home / "other/notes.txt", "not a photo");
    Browser b;
    b.ChooseInTree(Relative(home / "shown"));
    RecordedMessages messages;

    // From another program: the image is copied in, the text file refused by name.
    auto data = UrlData({home / "other/a.jpg", home / "other/notes.txt"});
    QVERIFY(DropOn(b.view->viewport(), QPoint(50, 50), data.get(), Qt::NoModifier));
    b.Settle();
    QCOMPARE(messages.texts, std::vector<std::string>{"Only images can be dropped here: notes.txt"});
    // The photo was copied, so it is now in both folders and listed on the sheet.
    QVERIFY(fs::exists(home / "shown/a.jpg") && fs::exists(home / "other/a.jpg"));
    QVERIFY(!fs::exists(home / "shown/notes.txt"));
    QVERIFY(b.Lists("a.jpg"));

    // The sheet's own cells dropped back on it: nothing happens.
    messages.texts.clear();
    b.Select({"x.jpg"});
    std::unique_ptr<QMimeData> own(b.view->MakeDragData());
    // The result is not checked; what matters is that no message appears and the folder keeps just
    // its two photos.
    DropOn(b.view->viewport(), QPoint(60, 60), own.get(), Qt::NoModifier);
    b.Settle();
    QCOMPARE(messages.texts, std::vector<std::string>{});
    std::vector<std::string> names = Names(home / "shown");
    std::erase(names, std::string("pv.tn"));
    QCOMPARE(names, (std::vector<std::string>{"a.jpg", "x.jpg"}));
  }
};

TANDREL_QTEST_MAIN(LiveFolderTest)
#include "live_folder_test.moc"
