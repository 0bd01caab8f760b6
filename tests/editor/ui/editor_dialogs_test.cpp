// The editor's adjustment dialogs, JPEG options and their effect on the plan, the picture
// and Undo, driven through the frame's commands on real photos.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>

#include "editor/ui/about_dlg.h"
#include "editor/ui/dialog_placement.h"
#include "editor/ui/dlg_jpeg_options.h"
#include "editor/ui/editor_image_host.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/slider_wnd.h"
#include "tests/common/qt_test_main.h"
#include "tests/editor/ui/editor_ui_fixtures.h"

using namespace editor;
using namespace editor::testing;

namespace {

// Looks up one of the dialog's sliders by its numeric object name. findChild gives nullptr when no
// child has that name, and callers use the result at once, so a wrong id crashes the test instead
// of failing a check.
CSliderWnd* Slider(QWidget* dialog, const char* id) { return dialog->findChild<CSliderWnd*>(QString::fromLatin1(id)); }

// A drag to `position` and the release of the mouse.
void Drag(CSliderWnd* slider, int position) {
  // setValue moves the slider without any mouse. The release at (2, 2) inside the slider is sent
  // separately because the tests treat the release, not the value change, as the end of a drag.
  slider->setValue(position);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(2, 2));
}

}  // namespace

class TestEditorDialogs : public QObject {
  Q_OBJECT

 private slots:
  void saturationZeroShowsNoColourAndEnablesUndo();
  void tonalRangesKeepTheirOwnLevels();
  void undoStepsBackToBeforeTheLastRelease();
  void sharpnessRedrawsOncePerPositionAndCommitsOnRelease();
  void saveAsksTheJpegQuality_data();
  void saveAsksTheJpegQuality();
  void jpegOptions_data();
  void jpegOptions();
  void renameNeverReplacesAndTakesNamesLiterally_data();
  void renameNeverReplacesAndTakesNamesLiterally();
  void placedBesideThePhoto_data();
  void placedBesideThePhoto();
  void adjustDialogBesideItsPreviewWithEvenSliders();
  void sharpenDialogShowsItsCaptionAndRoomPerStep();
  void aboutBoxShowsTheIconVersionAndWhatItIs();

 private:
  // One temporary folder serves the whole test object. photo.jpg is written by the first Photo()
  // call and reused by every later test, so a test that changes the file on disk writes its own
  // photo in its own TempFolder.
  TempFolder m_temp;
  RecordingMessages m_messages;
  std::string Photo() {
    const std::string path = m_temp.Path() + "/photo.jpg";
    if (!QFileInfo::exists(QString::fromStdString(path))) WritePhoto(path, 640, 480);
    return path;
  }
};

void TestEditorDialogs::saturationZeroShowsNoColourAndEnablesUndo() {
  EditorRun run(Photo(), 840, 640);
  QVERIFY(!run.Enabled(cmd::kUndo));
  QString title;
  // OnNextModal arms a callback for the next modal dialog. run.Run blocks while that dialog is
  // open, so the checks run inside the callback, copy their findings to captured variables, and
  // are compared after Run returns. A failing QVERIFY here returns only from the lambda.
  OnNextModal([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("1009"))->isChecked());
    QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("1011"))->isChecked());
    Drag(Slider(dialog, "1003"), 0);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1000")), Qt::LeftButton);
  });
  run.Run(cmd::kAdjustImage);
  QCOMPARE(title, QStringLiteral("Image Adjustment"));
  // After the drag and a click on button 1000, the view is in Adjusted mode, the plan holds
  // saturation 0, Undo is enabled and the document is marked as changed.
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Adjusted);
  QCOMPARE(run.doc().Plans().Current().saturation, 0);
  QVERIFY(run.Enabled(cmd::kUndo));
  QVERIFY(run.doc().Flags().changedSinceSave);
  const imagekit::CImage& shown = run.doc().Images().ViewProcessed();
  QVERIFY(shown.IsValid());
  // Only every 17th row and every 13th column are sampled. A sample counts as grey when
  // neighbouring bytes differ by at most 1, so rounding such as (120, 121, 122) passes while (120,
  // 123, 120) fails.
  for (int y = 0; y < shown.GetHeight(); y += 17) {
    const uint8_t* p = shown.Row(y);
    for (int x = 0; x < shown.GetWidth(); x += 13) {
      QVERIFY(std::abs(p[3 * x] - p[3 * x + 1]) <= 1 && std::abs(p[3 * x + 1] - p[3 * x + 2]) <= 1);
    }
  }
}

