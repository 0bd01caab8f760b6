// The editor's adjustment dialogs, JPEG options and their effect on the plan, the picture
// and Undo, driven through the frame's commands on real photos.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "editor/ui/dlg_jpeg_options.h"
#include "editor/ui/editor_image_host.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/slider_wnd.h"
#include "tests/common/qt_test_main.h"
#include "tests/editor/ui/editor_ui_fixtures.h"

using namespace editor;
using namespace editor::testing;

namespace {

CSliderWnd* Slider(QWidget* dialog, const char* id) { return dialog->findChild<CSliderWnd*>(QString::fromLatin1(id)); }

// A drag to `position` and the release of the mouse.
void Drag(CSliderWnd* slider, int position) {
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

 private:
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
  OnNextModal([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("1009"))->isChecked());
    QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("1011"))->isChecked());
    Drag(Slider(dialog, "1003"), 0);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1000")), Qt::LeftButton);
  });
  run.Run(cmd::kAdjustImage);
  QCOMPARE(title, QStringLiteral("Image Adjustment"));
  QCOMPARE(run.doc().Layout().Mode(), DisplayMode::Adjusted);
  QCOMPARE(run.doc().Plans().Current().saturation, 0);
  QVERIFY(run.Enabled(cmd::kUndo));
  QVERIFY(run.doc().Flags().changedSinceSave);
  const imagekit::CImage& shown = run.doc().Images().ViewProcessed();
  QVERIFY(shown.IsValid());
  for (int y = 0; y < shown.GetHeight(); y += 17) {
    const uint8_t* p = shown.Row(y);
    for (int x = 0; x < shown.GetWidth(); x += 13) {
      QVERIFY(std::abs(p[3 * x] - p[3 * x + 1]) <= 1 && std::abs(p[3 * x + 1] - p[3 * x + 2]) <= 1);
    }
  }
}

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

void TestEditorDialogs::sharpnessRedrawsOncePerPositionAndCommitsOnRelease() {
  EditorRun run(Photo(), 900, 900);
  int redraws = -1;
  DisplayMode modeWhileOpen = DisplayMode::Blank;
  OnNextModal([&](QWidget* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Image Sharpen and Soften"));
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

void TestEditorDialogs::jpegOptions_data() {
  QTest::addColumn<int>("quality");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("word");
  QTest::newRow("92 opens at 90") << 92 << " 90" << "High";
  QTest::newRow("100") << 100 << "100" << "Maximum";
  QTest::newRow("75") << 75 << " 75" << "Medium";
  QTest::newRow("10") << 10 << " 10" << "Low";
}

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

TANDREL_QTEST_MAIN(TestEditorDialogs)
#include "editor_dialogs_test.moc"
