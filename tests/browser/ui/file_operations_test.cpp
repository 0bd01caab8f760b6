// The browser's file and folder commands on real photos in temporary folders, through
// the real document, thumbnail view and folder tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "browser/document/dabrin_doc.h"
#include "browser/flags/frame_flags.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/fileops/dlg_directory_name.h"
#include "browser/ui/fileops/file_operations.h"
#include "engine/engine_alloc.h"
#include "photofile/file_names.h"
#include "tests/browser/temp_folder.h"
#include "tests/browser/ui/dialogs_test_support.h"
#include "tests/browser/ui/home_folder.h"
#include "tests/common/qt_test_main.h"

using browser::CBrowserFileOps;
using browser::CDabrinDoc;
using browser::CDabrinView;
using browser::CDirTreeCtrl;
using browser::FrameFlags;
using browser::testing::Bytes;
using browser::testing::Names;
using browser::testing::SizeOf;
using browser::testing::TempFolder;
using browser::testing::WithoutRootRights;
using browser::testing::WritePhoto;
using browser::testing::Child;
namespace fs = std::filesystem;

namespace {

// Records the boxes and answers questions with `answer`.
class Answering final : public tandrel::MessageService {
 public:
  // Installs this object as the message service for its whole lifetime and keeps the service
  // SetMessageService hands back, so the destructor can put it back; two instances must therefore
  // be destroyed in the reverse order they were made.
  explicit Answering(tandrel::MessageResult answer = tandrel::MessageResult::Ok)
      : answer_(answer), previous_(tandrel::SetMessageService(this)) {}
  // Puts back the service that was installed before this one, so boxes shown after a test's scope
  // ends no longer land in this object's lists.
  ~Answering() override { tandrel::SetMessageService(previous_); }
  // Records every box, then answers a box with only an Ok button with Ok whatever answer_ is. For
  // example, Answering(Cancel) answers "Confirm Delete?" with Cancel but still acknowledges a
  // later plain notice with Ok.
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon,
                              tandrel::MessageButtons buttons) override {
    texts.push_back(text);
    captions.push_back(caption);
    return buttons == tandrel::MessageButtons::Ok ? tandrel::MessageResult::Ok : answer_;
  }
  // Kept in the order the boxes appeared, one entry per box; tests compare the whole vector, so an
  // extra, missing or reordered box fails them.
  std::vector<std::string> texts;
  std::vector<std::string> captions;

 private:
  // Only questions receive this answer, meaning boxes whose buttons are anything other than Ok
  // alone.
  tandrel::MessageResult answer_;
  tandrel::MessageService* previous_;
};

// Folders below the scratch home, so the tree lists them.
struct HomeFolder : browser::testing::HomeFolder {
  // Passes the fixed name "fileops" to the base, so every test here uses the same folder name
  // below the scratch home.
  HomeFolder() : browser::testing::HomeFolder("fileops") {}
};

// The document, the view and the tree side by side, joined as the frame joins them.
struct Browser {
  CDabrinDoc doc;
  FrameFlags flags;
  QWidget window;
  // Raw pointers: the constructor's layout reparents both widgets to window, which deletes them.
  // Members are destroyed in reverse order (ops, window, flags, doc), so the view is gone before
  // the document it was given.
  CDirTreeCtrl* tree = new CDirTreeCtrl;
  CDabrinView* view = new CDabrinView(&doc);
  // Built last in the constructor, because it takes references to doc, flags, view and tree and
  // the hooks below capture this.
  std::unique_ptr<CBrowserFileOps> ops;
  // Counts calls of the applyFlags and resetMessagePane hooks. deleteImages expects one reset
  // after a confirmed delete and none after a cancelled one.
  int applied = 0;
  int resets = 0;
  std::optional<QString> folderName;  // the prompt's answer
  QStringList prompts;                // what the prompt was opened with

  // The tree gets its volume source and hooks before Fill. The view is shown with the first folder
  // before the file operations object exists. The volume source returns an empty list, so the tree
  // gets no volumes from it.
  Browser() {
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(tree);
    layout->addWidget(view);
    tree->SetVolumeSource([] { return QList<browser::DirTreeVolume>{}; });
    browser::DirTreeHooks hooks;
    // Lets the tree make the view's background sheet builder stop and finish before the tree
    // changes folders.
    hooks.stopSheetBuilder = [this] { view->StopSheetBuilderAndWait(); };
    hooks.resetMessagePane = [] {};
    hooks.folderSelectedFlags = [this] { flags.OnTreeSelectedByMouse(); };
    // Opening a folder from the tree goes to the document and marks the flags as opened, and
    // always reports success to the tree.
    hooks.openFolder = [this](const std::string& path) {
      doc.OpenFolder(path);
      flags.OnFolderOpened(true);
      return true;
    };
    tree->SetHooks(hooks);
    tree->Fill();
    window.resize(900, 600);
    window.show();
    browser::CDabrinApp::ShowFirstFolder(doc, *view);
    CBrowserFileOps::Hooks opsHooks;
    // Both hooks only count calls, so a test can tell whether a command asked for the flags to be
    // applied or the message pane to be reset.
    opsHooks.applyFlags = [this] { ++applied; };
    opsHooks.resetMessagePane = [this] { ++resets; };
    // Each prompt records the initial text it was opened with and returns folderName unchanged;
    // leaving folderName empty makes every prompt come back with no value.
    opsHooks.promptFolderName = [this](const QString& initial) {
      prompts << initial;
      return folderName;
    };
    ops = std::make_unique<CBrowserFileOps>(doc, flags, *view, *tree, opsHooks);
  }
  // The body runs before any member is destroyed, so the sheet builder has stopped before the view
  // or the document goes away.
  ~Browser() { view->StopSheetBuilderAndWait(); }