// Checking one of the two boxes unchecks the other, and the box that is checked decides which
// level slider 1002 edits. The drag to 15 made under 1010 lands only in highlight[0]; back under
// 1009 the slider shows 10 again, the level kept for that range.
void TestEditorDialogs::tonalRangesKeepTheirOwnLevels() {
  EditorRun run(Photo(), 840, 640);
  int midShown = -1;
  OnNextModal([&midShown](QWidget* dialog) {
    QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("1010")), Qt::LeftButton);
    QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("1009"))->isChecked());
    Drag(Slider(dialog, "1002"), 15);
    QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("1009")), Qt::LeftButton);
    QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("1010"))->isChecked());
    midShown = Slider(dialog, "1002")->value();
    dialog->close();
  });
  run.Run(cmd::kAdjustImage);
  const engine::BalanceLevels& b = run.doc().Plans().Current().balance;
  QCOMPARE(b.highlight[0], 15);
  QCOMPARE(b.highlight[1], 10);
  QCOMPARE(b.midtone[0], 10);
  QCOMPARE(b.shadow[0], 10);
  QCOMPARE(midShown, 10);
}

// Two drags, each ended by a release: 1004 to 14, then 1005 to 6. Undo reverts only what the last
// release stored, so the first drag's 14 stays as brightness while contrast returns to 10. With
// that one step taken, Undo is disabled.
void TestEditorDialogs::undoStepsBackToBeforeTheLastRelease() {
  EditorRun run(Photo(), 840, 640);
  OnNextModal([](QWidget* dialog) {
    Drag(Slider(dialog, "1004"), 14);
    Drag(Slider(dialog, "1005"), 6);
    dialog->close();
  });
  run.Run(cmd::kAdjustImage);
  run.Run(cmd::kUndo);
  QCOMPARE(run.doc().Plans().Current().brightness, 14);
  QCOMPARE(run.doc().Plans().Current().contrast, 10);
  QVERIFY(!run.Enabled(cmd::kUndo));
}

// Setting 11, 12, 12, 13, 14 changes the value four times, because the repeated 12 is no change;
// four canvas changes therefore mean one redraw per new position. The release then commits 14 and
// keeps 10, the opening value, as the undo state.
void TestEditorDialogs::sharpnessRedrawsOncePerPositionAndCommitsOnRelease() {
  EditorRun run(Photo(), 900, 900);
  int redraws = -1;
  DisplayMode modeWhileOpen = DisplayMode::Blank;
  OnNextModal([&](QWidget* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Image Sharpen and Soften"));
    // Read inside the callback because Detail mode holds only while the dialog is open; once it
    // closes the mode is Adjusted.
    modeWhileOpen = run.doc().Layout().Mode();
    CSliderWnd* amount = Slider(dialog, "1023");
    QCOMPARE(amount->value(), 10);
    QCOMPARE(Slider(dialog, "1006")->value(), 3);
    const int before = run.view()->CanvasChanges();
    for (int p : {11, 12, 12, 13, 14}) amount->setValue(p);
    redraws = run.view()->CanvasChanges() - before;
    QTest::mouseRelease(amount, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1001")), Qt::LeftButton);
  });
  run.Run(cmd::kSharpen);
  QCOMPARE(modeWhileOpen, DisplayMode::Detail);
  QCOMPARE(redraws, 4);
  QCOMPARE(run.doc().Plans().Committed().sharpen, 14);
  QCOMPARE(run.doc().Plans().Undo().sharpen, 10);
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Adjusted);

  // A second opening starts at 10 and 3 again.
  int amountShown = -1, radiusShown = -1;
  OnNextModal([&](QWidget* dialog) {
    amountShown = Slider(dialog, "1023")->value();
    radiusShown = Slider(dialog, "1006")->value();
    dialog->close();
  });
  run.Run(cmd::kSharpen);
  QCOMPARE(amountShown, 10);
  QCOMPARE(radiusShown, 3);
}

