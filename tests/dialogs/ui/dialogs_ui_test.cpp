// The shared image dialogs on an image held in memory (the editor's way of using them):
// the rotation previews, the size fields with and without Constrain Proportion, the
// fixed Overwrite box, the rename rule; and the "Save image file" prompt.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <memory>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>

#include "dialogs/ui/dlg_image_properties.h"
#include "dialogs/ui/dlg_image_size.h"
#include "dialogs/ui/dlg_rotate_image.h"
#include "dialogs/ui/image_dialog_host.h"
#include "dialogs/ui/prompt_save_image_file.h"
#include "dialogs/ui/rotate_preview_button.h"
#include "tests/common/qt_test_main.h"

namespace {

// An image whose left half is red and right half blue, so a turn shows where it went.
imagekit::CImage HalfRed(int width, int height) {
  // Each pixel takes three bytes. Byte 0 is set to 0 for red and byte 2 to 255, so the byte order
  // is blue, green, red; green keeps whatever Create left there. The red half covers x < width /
  // 2, which is columns 0 to 499 for a width of 1000.
  imagekit::CImage image;
  image.Create(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      const bool red = x < width / 2;
      row[3 * x] = red ? 0 : 255;
      row[3 * x + 2] = red ? 255 : 0;
    }
  }
  return image;
}

// The host the editor gives: one image in memory, nothing on disk.
class MemoryHost final : public dialogs::CImageDialogHost {
 public:
  // onDisk: the browser's way, the Overwrite box the user's choice.
  explicit MemoryHost(imagekit::CImage image, bool onDisk = false) : image_(std::move(image)), onDisk_(onDisk) {}
  // Stubs for the calls these tests never use: the host is always ready, gives a fixed path, and
  // refuses property reads and renames.
  bool IsReady() const override { return true; }
  std::string CurrentPath() const override { return "/photos/a.jpg"; }
  bool ReadProperties(dialogs::FileProperties&) override { return false; }
  void PropertiesClosed() override {}
  std::string RenameFolder() const override { return "/photos"; }
  bool RenameCurrent(const std::string&) override { return false; }
  // Returns onDisk_, which fileControlsOnlyForFiles flips to compare the editor's dialogs with the
  // browser's.
  bool OverwriteSelectable() const override { return onDisk_; }
  // Reports the in-memory size, which DlgImageSize shows as its starting field values (800 and 600
  // in constrainProportion).
  bool LoadImageToResize(int& width, int& height) override {
    width = image_.GetWidth();
    height = image_.GetHeight();
    return true;
  }
  // Records the request instead of resizing; resized starts at {-1, -1}, so a test can tell
  // whether the call happened.
  void ResizeImage(int width, int height, bool overwrite) override {
    resized = {width, height};
    overwriteSeen = overwrite;
  }
  const imagekit::CImage& PreviewSource() override { return image_; }
  // Stores only the rotation choice; the progress callback is never called.
  void RotateImages(int choice, bool, const std::function<void(int, int)>&) override { rotatedWith = choice; }

  std::pair<int, int> resized{-1, -1};
  bool overwriteSeen = false;
  int rotatedWith = 0;

 private:
  imagekit::CImage image_;
  bool onDisk_;
};

// The widget of the dialog with that object name, else the label with that text.
QWidget* Part(QDialog& dialog, const QString& nameOrText) {
  // Looks up the object name first, then falls back to a label whose text matches exactly; nullptr
  // lets the caller fail with the part's name.
  if (auto* named = dialog.findChild<QWidget*>(nameOrText)) return named;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == nameOrText) return label;
  }
  return nullptr;
}

// The thresholds allow for colour mixing where a scaled preview blends pixels.
bool IsRed(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) < 50; }

}  // namespace

// QtTest runs each private slot as a test; a slot with a matching _data slot runs once for each
// row that slot adds.
class DialogsUiTest : public QObject {
  Q_OBJECT