  // Opens through the document directly, not through the tree, then waits until the sheet for the
  // new folder is built.
  void Open(const std::string& folder) {
    doc.OpenFolder(folder);
    Settle();
  }
  void Settle() {
    // Waits up to 60 seconds for the view's sheet builder to stop. The following processEvents
    // then delivers events still queued at that point, so checks that follow see the finished
    // view.
    QTRY_VERIFY_WITH_TIMEOUT(!view->SheetBuilderRunning(), 60000);
    QCoreApplication::processEvents();
  }
  // Selects the named images of the folder on display, as clicks would.
  void Select(const std::vector<std::string>& names) {
    // Builds the selection as full paths of the current folder, then points the selected index at
    // the first name, counting from 1 and using 0 when the name is not listed. For example, with
    // FileNames {a.jpg, b.jpg, c.jpg, d.jpg}, Select({"b.jpg", "d.jpg"}) sets index 2. names must
    // not be empty, since front() is read.
    doc.Selection().clear();
    for (const std::string& name : names) doc.Selection().push_back(doc.CurrentFolder() + "/" + name);
    const auto& all = doc.FileNames();
    const auto it = std::find(all.begin(), all.end(), names.front());
    doc.SetSelectedIndex(it == all.end() ? 0 : static_cast<int>(it - all.begin()) + 1);
  }
  // Chooses a folder below the home in the tree, as a click would.
  void ChooseInTree(const std::string& relative) {
    // Starts at the "Home" child of the tree's first top-level item. Relative paths passed in must
    // therefore be relative to HOME, which is what Relative produces.
    QTreeWidgetItem* item = Child(tree->topLevelItem(0), "Home");
    for (const auto& part : fs::path(relative)) {
      // Each level is populated before its child is looked up. For "Photos/Old": populate Home,
      // find Photos, populate Photos, find Old. A missing part fails the test, but QVERIFY2
      // returns only from this helper, so the caller carries on.
      tree->PopulateFolderItem(item);
      item = Child(item, QString::fromStdString(part.string()));
      QVERIFY2(item != nullptr, part.c_str());
    }
    // Setting the current item stands in for a click. Settle then waits for the folder that the
    // openFolder hook opens.
    tree->setCurrentItem(item);
    Settle();
  }
};

// The folder's entries without the thumbnail cache the view writes there.
std::vector<std::string> Photos(const std::string& folder) {
  std::vector<std::string> names = Names(folder);
  // std::erase removes every entry equal to "pv.tn", so the result lists only the other entries of
  // the folder.
  std::erase(names, std::string("pv.tn"));
  return names;
}

std::string Relative(const std::string& path) {
  // Gives the path relative to HOME, the form ChooseInTree walks. For example, with HOME /home/u,
  // "/home/u/x/Photos" becomes "x/Photos".
  return fs::path(path).lexically_relative(std::getenv("HOME")).string();
}

}  // namespace

// QtTest runs each private slot as a test, and a slot with a matching _data slot once per row,
// reading that row's columns with QFETCH.
class FileOperationsTest : public QObject {
  Q_OBJECT

 private slots:
  void pasteFindsAFreeCopyName_data() {
    QTest::addColumn<int>("taken");  // a.jpg, then "Copy (1) of a.jpg" ... already there
    QTest::addColumn<QString>("expected");
    // taken counts target files made before the paste: 0 none, 1 just a.jpg, 2 a.jpg and "Copy (1)
    // of a.jpg", and so on; expected is the name the pasted copy should get.
    QTest::newRow("free") << 0 << "a.jpg";
    QTest::newRow("name taken") << 1 << "Copy (1) of a.jpg";
    QTest::newRow("name and first copy taken") << 2 << "Copy (2) of a.jpg";
    // 101 files are a.jpg plus "Copy (1)" through "Copy (100) of a.jpg". The empty expectation
    // means no name is left and the paste must fail.
    QTest::newRow("all hundred copies taken") << 101 << "";
  }
  void pasteFindsAFreeCopyName() {
    QFETCH(int, taken);
    QFETCH(QString, expected);
    TempFolder source, target;
    // Source and target photos are written at different sizes, so comparing bytes afterwards tells
    // the pasted copy from the photos already in the target.
    QVERIFY(WritePhoto(source / "a.jpg", 40, 30));
    for (int n = 0; n < taken; ++n) {
      const std::string name = n == 0 ? "a.jpg" : "Copy (" + std::to_string(n) + ") of a.jpg";
      QVERIFY(WritePhoto(target / name, 20, 10));
    }
    Browser b;
    b.Open(source.Path());
    b.Select({"a.jpg"});
    b.ops->OnEditCopy();
    // After Copy, only paste is offered, and the clipboard holds the one full source path.
    QVERIFY(b.flags.clipboardHasImages && b.flags.paste && !b.flags.copy && !b.flags.cut && !b.flags.rotate);
    QCOMPARE(b.ops->ImageClipboard(), std::vector<std::string>{source / "a.jpg"});

    // Installed after the copy and before opening the target, so texts holds only what the paste
    // shows.
    Answering messages;
    b.Open(target.Path());
    const auto before = Photos(target.Path());
    // The window is served while the file is copied.
    bool served = false;
    // A zero-delay timer fires only when the event loop runs. served is checked right after
    // OnEditPaste, so it is true only if the paste processed events while copying; a paste with no
    // free name is expected not to.
    QTimer::singleShot(0, b.view, [&served] { served = true; });
    b.ops->OnEditPaste();
    QCOMPARE(served, !expected.isEmpty());
    b.Settle();
    // Whether it succeeds or fails, a paste leaves no clipboard images and turns off paste, copy
    // and cut.
    QVERIFY(!b.flags.clipboardHasImages && !b.flags.paste && !b.flags.copy && !b.flags.cut);
    if (expected.isEmpty()) {
      QCOMPARE(messages.texts, std::vector<std::string>{"Cannot paste file"});
      QCOMPARE(Photos(target.Path()), before);
    } else {
      QVERIFY(messages.texts.empty());
      QCOMPARE(Bytes(target / expected.toStdString()), Bytes(source / "a.jpg"));
      // The existing a.jpg must still have content; the copy went beside it under the expected
      // name.
      QCOMPARE(Bytes(target / "a.jpg").empty(), false);
      QCOMPARE(Photos(target.Path()).size(), before.size() + 1);
    }
    // Copy and paste never remove the source, whatever the outcome.
    QVERIFY(fs::exists(source / "a.jpg"));
  }