void TestEditorDialogs::saveAsksTheJpegQuality_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK writes at the chosen quality") << true;
  QTest::newRow("Cancel abandons the save") << false;
}

// The photo gets its own folder because this test overwrites it. The stored quality 92 opens as "
// 90". After the 64 x 32 photo is turned, button 1 writes it 32 wide and stores 90; button 2
// leaves the file 64 wide, the document changed and the setting at 92.
void TestEditorDialogs::saveAsksTheJpegQuality() {
  QFETCH(bool, ok);
  TempFolder folder;
  const std::string photo = folder.Path() + "/save.jpg";
  QVERIFY(WritePhoto(photo, 64, 32));
  EditorRun run(photo, 400, 300);
  settings::Settings().jpegQuality = 92;
  run.Run(cmd::kRotateClockwise);
  m_messages.texts.clear();
  QString opened;
  OnNextModal([&opened, ok](QWidget* dialog) {
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("JPEG File Options"));
    opened = dialog->findChild<QComboBox*>(QStringLiteral("1044"))->currentText();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(ok ? "1" : "2")), Qt::LeftButton);
  });
  run.Run(cmd::kSave);
  QCOMPARE(opened, QStringLiteral(" 90"));
  QVERIFY(m_messages.texts.empty());
  imagekit::CImage onDisk;
  QVERIFY(onDisk.Load(photo, 3));
  QCOMPARE(onDisk.GetWidth(), ok ? 32 : 64);
  QCOMPARE(run.frame()->ChangedSinceSave(), !ok);
  QCOMPARE(settings::Settings().jpegQuality, ok ? 90 : 92);
}

// Entries are three characters wide, so values below 100 carry a leading space (" 90" beside
// "100"). The word field names a band for each entry, and 92, which has no entry of its own, opens
// at 90.
void TestEditorDialogs::jpegOptions_data() {
  QTest::addColumn<int>("quality");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("word");
  QTest::newRow("92 opens at 90") << 92 << " 90" << "High";
  QTest::newRow("100") << 100 << "100" << "Maximum";
  QTest::newRow("75") << 75 << " 75" << "Medium";
  QTest::newRow("10") << 10 << " 10" << "Low";
}

// The dialog is built on its own, without an editor. Quality() reports the entry shown, not the
// number passed in, so the 92 row expects 90. Picking index 7 must change the word to Low and
// Quality() to 45, which shows the word follows the list's selection.
void TestEditorDialogs::jpegOptions() {
  QFETCH(int, quality);
  QFETCH(QString, entry);
  QFETCH(QString, word);
  DlgJPEGOptions dialog(quality);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("JPEG File Options"));
  auto* list = dialog.findChild<QComboBox*>(QStringLiteral("1044"));
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("1072"));
  QCOMPARE(list->count(), 19);
  QCOMPARE(list->currentText(), entry);
  QCOMPARE(field->text(), word);
  QCOMPARE(dialog.Quality(), entry.trimmed().toInt());
  list->setCurrentIndex(7);
  QCOMPARE(field->text(), QStringLiteral("Low"));
  QCOMPARE(dialog.Quality(), 45);
}


void TestEditorDialogs::renameNeverReplacesAndTakesNamesLiterally_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("renamed");
  QTest::newRow("free name") << "renamed.jpg" << true;
  QTest::newRow("wildcards are plain characters") << "*[x]?.jpg" << true;
  QTest::newRow("an existing photo is never replaced") << "other.jpg" << false;
}