 private slots:
  // The 1000 x 500 source keeps its 2:1 shape: a half turn previews at 130 x 65 and a quarter turn
  // at 65 x 130. A clockwise turn moves the left half to the top, so red is expected at y = 20 and
  // blue at y = 110. An anticlockwise turn swaps them, and a half turn moves red to the right, at
  // x = 110.
  void rotatePreviews_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("redAt");   // where the image's red left half went
    QTest::addColumn<QPoint>("blueAt");
    QTest::newRow("clockwise") << "1036" << 65 << 130 << QPoint(32, 20) << QPoint(32, 110);
    QTest::newRow("anticlockwise") << "1037" << 65 << 130 << QPoint(32, 110) << QPoint(32, 20);
    QTest::newRow("half turn") << "1038" << 130 << 65 << QPoint(110, 32) << QPoint(20, 32);
  }
  void rotatePreviews() {
    QFETCH(QString, button);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    MemoryHost host(HalfRed(1000, 500));
    dialogs::DlgRotateImage dlg(host);
    QCOMPARE(dlg.windowTitle(), QString("Rotate Image"));
    auto* preview = dlg.findChild<dialogs::CRotatePreviewButton*>(button);
    QVERIFY(preview != nullptr);
    // The preview buttons only show the result and are disabled.
    QVERIFY(!preview->isEnabled());
    QCOMPARE(preview->Preview().size(), QSize(width, height));
    QVERIFY(IsRed(preview->Preview(), redAt.x(), redAt.y()));
    QVERIFY(!IsRed(preview->Preview(), blueAt.x(), blueAt.y()));
  }

  // In the editor the box named 1017 is hidden and the radio named 1033 starts checked. Clicking
  // 1035 unchecks it and makes Choice() 3, and the button named 1 passes that choice to
  // RotateImages and accepts the dialog.
  void rotateChoiceAndEditorOverwrite() {
    MemoryHost host(HalfRed(40, 20));
    dialogs::DlgRotateImage dlg(host);
    auto* overwrite = dlg.findChild<QCheckBox*>("1017");
    QVERIFY(overwrite->isHidden());
    QVERIFY(dlg.findChild<QRadioButton*>("1033")->isChecked());
    QTest::mouseClick(dlg.findChild<QRadioButton*>("1035"), Qt::LeftButton);
    QVERIFY(!dlg.findChild<QRadioButton*>("1033")->isChecked());
    QCOMPARE(dlg.Choice(), 3);
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    QCOMPARE(host.rotatedWith, 3);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }

  // The editor changes one image in memory: the dialogs show no Overwrite box and no
  // progress; the browser, working on files, keeps them.
  void fileControlsOnlyForFiles_data() {
    QTest::addColumn<bool>("rotate");  // else Image Size
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<QStringList>("parts");
    const QStringList rotateParts = {"1017", "Existing File", "1049", "Processing ..."};
    const QStringList sizeParts = {"1022", "Existing File"};
    QTest::newRow("rotate, editor") << true << false << rotateParts;
    QTest::newRow("rotate, browser") << true << true << rotateParts;
    QTest::newRow("size, editor") << false << false << sizeParts;
    QTest::newRow("size, browser") << false << true << sizeParts;
  }
  // show() is needed because isVisible() is false for every child of a dialog that was never
  // shown. Without it, the browser rows would fail even though nothing in them is hidden.
  void fileControlsOnlyForFiles() {
    QFETCH(bool, rotate);
    QFETCH(bool, onDisk);
    QFETCH(QStringList, parts);
    MemoryHost host(HalfRed(40, 20), onDisk);
    std::unique_ptr<QDialog> dlg;
    if (rotate) dlg = std::make_unique<dialogs::DlgRotateImage>(host);
    else dlg = std::make_unique<dialogs::DlgImageSize>(host);
    dlg->show();
    for (const QString& part : parts) {
      QWidget* w = Part(*dlg, part);
      QVERIFY2(w != nullptr, qPrintable(part));
      QVERIFY2(w->isVisible() == onDisk, qPrintable(part));
    }
  }

  // An empty CImage must give a null preview rather than a scaled image.
  void emptyImageHasNoPreview() {
    MemoryHost host{imagekit::CImage()};
    dialogs::DlgRotateImage dlg(host);
    QVERIFY(dlg.findChild<dialogs::CRotatePreviewButton*>("1036")->Preview().isNull());
  }

  // The 800 x 600 source has a 4:3 ratio. A height of 300 gives a width of 400. A width of 333
  // gives 249.75, shown as 250, and a width of 1 gives 0.75, shown as 1 rather than 0.
  // Unconstrained, the other field keeps its starting value.
  void constrainProportion_data() {
    QTest::addColumn<bool>("constrain");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("height 300 gives width 400") << true << "1018" << "300" << 400 << 300;
    QTest::newRow("width 333 gives height 250 (249.75)") << true << "1017" << "333" << 333 << 250;
    QTest::newRow("width 1 gives height 1 (0.75)") << true << "1017" << "1" << 1 << 1;
    QTest::newRow("unconstrained height") << false << "1018" << "300" << 800 << 300;
    QTest::newRow("unconstrained width") << false << "1017" << "333" << 333 << 600;
  }
  void constrainProportion() {
    QFETCH(bool, constrain);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, width);
    QFETCH(int, height);
    MemoryHost host(HalfRed(800, 600));
    dialogs::DlgImageSize dlg(host);
    QCOMPARE(dlg.windowTitle(), QString("Image Size"));
    auto* widthEdit = dlg.findChild<QLineEdit*>("1017");
    auto* heightEdit = dlg.findChild<QLineEdit*>("1018");
    QCOMPARE(widthEdit->text(), QString("800"));
    QCOMPARE(heightEdit->text(), QString("600"));
    auto* constrainBox = dlg.findChild<QCheckBox*>("1016");
    QVERIFY(constrainBox->isChecked());
    // The box starts checked, so it is clicked only to turn it off.
    if (!constrain) QTest::mouseClick(constrainBox, Qt::LeftButton);
    QCOMPARE(constrainBox->isChecked(), constrain);
    auto* edit = dlg.findChild<QLineEdit*>(field);
    // Selecting everything first makes the typed text replace the starting value instead of being
    // added to it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(widthEdit->text(), QString::number(width));
    QCOMPARE(heightEdit->text(), QString::number(height));
    // OK must pass the two field values as they are shown to ResizeImage.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    QCOMPARE(host.resized, std::make_pair(width, height));
  }

  // In the editor the Overwrite box shows a fixed partial tick that a click does not change.
  // Because the tick itself says nothing, the box must carry an accessible name.
  void editorOverwriteIsAFixedGreyTick() {
    MemoryHost host(HalfRed(8, 6));
    dialogs::DlgImageSize dlg(host);
    auto* overwrite = dlg.findChild<QCheckBox*>("1022");
    QCOMPARE(overwrite->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(overwrite, Qt::LeftButton);
    QCOMPARE(overwrite->checkState(), Qt::PartiallyChecked);
    QVERIFY(!overwrite->accessibleName().isEmpty());
  }

  // The field refuses x and -, so only 1 is entered, replacing the selected starting text.
  void nonNumericTextCannotBeTyped() {
    MemoryHost host(HalfRed(8, 6));
    dialogs::DlgImageSize dlg(host);
    auto* widthEdit = dlg.findChild<QLineEdit*>("1017");
    widthEdit->selectAll();
    QTest::keyClicks(widthEdit, "x-1");
    QCOMPARE(widthEdit->text(), QString("1"));
  }

  // Given the current path /p/a.jpg and folder /p: an empty result means no rename and "/" means
  // refused. A name without an extension takes .jpg; .. counts as a plain name, so it becomes
  // ...jpg; and a change in case alone is a rename.
  void renameTarget_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("target");
    QTest::newRow("extension added") << "b" << "/p/b.jpg";
    QTest::newRow("own extension kept") << "b.png" << "/p/b.png";
    QTest::newRow("same name: nothing") << "a.jpg" << "";
    QTest::newRow("same name without extension: nothing") << "a" << "";
    QTest::newRow("case differs") << "A.jpg" << "/p/A.jpg";
    QTest::newRow("folder part refused") << "../x.jpg" << "/";
    QTest::newRow("dot dot is only a name") << ".." << "/p/...jpg";
    QTest::newRow("empty refused") << "" << "/";
  }
  void renameTarget() {
    QFETCH(QString, edited);
    QFETCH(QString, target);
    QCOMPARE(QString::fromStdString(
                 dialogs::DlgImageProperties::RenameTarget("/p/a.jpg", "/p", edited.toStdString())),
             target);
  }

  // A typeIn of -100 makes the test pass nullptr instead of a type. The fake user picks a filter
  // row through SaveFilterText(chooseRow), and typeOut is the type the prompt reports for it. A
  // type with no offered filter preselects the all-supported row, and choosing that row reports
  // -1.
  void saveDialogPreselectsAndReturnsType_data() {
    QTest::addColumn<int>("typeIn");  // -100: no type given
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<int>("chooseRow");
    QTest::addColumn<int>("typeOut");
    QTest::newRow("no type: JPG") << -100 << "JPG files (*.jpg *.jpeg)" << 1 << 3;
    QTest::newRow("TIF") << 6 << "TIF files (*.tif *.tiff)" << 2 << 6;
    QTest::newRow("0 means BMP") << 0 << "BMP files (*.bmp)" << 4 << 1;
    QTest::newRow("GIF is not offered: first row") << 2 << "Supported files (*.jpg *.jpeg *.tif *.tiff *.gif *.png *.bmp)" << 0 << -1;
    QTest::newRow("PNG chosen over JPG") << 3 << "JPG files (*.jpg *.jpeg)" << 3 << 4;
  }
  void saveDialogPreselectsAndReturnsType() {
    QFETCH(int, typeIn);
    QFETCH(QString, preselected);
    QFETCH(int, chooseRow);
    QFETCH(int, typeOut);
    QTemporaryDir folder;
    const QString target = folder.path() + "/photo.png";
    QString seenFilter, seenTitle, seenSuffix;
    bool confirmsOverwrite = false;
    // SetSaveDialogRunner replaces the modal run with a lambda that plays the user, and returns
    // the previous runner. The lambda first records what the prompt set up, then changes the
    // selection.
    auto previous = dialogs::SetSaveDialogRunner([&](QFileDialog& dialog) {
      seenTitle = dialog.windowTitle();
      seenFilter = dialog.selectedNameFilter();
      seenSuffix = dialog.defaultSuffix();
      confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite) &&
                          dialog.acceptMode() == QFileDialog::AcceptSave;
      dialog.selectNameFilter(QString::fromStdString(dialogs::SaveFilterText(chooseRow)));
      dialog.selectFile(target);
      return true;
    });
    std::string path = "start.jpg";
    int type = typeIn;
    // The path starts as start.jpg, but after the prompt returns it must be the file the runner
    // selected.
    QVERIFY(dialogs::PromptSaveImageFile(path, typeIn == -100 ? nullptr : &type));
    // The runner is restored before the checks, because a failing QCOMPARE returns from the slot
    // and would leave the lambda, with its dangling references, in place for later tests.
    dialogs::SetSaveDialogRunner(previous);
    QCOMPARE(seenTitle, QString("Save image file"));
    QCOMPARE(seenFilter, preselected);
    QCOMPARE(seenSuffix, QString("jpg"));
    QVERIFY(confirmsOverwrite);
    QCOMPARE(QString::fromStdString(path), target);
    // The type is checked only when a pointer was passed.
    if (typeIn != -100) QCOMPARE(type, typeOut);
  }

  // A name without an extension gets .jpg from the dialog's default suffix. A runner returning
  // false acts as Cancel: the prompt returns false and leaves path and type exactly as they were.
  void saveDialogAddsJpgAndCancelKeepsValues() {
    QTemporaryDir folder;
    auto previous = dialogs::SetSaveDialogRunner([&](QFileDialog& dialog) {
      dialog.selectFile(folder.path() + "/named");
      return true;
    });
    std::string path = "x";
    int type = 4;
    QVERIFY(dialogs::PromptSaveImageFile(path, &type));
    QCOMPARE(QString::fromStdString(path), folder.path() + "/named.jpg");

    dialogs::SetSaveDialogRunner([](QFileDialog&) { return false; });
    path = "kept.png";
    type = 6;
    QVERIFY(!dialogs::PromptSaveImageFile(path, &type));
    QCOMPARE(path, std::string("kept.png"));
    QCOMPARE(type, 6);
    dialogs::SetSaveDialogRunner(previous);
  }
};

TANDREL_QTEST_MAIN(DialogsUiTest)
#include "dialogs_ui_test.moc"