  void cutAndPaste_data() {
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("into the same folder") << true;
    QTest::newRow("into another folder") << false;
  }
  void cutAndPaste() {
    QFETCH(bool, sameFolder);
    TempFolder source, other;
    QVERIFY(WritePhoto(source / "a.jpg", 40, 30));
    QVERIFY(WritePhoto(source / "b.jpg", 40, 30));
    const std::string original = Bytes(source / "a.jpg");
    Browser b;
    b.Open(source.Path());
    b.Select({"a.jpg"});
    b.ops->OnEditCut();
    // Cut only marks the clipboard mode. The photo stays where it is until a paste.
    QCOMPARE(b.ops->ImageClipboardMode(), CBrowserFileOps::ImageMode::Cut);
    // Installed after the cut, so only the paste's boxes are recorded.
    Answering messages;
    b.Open(sameFolder ? source.Path() : other.Path());
    b.ops->OnEditPaste();
    b.Settle();
    if (sameFolder) {
      // A cut pasted into its own folder finds its name taken and is refused with one box, with
      // the photo's bytes unchanged.
      QCOMPARE(messages.texts, std::vector<std::string>{"File exists. Cannot paste file"});
      QCOMPARE(Bytes(source / "a.jpg"), original);
    } else {
      QVERIFY(messages.texts.empty());
      QVERIFY(!fs::exists(source / "a.jpg"));
      QCOMPARE(Bytes(other / "a.jpg"), original);
      // After a move into another folder, the document lists the moved photo, the only one in that
      // folder.
      QCOMPARE(b.doc.FileNames(), std::vector<std::string>{"a.jpg"});
    }
    QVERIFY(fs::exists(source / "b.jpg"));
    // Whether the paste moved the photo or refused, the cut mode is cleared afterwards.
    QCOMPARE(b.ops->ImageClipboardMode(), CBrowserFileOps::ImageMode::None);
  }

  // A move whose copy fails leaves the photo where it was.
  void cutPasteThatCannotCopyKeepsTheSource() {
    TempFolder source, target;
    QVERIFY(WritePhoto(source / "a.jpg", 40, 30));
    const std::string original = Bytes(source / "a.jpg");
    // Open to everybody, so a paste that deleted the source regardless would succeed at it.
    QCOMPARE(::chmod(source.Path().c_str(), 0777), 0);
    Browser b;
    b.Open(source.Path());
    b.Select({"a.jpg"});
    b.ops->OnEditCut();
    b.Open(target.Path());
    Answering messages;
    // A target with mode 0555 allows no new entries, so the copy half of the move must fail.
    QCOMPARE(::chmod(target.Path().c_str(), 0555), 0);
    {
      // Root ignores permission bits, so the paste runs without root rights; the test requires
      // Effective() to be true.
      WithoutRootRights unprivileged;
      QVERIFY(unprivileged.Effective());
      b.ops->OnEditPaste();
      b.Settle();
    }
    ::chmod(target.Path().c_str(), 0755);
    QCOMPARE(messages.texts, std::vector<std::string>{"Cannot paste file"});
    QCOMPARE(Bytes(source / "a.jpg"), original);
    // The failed move leaves the source bytes intact and nothing, not even a partial file, in the
    // target.
    QVERIFY(Photos(target.Path()).empty());
  }

  // Files that cannot be removed (gone meanwhile, here) are each reported once the rest
  // are removed, while the window is served.
  void deleteImagesReportsEachFileThatStays() {
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(WritePhoto(folder / name, 30, 20));
    Browser b;
    b.Open(folder.Path());
    b.Select({"a.jpg", "b.jpg", "c.jpg"});
    // Two of the three selected photos are removed behind the browser's back after selection, so
    // the delete finds only b.jpg still there.
    fs::remove(folder / "a.jpg");
    fs::remove(folder / "c.jpg");
    Answering messages;
    bool served = false;
    QTimer::singleShot(0, b.view, [&served] { served = true; });
    b.ops->OnDeleteImage();
    // True only if the delete let the event loop run before returning.
    QVERIFY(served);
    b.Settle();
    // One confirmation, then one box per missing photo, each after the confirmation.
    QCOMPARE(messages.texts,
             (std::vector<std::string>{"Confirm Delete?", "File cannot be removed", "File cannot be removed"}));
    QVERIFY(!fs::exists(folder / "b.jpg"));
    // The missing photos are dropped from the document's list too, not only the one actually
    // removed.
    QVERIFY(b.doc.FileNames().empty());
  }

  void deleteImages_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void deleteImages() {
    QFETCH(bool, confirm);
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) QVERIFY(WritePhoto(folder / name, 30, 20));
    Browser b;
    b.Open(folder.Path());
    b.Select({"a.jpg", "b.jpg", "d.jpg"});
    // Turned on beforehand so the checks below show which flags a delete clears: copy and
    // clipboardHasImages always, del only after a confirmed delete.
    b.flags.del = b.flags.copy = b.flags.clipboardHasImages = true;
    Answering messages(confirm ? tandrel::MessageResult::Ok : tandrel::MessageResult::Cancel);
    b.ops->OnDeleteImage();
    b.Settle();
    QCOMPARE(messages.texts, std::vector<std::string>{"Confirm Delete?"});
    // Confirmed, the three selected photos go and c.jpg stays. Cancelled, all four stay on disk
    // and in the document.
    const std::vector<std::string> left = confirm ? std::vector<std::string>{"c.jpg"}
                                                  : std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    QCOMPARE(b.doc.FileNames(), left);
    for (const std::string name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
      QCOMPARE(fs::exists(folder / name), std::find(left.begin(), left.end(), name) != left.end());
    // del stays on after a cancel, since the selection still stands; a confirmed delete leaves
    // nothing selected and turns it off.
    QCOMPARE(b.flags.del, !confirm);
    QVERIFY(!b.flags.copy && !b.flags.clipboardHasImages);
    QCOMPARE(b.resets, confirm ? 1 : 0);
  }