// otherBytes is read first so that other.jpg can be compared byte for byte at the end of every
// row. A free name, even one containing *, [ ] or ?, is used exactly as typed and moves the photo.
// other.jpg as the target makes RenameCurrent return false and leaves both files as they were.
void TestEditorDialogs::renameNeverReplacesAndTakesNamesLiterally() {
  QFETCH(QString, target);
  QFETCH(bool, renamed);
  TempFolder folder;
  const std::string photo = folder.Path() + "/photo.jpg";
  const std::string other = folder.Path() + "/other.jpg";
  WritePhoto(photo, 64, 48);
  WritePhoto(other, 32, 24);
  const QByteArray otherBytes = [&] {
    QFile f(QString::fromStdString(other));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EditorRun run(photo, 840, 640);
  QVERIFY(run.started);
  CEditorImageHost host(run.doc(), [] {});
  const std::string destination = folder.Path() + "/" + target.toStdString();
  QCOMPARE(host.RenameCurrent(destination), renamed);
  QCOMPARE(QFileInfo::exists(QString::fromStdString(photo)), !renamed);
  QVERIFY(QFileInfo::exists(QString::fromStdString(destination)));
  QFile f(QString::fromStdString(other));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), otherBytes);
}

// Beside the photo on the roomier side, level with its top, never off the screen.
void TestEditorDialogs::placedBesideThePhoto_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QRect>("photo");
  QTest::addColumn<QSize>("dialog");
  QTest::addColumn<QPoint>("placed");
  // In the first row the photo's right edge is 100 + 400 = 500, and the dialog sits 8 pixels past
  // it at 508, ending at 808 inside 1280. With the photo at 700..1200 only 80 pixels remain on the
  // right, so the dialog goes left: 700 - 8 - 300 = 392.
  const QRect screen(0, 0, 1280, 800);
  const QSize dialog(300, 400);
  QTest::newRow("room on the right") << screen << QRect(100, 100, 400, 300) << dialog << QPoint(508, 100);
  QTest::newRow("room on the left only") << screen << QRect(700, 100, 500, 300) << dialog << QPoint(392, 100);
  // A photo spanning 50..1230 leaves 50 pixels on each side, too few for 300, so the dialog is
  // pushed against the right edge at 1280 - 300 = 980. A photo at 250..1270 has 250 on the left
  // and 10 on the right, so the dialog sits at x 0.
  QTest::newRow("no room: the right edge") << screen << QRect(50, 50, 1180, 700) << dialog << QPoint(980, 50);
  QTest::newRow("no room, more on the left") << screen << QRect(250, 50, 1020, 700) << dialog << QPoint(0, 50);
  // A photo top of 600 plus the dialog's 400 would pass 800, so y becomes 800 - 400 = 400. A top
  // of -50 becomes 0. A dialog larger than the screen goes to its top left, and on a screen
  // starting at x 1280 the rule gives 1300 + 400 + 8 = 1708.
  QTest::newRow("photo low on the screen") << screen << QRect(100, 600, 200, 150) << dialog << QPoint(308, 400);
  QTest::newRow("photo above the screen") << screen << QRect(100, -50, 200, 150) << dialog << QPoint(308, 0);
  QTest::newRow("dialog larger than the screen") << screen << QRect(100, 100, 400, 300) << QSize(1400, 900)
                                                 << QPoint(0, 0);
  QTest::newRow("second screen") << QRect(1280, 0, 1920, 1080) << QRect(1300, 100, 400, 300) << dialog
                                 << QPoint(1708, 100);
}

void TestEditorDialogs::placedBesideThePhoto() {
  QFETCH(QRect, screen);
  QFETCH(QRect, photo);
  QFETCH(QSize, dialog);
  QFETCH(QPoint, placed);
  QCOMPARE(PlaceBeside(photo, dialog, screen), placed);
}

// The Adjust dialog leaves the photo it previews in sight, on the screen; its three colour
// sliders start and end together.
void TestEditorDialogs::adjustDialogBesideItsPreviewWithEvenSliders() {
  const std::string path = m_temp.Path() + "/small.jpg";
  WritePhoto(path, 160, 120);
  EditorRun run(path, 300, 200);
  QRect dialogArea, photoArea, screenArea;
  QList<QRect> colourSliders;
  int saturationWidth = 0;
  OnNextModal([&](QWidget* dialog) {
    dialogArea = dialog->frameGeometry();
    const QRect shown = run.view()->ShownPhotoRect();
    // ShownPhotoRect is in viewport coordinates. Mapping its corner to global coordinates makes it
    // comparable with the dialog's frameGeometry and the screen's available geometry.
    photoArea = QRect(run.view()->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    screenArea = dialog->screen()->availableGeometry();
    for (const char* id : {"1002", "1006", "1007"}) {
      CSliderWnd* slider = Slider(dialog, id);
      colourSliders << QRect(slider->mapTo(dialog, QPoint(0, 0)), slider->size());
    }
    saturationWidth = Slider(dialog, "1003")->width();
    dialog->close();
  });
  run.Run(cmd::kAdjustImage);
  QVERIFY(!photoArea.isEmpty());
  QVERIFY2(!dialogArea.contains(photoArea.center()), "the dialog covers the photo's centre");
  QVERIFY(!dialogArea.intersects(photoArea));
  QVERIFY(screenArea.contains(dialogArea));
  QCOMPARE(colourSliders.size(), 3);
  for (const QRect& r : colourSliders) {
    QCOMPARE(r.left(), colourSliders[0].left());
    QCOMPARE(r.width(), colourSliders[0].width());
  }
  // Every slider gives each of its 21 positions room for the mouse.
  QVERIFY(colourSliders[0].width() >= 21 * 10);
  QVERIFY(saturationWidth >= 21 * 10);
}

// Sizes are read inside the callback while the dialog is open. The amount slider needs 21
// positions of 10 pixels each, 210; the radius slider needs 5, so 50.
void TestEditorDialogs::sharpenDialogShowsItsCaptionAndRoomPerStep() {
  EditorRun run(Photo(), 840, 640);
  int amountWidth = 0, radiusWidth = 0, dialogWidth = 0, captionWidth = 0;
  OnNextModal([&](QWidget* dialog) {
    amountWidth = Slider(dialog, "1023")->width();
    radiusWidth = Slider(dialog, "1006")->width();
    dialogWidth = dialog->width();
    QFont bold = dialog->font();
    bold.setBold(true);
    captionWidth = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
    dialog->close();
  });
  run.Run(cmd::kSharpen);
  QVERIFY(amountWidth >= 21 * 10);
  QVERIFY(radiusWidth >= 5 * 10);
  // The title bar keeps room for its buttons beside the whole caption.
  QVERIFY(dialogWidth >= captionWidth + 100);
}

// An empty path starts the editor with no photo. The label named about-icon is checked for its
// pixmap size in device-independent pixels, so 64 x 64 holds at any screen scale; the text of
// every other label is collected.
void TestEditorDialogs::aboutBoxShowsTheIconVersionAndWhatItIs() {
  EditorRun run("");
  QStringList texts;
  QSize icon;
  QString iconName;
  OnNextModal([&](QWidget* dialog) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->objectName() == QStringLiteral("about-icon")) {
        icon = label->pixmap().deviceIndependentSize().toSize();
        iconName = label->accessibleName();
      } else {
        texts << label->text();
      }
    }
    dialog->close();
  });
  run.Run(cmd::kAbout);
  QCOMPARE(icon, QSize(64, 64));
  QCOMPARE(iconName, QStringLiteral("Morvik icon"));
  QVERIFY(texts.contains(QStringLiteral("Morvik Version 3.0.85")));
  QVERIFY(texts.contains(QString::fromLatin1(kAboutLine)));
}

TANDREL_QTEST_MAIN(TestEditorDialogs)
#include "editor_dialogs_test.moc"