  // A name with "*" is one photo, never a pattern for its neighbours.
  void deleteOfAWildcardNameRemovesOnlyThatPhoto() {
    TempFolder folder;
    // A glob "a*.jpg" would also match abc.jpg. The test expects only the file literally named
    // "a*.jpg" to go.
    QVERIFY(WritePhoto(folder / "a*.jpg", 30, 20));
    QVERIFY(WritePhoto(folder / "abc.jpg", 30, 20));
    Browser b;
    b.Open(folder.Path());
    b.Select({"a*.jpg"});
    Answering messages;
    b.ops->OnDeleteImage();
    b.Settle();
    QCOMPARE(b.doc.FileNames(), std::vector<std::string>{"abc.jpg"});
  }

  void quickRotations_data() {
    QTest::addColumn<int>("turn");  // 0 clockwise, 1 anticlockwise, 2 half
    // Worked through: a clockwise turn carries the top-left quarter to the top right (1,0), an
    // anticlockwise one to the bottom left (0,1), and a half turn to the bottom right (1,1).
    QTest::addColumn<QPoint>("corner");  // where the bright top-left quarter lands
    QTest::newRow("clockwise") << 0 << QPoint(1, 0);
    QTest::newRow("anticlockwise") << 1 << QPoint(0, 1);
    QTest::newRow("half turn") << 2 << QPoint(1, 1);
  }
  void quickRotations() {
    QFETCH(int, turn);
    QFETCH(QPoint, corner);
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "p.jpg", 400, 300));
    Browser b;
    // kSizeOriginal keeps the saved photo's dimensions, so a quarter turn of 400 x 300 must give
    // exactly 300 x 400.
    b.doc.Output().sizeMode = photofile::kSizeOriginal;
    b.Open(folder.Path());
    b.Select({"p.jpg"});
    Answering messages;
    // The window is served (it paints) while the photo is decoded, turned and saved.
    bool served = false;
    QTimer::singleShot(0, b.view, [&served] { served = true; });
    if (turn == 0) b.ops->OnRotateClockwise();
    if (turn == 1) b.ops->OnRotateAntiClockwise();
    if (turn == 2) b.ops->OnRotate180();
    // The turn let the event loop run before returning, as the comment above says.
    QVERIFY(served);
    b.Settle();
    QVERIFY(messages.texts.empty());
    imagekit::CImage image;
    QVERIFY(image.Load(folder / "p.jpg", imagekit::kFormatJpeg));
    const int w = image.GetWidth(), h = image.GetHeight();
    QCOMPARE(QSize(w, h), turn == 2 ? QSize(400, 300) : QSize(300, 400));
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        // Samples each quarter one sixteenth in from its outer edges. For the turned 300 x 400
        // photo, x is 18 or 281 and y is 25 or 374, well away from the quarters' borders where
        // JPEG blur mixes them.
        const int x = qx == 0 ? w / 16 : w - 1 - w / 16, y = qy == 0 ? h / 16 : h - 1 - h / 16;
        // Reads the third byte of the pixel at x, as the three-bytes-per-pixel indexing implies;
        // above 200 counts as bright.
        const bool bright = image.Row(y)[3 * x + 2] > 200;
        QCOMPARE(bright, QPoint(qx, qy) == corner);
      }
    }
  }

  // The marks stay on the selected cells through quick turns, the turned one and the
  // others the sheet draws again, so Delete never acts on a photo that looks unselected.
  void marksStayOnTheSelectionThroughQuickTurns_data() {
    QTest::addColumn<int>("turn");  // 0 clockwise, 1 anticlockwise, 2 half
    QTest::newRow("clockwise") << 0;
    QTest::newRow("anticlockwise") << 1;
    QTest::newRow("half turn") << 2;
  }
  void marksStayOnTheSelectionThroughQuickTurns() {
    QFETCH(int, turn);
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) QVERIFY(WritePhoto(folder / name, 192, 96));
    Browser b;
    b.doc.Output().sizeMode = photofile::kSizeOriginal;
    b.Open(folder.Path());
    // Cells are numbered from 1. The click point lies 40 pixels inside a cell's origin.
    const auto point = [&](int cell) { return b.view->CellOrigin(cell) + QPoint(40, 40); };
    const auto marked = [&] {
      QList<int> cells;
      for (int cell = 1; cell <= b.view->CellCount(); ++cell) {
        // Adds the scroll bars' values to the viewport point, so SheetPixel is read in sheet
        // coordinates. A cell counts as marked when the pixel 2 in from its origin has the
        // selected-marker value.
        const QPoint at = b.view->CellOrigin(cell) + QPoint(2, 2) +
                          QPoint(b.view->horizontalScrollBar()->value(), b.view->verticalScrollBar()->value());
        if (b.view->SheetPixel(at.x(), at.y()) == browser::kMarkerSelected) cells << cell;
      }
      return cells;
    };
    // A plain click on cell 2, then a Control-click on cell 4, selects those two and no others.
    QTest::mouseClick(b.view->viewport(), Qt::LeftButton, Qt::NoModifier, point(2));
    QTest::mouseClick(b.view->viewport(), Qt::LeftButton, Qt::ControlModifier, point(4));
    QCOMPARE(marked(), (QList<int>{2, 4}));
    Answering messages;
    // Two rounds: the second turn acts on a selection and sheet that the first turn already
    // redrew.
    for (int round = 0; round < 2; ++round) {
      if (turn == 0) b.ops->OnRotateClockwise();
      if (turn == 1) b.ops->OnRotateAntiClockwise();
      if (turn == 2) b.ops->OnRotate180();
      b.Settle();
      // Checked after Settle, once the sheet has been drawn again; the document's selection must
      // still hold exactly two photos.
      QCOMPARE(marked(), (QList<int>{2, 4}));  // once the sheet is drawn again
      QCOMPARE(b.doc.Selection().size(), std::size_t{2});
    }
    QVERIFY(messages.texts.empty());
    // The screen shows the highlight on exactly those labels.
    const QImage shown = b.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = b.view->MarkColours().highlight.rgb();
    const auto& band = b.view->Geometry().markBand;
    for (int cell = 1; cell <= 4; ++cell) {
      // One pixel inside the mark band's top-left corner of each of the four cells: highlighted
      // for cells 2 and 4, and not for 1 and 3.
      const QPoint at = b.view->CellOrigin(cell) + QPoint(band.left + 1, band.top + 1);
      QCOMPARE(shown.pixel(at) == highlight, cell == 2 || cell == 4);
    }
  }

  void rotationWithSizeModeHighShrinksThePhoto() {
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "p.jpg", 1600, 1200));
    Browser b;
    // Unlike kSizeOriginal, this size mode changes the photo's size when the turned photo is
    // saved.
    b.doc.Output().sizeMode = photofile::kSizeHigh;
    b.Open(folder.Path());
    b.Select({"p.jpg"});
    Answering messages;
    b.ops->OnRotateClockwise();
    b.Settle();
    const auto [w, h] = SizeOf(folder / "p.jpg");
    // 480,000 pixels is a quarter of the 1600 x 1200 source's 1,920,000, for example 600 x 800
    // after the turn. Within 2% means an error of under 9,600 pixels.
    QVERIFY2(std::abs(w * h - 480000) < 480000 / 50, qPrintable(QStringLiteral("%1 x %2").arg(w).arg(h)));
    // Taller than wide shows the quarter turn still happened while the photo shrank.
    QVERIFY(h > w);
  }

  // What the document's load and save and the engine return comes up as the boxes the
  // rotation always showed, in order, and the photo stays as it was.
  void rotationFailuresShowTheirBoxes_data() {
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<int>("failAllocation");  // the engine allocation that fails, 0 none
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("captions");
    // A file that does not decode shows one box with an empty caption. Failing the first engine
    // allocation shows two boxes, and each caption is checked.
    QTest::newRow("photo that does not decode") << false << 0 << QStringList{"File Not Found"} << QStringList{""};
    QTest::newRow("no memory for the resize") << true << 1 << QStringList{"Malloc img Fail", "Cannot Save File"}
                                              << QStringList{"ERROR", "Error"};
  }
  void rotationFailuresShowTheirBoxes() {
    QFETCH(bool, decodes);
    QFETCH(int, failAllocation);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, captions);
    TempFolder folder;
    if (decodes) {
      QVERIFY(WritePhoto(folder / "p.jpg", 1600, 1200));
    } else {
      // A .jpg name with text in it, so the photo is listed but its load fails.
      std::ofstream(folder / "p.jpg") << "not a picture";
    }
    Browser b;
    b.doc.Output().sizeMode = photofile::kSizeHigh;  // the save resizes (through the engine)
    b.Open(folder.Path());
    b.Select({"p.jpg"});
    const std::string original = Bytes(folder / "p.jpg");
    Answering messages;
    // Set just around the rotation and reset to 0 before Settle, so later work in this test or
    // other tests allocates normally.
    engine::FailAllocation(failAllocation);
    b.ops->OnRotateClockwise();
    engine::FailAllocation(0);
    b.Settle();
    QStringList shown, shownCaptions;
    for (const std::string& text : messages.texts) shown << QString::fromStdString(text);
    for (const std::string& caption : messages.captions) shownCaptions << QString::fromStdString(caption);
    QCOMPARE(shown, texts);
    QCOMPARE(shownCaptions, captions);
    // Neither failure may change one byte of the photo.
    QCOMPARE(Bytes(folder / "p.jpg"), original);
  }

  // Four quarter turns of a JPEG whose sides are whole blocks give back the photo pixel
  // for pixel: each turn moves the blocks, none encodes the photo again. A side that is no
  // multiple of the blocks is encoded again, as before.
  void quickRotationsOfJpegsAreLossless_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("lossless");
    // 320 = 20 x 16 and 240 = 15 x 16 are whole JPEG blocks. 330 and 250 each leave 10 pixels
    // over.
    QTest::newRow("whole blocks") << QSize(320, 240) << true;
    QTest::newRow("partial blocks") << QSize(330, 250) << false;
  }
  void quickRotationsOfJpegsAreLossless() {
    QFETCH(QSize, size);
    QFETCH(bool, lossless);
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "p.jpg", size.width(), size.height()));
    imagekit::CImage before;
    QVERIFY(before.Load(folder / "p.jpg", imagekit::kFormatJpeg));
    Browser b;
    b.doc.Output().sizeMode = photofile::kSizeOriginal;
    b.Open(folder.Path());
    Answering messages;
    for (int i = 0; i < 4; ++i) {
      // The photo is selected again before each of the four turns.
      b.Select({"p.jpg"});
      b.ops->OnRotateClockwise();
      b.Settle();
      const auto [w, h] = SizeOf(folder / "p.jpg");
      // Even rounds (1st, 3rd) leave the sides swapped and odd rounds restore them, so after four
      // turns the size is the original.
      QCOMPARE(QSize(w, h), i % 2 == 0 ? size.transposed() : size);
    }
    QVERIFY(messages.texts.empty());
    imagekit::CImage after;
    QVERIFY(after.Load(folder / "p.jpg", imagekit::kFormatJpeg));
    // Compares the decoded pixels before and after four turns, byte for byte, over stride times
    // height. Both images have the original size, so the lengths match.
    const bool same = std::memcmp(before.Bits(), after.Bits(), before.Stride() * before.GetHeight()) == 0;
    QCOMPARE(same, lossless);
  }

  void failedRotationLeavesThePhotoUntouched_data() {
    QTest::addColumn<QSize>("size");
    // 200 x 100 leaves partial blocks and takes the re-encoding path; 192 x 96 (12 x 16 by 6 x 16)
    // takes the lossless one. Both must fail without leaving traces.
    QTest::newRow("encoded again") << QSize(200, 100);
    QTest::newRow("lossless") << QSize(192, 96);
  }
  void failedRotationLeavesThePhotoUntouched() {
    QFETCH(QSize, size);
    TempFolder folder;
    QVERIFY(WritePhoto(folder / "p.jpg", size.width(), size.height()));
    Browser b;
    b.Open(folder.Path());
    b.Select({"p.jpg"});
    const std::string original = Bytes(folder / "p.jpg");
    // Includes the thumbnail cache, so the comparison also shows that no temporary or replacement
    // file was left behind.
    const auto namesBefore = Names(folder.Path());
    Answering messages;
    // Mode 0555 forbids creating or renaming entries in the folder, so saving the turned photo
    // fails.
    QCOMPARE(::chmod(folder.Path().c_str(), 0555), 0);
    {
      WithoutRootRights unprivileged;
      QVERIFY(unprivileged.Effective());
      b.ops->OnRotate180();
      b.Settle();
    }
    ::chmod(folder.Path().c_str(), 0755);
    // Other boxes may appear; the test only requires that "Cannot Save File" is among them.
    QVERIFY(std::find(messages.texts.begin(), messages.texts.end(), "Cannot Save File") != messages.texts.end());
    QCOMPARE(Bytes(folder / "p.jpg"), original);
    QCOMPARE(Names(folder.Path()), namesBefore);
  }

  // A quick turn never replaces a HEIC, WebP or RAW photo: one message naming the format
  // per photo, the file untouched; the JPEG beside it is turned as usual.
  void quickRotationOfReadOnlyPhotosIsRefused_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("name");
    QTest::newRow("heic") << "photo.heic" << "x.HEIC";
    QTest::newRow("webp") << "photo_o6.webp" << "x.webp";
    QTest::newRow("raw") << "photo_o1.dng" << "x.NEF";  // a DNG named as a NEF: the name decides
  }
  void quickRotationOfReadOnlyPhotosIsRefused() {
    QFETCH(QString, fixture);
    QFETCH(QString, name);
    TempFolder folder;
    const std::string path = folder / name.toStdString();
    // Copies a ready-made photo of the given format from the fixtures folder under the row's name.
    std::filesystem::copy_file(std::string(TANDREL_FORMAT_FIXTURES) + "/" + fixture.toStdString(), path);
    QVERIFY(WritePhoto(folder / "p.jpg", 40, 30));
    const std::string original = Bytes(path);
    Browser b;
    b.Open(folder.Path());
    b.Select({name.toStdString(), "p.jpg"});
    Answering messages;
    b.ops->OnRotateClockwise();
    b.Settle();
    // Exactly one box, for the read-only photo, even though two photos were selected.
    QCOMPARE(messages.texts, std::vector<std::string>{photofile::ReadOnlyOverwriteMessage(path)});
    QVERIFY(messages.texts[0].find(photofile::ReadOnlyFormatName(path)) != std::string::npos);
    QCOMPARE(Bytes(path), original);
    // The JPEG beside it was turned: 40 x 30 became 30 wide and 40 tall.
    QCOMPARE(SizeOf(folder / "p.jpg"), std::make_pair(30, 40));
  }

  void deleteDirectoryAsksFirst_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void deleteDirectoryAsksFirst() {
    QFETCH(bool, confirm);
    HomeFolder home;
    QVERIFY(fs::create_directories(home / "Photos/Old"));
    QVERIFY(WritePhoto(home / "Photos/Old/a.jpg", 30, 20));
    Browser b;
    b.ChooseInTree(Relative(home / "Photos/Old"));
    QCOMPARE(b.doc.CurrentFolder(), home / "Photos/Old");
    // Puts the folder on the folder clipboard, which offers Paste Directory and turns Delete
    // Directory off; the test turns deleteDir back on before deleting.
    b.ops->OnCopyDirectory();
    QVERIFY(b.flags.pasteDir && !b.flags.deleteDir);
    b.flags.deleteDir = true;
    Answering messages(confirm ? tandrel::MessageResult::Ok : tandrel::MessageResult::Cancel);
    b.ops->OnDeleteDirectory();
    b.Settle();
    // The confirmation names the full path and counts files in the folder and its subfolders: here
    // only a.jpg, hence "1 file".
    QCOMPARE(messages.texts, std::vector<std::string>{"Confirm Delete?\n\nThe folder \"" + home / "Photos/Old" +
                                                      "\" and everything in it will be deleted for good. It holds "
                                                      "1 file, subfolders included."});
    QCOMPARE(fs::exists(home / "Photos/Old/a.jpg"), !confirm);
    if (confirm) {
      // After a confirmed delete, the document and the tree's bold item move to the parent, Old is
      // gone from the tree, and the folder clipboard that held it is emptied.
      QCOMPARE(b.doc.CurrentFolder(), home / "Photos");
      QCOMPARE(CDirTreeCtrl::ItemPath(b.tree->BoldFolderItem()), QByteArray::fromStdString(home / "Photos"));
      QVERIFY(Child(b.tree->BoldFolderItem(), "Old") == nullptr);
      QVERIFY(b.ops->FolderClipboard().empty());
      QVERIFY(b.flags.copyDir && b.flags.cutDir && b.flags.renameDir && b.flags.insertDir && b.flags.deleteDir);
      QVERIFY(!b.flags.pasteDir);
    } else {
      QCOMPARE(b.doc.CurrentFolder(), home / "Photos/Old");
    }
  }

  // The home folder, a folder holding it, the root and a mount point are refused with a
  // message naming them; nothing is asked and nothing goes.
  void deleteDirectoryRefusesWhatIsMoreThanAFolder_data() {
    QTest::addColumn<QString>("folder");  // "~" the home folder
    QTest::addColumn<QString>("said");
    QTest::newRow("home") << "~" << "is or holds the home folder";
    QTest::newRow("above home") << "~/.." << "is or holds the home folder";
    QTest::newRow("root") << "/" << "The root folder \"/\" cannot be deleted.";
    QTest::newRow("mount point") << "/proc" << "\"/proc\" is a mount point";
  }
  void deleteDirectoryRefusesWhatIsMoreThanAFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, said);
    const std::string home = std::getenv("HOME");
    // A photo directly in the home folder, which must still exist after each refusal.
    QVERIFY(WritePhoto(home + "/keep.jpg", 30, 20));
    std::string path = folder.toStdString();
    // Expands "~" to HOME and normalises. With HOME /home/u, "~/.." becomes "/home/u/..",
    // normalised to "/home/". The next step drops the trailing slash, giving "/home", while "/"
    // itself is kept whole.
    if (path[0] == '~') path = fs::path(home + path.substr(1)).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    Browser b;
    // Opened through the document only, and the tree's current item is cleared, so the command
    // works from the document's folder.
    b.doc.OpenFolder(path);
    QCOMPARE(b.doc.CurrentFolder(), path);
    b.tree->setCurrentItem(nullptr);
    Answering messages;
    b.ops->OnDeleteDirectory();
    // Exactly one box: the refusal, with no confirmation asked.
    QCOMPARE(messages.texts.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(messages.texts[0]).contains(said), messages.texts[0].c_str());
    QVERIFY(fs::exists(home + "/keep.jpg"));
    QCOMPARE(b.doc.CurrentFolder(), path);
    fs::remove(home + "/keep.jpg");
  }

  // New Directory and Rename Directory refuse a name that is no folder name, saying why.
  void invalidFolderNamesAreRefusedWithAMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << "" << "A folder needs a name.";
    QTest::newRow("slash") << "a/b" << "\"a/b\" cannot name a folder: a folder name cannot contain \"/\".";
    QTest::newRow("dot dot") << ".." << "\"..\" cannot name a folder: it names a folder already.";
  }
  void invalidFolderNamesAreRefusedWithAMessage() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    HomeFolder home;
    QVERIFY(fs::create_directories(home / "Photos/Trip"));
    Browser b;
    b.ChooseInTree(Relative(home / "Photos/Trip"));
    // Both commands below get the same invalid answer from the prompt hook.
    b.folderName = name;
    Answering messages;
    b.ops->OnInsertDirectory();
    b.ops->OnRenameDirectory();
    b.Settle();
    // One refusal per command, identical text.
    QCOMPARE(messages.texts, (std::vector<std::string>{said.toStdString(), said.toStdString()}));
    QCOMPARE(Names(home / "Photos"), std::vector<std::string>{"Trip"});
    // The rename left Trip as it was, and New Directory created nothing in it apart from,
    // possibly, the thumbnail cache.
    QVERIFY(Names(home / "Photos/Trip").empty() || Names(home / "Photos/Trip") == std::vector<std::string>{"pv.tn"});
  }

  // A "*" in a folder's name, or a link, never widens what Delete Directory removes.
  void deleteDirectoryRemovesOnlyThatFolder_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("wildcard name") << "Tri*";
    QTest::newRow("link to another folder") << "Link";
  }
  void deleteDirectoryRemovesOnlyThatFolder() {
    QFETCH(QString, chosen);
    HomeFolder home;
    // P/Tri* and P/Trip sit side by side so a glob would catch both, and Target is reached only
    // through the link P/Link.
    for (const char* folder : {"P/Tri*", "P/Trip", "Target"}) {
      QVERIFY(fs::create_directories(home / folder));
      QVERIFY(WritePhoto(home / folder + "/a.jpg", 30, 20));
    }
    // The link is created after the folders, with P/Link pointing to Target.
    fs::create_directory_symlink(home / "Target", home / "P/Link");
    Browser b;
    b.ChooseInTree(Relative(home / "P/" + chosen.toStdString()));
    const std::string chosenPath = home / "P/" + chosen.toStdString();
    QCOMPARE(CDirTreeCtrl::ItemPath(b.tree->BoldFolderItem()), QByteArray::fromStdString(chosenPath));
    Answering messages;
    b.ops->OnDeleteDirectory();
    b.Settle();
    // symlink_status looks at the entry itself, so a removed link counts as gone even while its
    // target exists.
    QVERIFY(!fs::exists(fs::symlink_status(home / "P/" + chosen.toStdString())));
    const std::vector<std::string> left =
        chosen == "Link" ? std::vector<std::string>{"Tri*", "Trip"} : std::vector<std::string>{"Link", "Trip"};
    QCOMPARE(Names(home / "P"), left);
    QVERIFY(fs::exists(home / "P/Trip/a.jpg"));
    // Target still has its photo, so deleting the link did not follow it into the folder it points
    // to.
    QVERIFY(fs::exists(home / "Target/a.jpg"));
    // After the delete, the document shows P, the parent of what was removed.
    QCOMPARE(b.doc.CurrentFolder(), home / "P");
  }

  void insertAndRenameDirectory() {
    HomeFolder home;
    QVERIFY(fs::create_directories(home / "Photos"));
    Browser b;
    b.ChooseInTree(Relative(home / "Photos"));
    // A newline is allowed in a folder name and is kept as is.
    b.folderName = QStringLiteral("New\nLine");
    b.ops->OnInsertDirectory();
    b.Settle();
    QVERIFY(fs::is_directory(home / "Photos/New\nLine"));
    // New Directory opens its prompt with an empty initial name.
    QCOMPARE(b.prompts, QStringList{QString()});
    QVERIFY(!b.flags.copyDir && !b.flags.cutDir && !b.flags.pasteDir);

    // A path for a name stays inside the folder: nothing is made.
    for (const char* bad : {"..", "a/b", ""}) {
      b.folderName = QString::fromLatin1(bad);
      b.ops->OnInsertDirectory();
    }
    QCOMPARE(Names(home / "Photos"), std::vector<std::string>{"New\nLine"});

    b.ChooseInTree(Relative(home / "Photos/New\nLine"));
    QVERIFY(WritePhoto(home / "Photos/New\nLine/a.jpg", 30, 20));
    b.folderName = QStringLiteral("Renamed");
    b.ops->OnRenameDirectory();
    b.Settle();
    // Rename Directory opens its prompt with the current folder name.
    QCOMPARE(b.prompts.last(), QStringLiteral("New\nLine"));
    QCOMPARE(Names(home / "Photos"), std::vector<std::string>{"Renamed"});
    QVERIFY(fs::exists(home / "Photos/Renamed/a.jpg"));
    // After the rename, the document shows the renamed folder and its photo.
    QCOMPARE(b.doc.CurrentFolder(), home / "Photos/Renamed");
    QCOMPARE(b.doc.FileNames(), std::vector<std::string>{"a.jpg"});
  }

  // Rename Directory renames the folder itself: same inode, and a file a program writes
  // into the folder while it is renamed lands in the renamed folder.
  void renameDirectoryKeepsTheFolder() {
    HomeFolder home;
    QVERIFY(fs::create_directories(home / "Photos/Trip"));
    QVERIFY(WritePhoto(home / "Photos/Trip/a.jpg", 30, 20));
    Browser b;
    b.ChooseInTree(Relative(home / "Photos/Trip"));
    struct stat before {};
    QCOMPARE(::stat((home / "Photos/Trip").c_str(), &before), 0);
    // A descriptor on the folder is opened before the rename and used after it.
    const int writer = ::open((home / "Photos/Trip").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(writer >= 0);
    Answering messages;
    b.folderName = QStringLiteral("Trip 2024");
    b.ops->OnRenameDirectory();
    b.Settle();
    // openat through that descriptor creates a file in the same folder whatever it is now called.
    // O_EXCL makes the call fail if the name already exists.
    const int late = ::openat(writer, "late.jpg", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(late >= 0);
    ::close(late);
    ::close(writer);
    QVERIFY(messages.texts.empty());
    struct stat after {};
    QCOMPARE(::stat((home / "Photos/Trip 2024").c_str(), &after), 0);
    // The same inode means the folder was renamed in place, not copied and removed.
    QCOMPARE(after.st_ino, before.st_ino);
    QVERIFY(fs::exists(home / "Photos/Trip 2024/a.jpg"));
    QVERIFY(fs::exists(home / "Photos/Trip 2024/late.jpg"));
    QVERIFY(!fs::exists(home / "Photos/Trip"));
    QCOMPARE(b.doc.CurrentFolder(), home / "Photos/Trip 2024");

    // Onto a name in use nothing moves.
    QVERIFY(fs::create_directories(home / "Photos/Taken"));
    // No Settle: a refused rename leaves the folder as it was, with one "already exists" box.
    b.folderName = QStringLiteral("Taken");
    b.ops->OnRenameDirectory();
    QCOMPARE(messages.texts, std::vector<std::string>{"Unable to rename. File already exists"});
    QVERIFY(fs::exists(home / "Photos/Trip 2024/a.jpg"));
    // Taken stays empty, so nothing was merged into it.
    QVERIFY(fs::is_empty(home / "Photos/Taken"));
  }

  void pasteDirectory_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("intoItself");
    QTest::newRow("copy") << false << false;
    QTest::newRow("cut") << true << false;
    QTest::newRow("cut into itself") << true << true;
    QTest::newRow("copy into itself") << false << true;
  }
  void pasteDirectory() {
    QFETCH(bool, cut);
    QFETCH(bool, intoItself);
    HomeFolder home;
    QVERIFY(fs::create_directories(home / "A/Trip/Inner"));
    // B already holds a Trip, so a paste into B must choose "Copy (1) of Trip".
    QVERIFY(fs::create_directories(home / "B/Trip"));
    QVERIFY(WritePhoto(home / "A/Trip/a.jpg", 30, 20));
    Browser b;
    b.ChooseInTree(Relative(home / "A/Trip"));
    // The folder is copied or cut from the tree, then the target is chosen in the tree as well.
    cut ? b.ops->OnCutDirectory() : b.ops->OnCopyDirectory();
    b.ChooseInTree(Relative(intoItself ? home / "A/Trip/Inner" : home / "B"));
    Answering messages;
    bool served = false;
    QTimer::singleShot(0, b.view, [&served] { served = true; });
    b.ops->OnPasteDirectory();
    // A cut into its own subfolder is refused before anything is copied, so no events run. A copy
    // into itself starts copying, serving the window, and then fails with "Cannot paste file".
    QCOMPARE(served, !(intoItself && cut));  // the copy is made while the window is served
    b.Settle();
    // The folder clipboard is emptied after every paste, whether it worked or was refused.
    QVERIFY(b.ops->FolderClipboard().empty());
    if (intoItself) {
      QCOMPARE(messages.texts, std::vector<std::string>{cut ? "Cannot Cut and Copy Directory" : "Cannot paste file"});
      QVERIFY(fs::exists(home / "A/Trip/a.jpg"));
      // Inner stays empty after either refusal, so no partial copy was left inside the source.
      QVERIFY(fs::is_empty(home / "A/Trip/Inner"));
      return;
    }
    QVERIFY(messages.texts.empty());
    QVERIFY(fs::exists(home / "B/Copy (1) of Trip/a.jpg"));
    // The copy keeps the empty subfolder too. A cut removes A/Trip, while a copy leaves it.
    QVERIFY(fs::is_directory(home / "B/Copy (1) of Trip/Inner"));
    QCOMPARE(fs::exists(home / "A/Trip"), !cut);
    QVERIFY(!b.flags.pasteDir);
  }

  void directoryNameDialog() {
    // Name() is storage that outlives dialogs: it fills the edit when a dialog is made and is
    // checked after each close.
    browser::DlgDirectoryName::Name() = QStringLiteral("Old");
    browser::DlgDirectoryName dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Directory Name"));
    auto* edit = dlg.findChild<QLineEdit*>("1042");
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->text(), QStringLiteral("Old"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Name"));
    // Both buttons, found by object names "1" and "2", must carry an accessible name.
    for (const char* id : {"1", "2"}) QVERIFY(!dlg.findChild<QAbstractButton*>(id)->accessibleName().isEmpty());
    edit->setText(QStringLiteral("New"));
    // Clicking the button named "2" closes without storing the edited text, so Name() stays "Old".
    dlg.findChild<QAbstractButton*>("2")->click();
    QCOMPARE(browser::DlgDirectoryName::Name(), QStringLiteral("Old"));
    browser::DlgDirectoryName again;
    again.findChild<QLineEdit*>("1042")->setText(QStringLiteral("New"));
    // Clicking the button named "1" accepts the dialog and stores the edited text in Name().
    again.findChild<QAbstractButton*>("1")->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(browser::DlgDirectoryName::Name(), QStringLiteral("New"));
  }
};

TANDREL_QTEST_MAIN(FileOperationsTest)
#include "file_operations_test.moc"
