// The Options and Advanced Options dialogs on a real document and the process settings:
// scene presets at OK, the Advanced paths that keep hand-set values, slider positions and
// their stored values, the size slider's snapping, quality words and the language boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "browser/document/dabrin_doc.h"
#include "browser/ui/dialogs/dlg_auto_color_options.h"
#include "browser/ui/dialogs/dlg_auto_options.h"
#include "tests/common/qt_test_main.h"

namespace {

// The button is found by object name anywhere under parent. If it is missing, QVERIFY2 records the
// failure with the name and returns from this helper only, so the calling test goes on past the
// click.
void Click(QWidget* parent, const char* id) {
  auto* button = parent->findChild<QAbstractButton*>(id);
  QVERIFY2(button != nullptr, id);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Settings no scene has, as if the Advanced dialog had set them before.
void HandSet(engine::AutoImageSettings& s) {
  // The fields in order are the red, green and blue references, contrast, saturation,
  // soften-sharpen, radius and mode, as the slider tests below show. The User Defined row of
  // sceneAtOk expects exactly these values back, with its mode 2 being this kModeAutoLevels.
  s = {0.2f, 0.3f, 0.5f, 0.2f, 5.0f, 6.0f, 2.0f, engine::kModeAutoLevels};
}

}  // namespace

class OptionsDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The scene list is sorted by name, and the document's index means a position in that sorted
  // list. Index 3 therefore shows "Outdoor", the fourth entry, and the size and format combos
  // likewise show the entries at positions 2 and 4.
  void combosAreSortedWithStoredIndices() {
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    doc.SetSceneIndex(3);
    doc.Output().sizeMode = 2;
    doc.Output().outputFormat = 4;
    browser::DlgAutoOptions dlg(doc, settings);
    QCOMPARE(dlg.windowTitle(), QString("Options"));
    auto* scene = dlg.findChild<QComboBox*>("1040");
    QStringList scenes;
    for (int i = 0; i < scene->count(); ++i) scenes << scene->itemText(i);
    QCOMPARE(scenes, QStringList({"All Scenes", "Indoor", "Night", "Outdoor", "Portrait", "User Defined"}));
    QCOMPARE(scene->currentText(), QString("Outdoor"));
    QCOMPARE(dlg.findChild<QComboBox*>("1041")->currentText(), QString("Low Resolution (Web)"));
    QCOMPARE(dlg.findChild<QComboBox*>("1042")->currentText(), QString("TIFF File Format"));
    auto* quality = dlg.findChild<QComboBox*>("1044");
    // The 19 entries run from 10 to 100 in steps of 5. Numbers under 100 carry a leading space to
    // three characters, so lookups must use the padded text, as " 70" and " 35" do below.
    QCOMPARE(quality->count(), 19);
    QCOMPARE(quality->itemText(0), QString(" 10"));
    QCOMPARE(quality->itemText(18), QString("100"));
    // Every one of these controls must have an accessible name. That includes OK ("1"), Cancel
    // ("2") and "1036", which opens Advanced Options.
    for (const char* id : {"1040", "1041", "1042", "1043", "1044", "1046", "1049", "1072", "1036", "1", "2"})
      QVERIFY2(!dlg.findChild<QWidget*>(id)->accessibleName().isEmpty(), id);
  }

  void sceneAtOk_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<float>("redRef");
    QTest::addColumn<float>("contrast");
    QTest::addColumn<float>("sat");
    QTest::addColumn<float>("sharpSoft");
    QTest::addColumn<int>("mode");
    // Each row holds the red reference, contrast, saturation and soften-sharpen values that the
    // chosen preset writes at OK. Each preset row expects mode 0.
    QTest::newRow("Outdoor") << "Outdoor" << 0.34f << 0.65f << 11.0f << 11.0f << 0;
    QTest::newRow("Night") << "Night" << 0.333f << 0.8f << 12.0f << 14.0f << 0;
    QTest::newRow("All Scenes") << "All Scenes" << 0.325f << 0.75f << 12.0f << 13.0f << 0;
    // User Defined applies no preset, so the hand-set values must come through OK unchanged, mode
    // included.
    QTest::newRow("User Defined keeps") << "User Defined" << 0.2f << 0.2f << 5.0f << 6.0f << 2;
  }
  void sceneAtOk() {
    QFETCH(QString, scene);
    QFETCH(float, redRef);
    QFETCH(float, contrast);
    QFETCH(float, sat);
    QFETCH(float, sharpSoft);
    QFETCH(int, mode);
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    // HandSet runs first, so the preset rows prove that OK overwrites values no scene has, and the
    // last row proves that they are kept.
    HandSet(doc.AutoSettings());
    browser::DlgAutoOptions dlg(doc, settings);
    auto* combo = dlg.findChild<QComboBox*>("1040");
    combo->setCurrentIndex(combo->findText(scene));
    Click(&dlg, "1");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The stored scene index is the chosen text's position in the sorted combo, not a fixed preset
    // number.
    QCOMPARE(doc.SceneIndex(), combo->findText(scene));
    QCOMPARE(doc.AutoSettings().RedRef, redRef);
    QCOMPARE(doc.AutoSettings().Contrast, contrast);
    QCOMPARE(doc.AutoSettings().Sat, sat);
    QCOMPARE(doc.AutoSettings().SharpSoft, sharpSoft);
    QCOMPARE(doc.AutoSettings().Mode, mode);
  }

  // "Advanced Options ..." makes the scene "User Defined"; ticking "AutoLevels Only"
  // there and cancelling still leaves AutoLevels, and OK in Options keeps the values.
  void advancedCancelKeepsAutoLevels() {
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    doc.SetSceneIndex(3);
    const engine::AutoImageSettings before = doc.AutoSettings();
    browser::DlgAutoOptions dlg(doc, settings);
    bool sawAdvanced = false;
    // Clicking "1036" returns only after the Advanced dialog has closed. The checks inside it
    // therefore sit on a zero timer, which fires in that dialog's own event loop: it ticks "1019"
    // (AutoLevels Only) and then presses Cancel.
    QTimer::singleShot(0, &dlg, [&] {
      auto* advanced = dlg.findChild<browser::DlgAutoColorOptions*>();
      QVERIFY(advanced != nullptr && advanced->isVisible());
      sawAdvanced = advanced->windowTitle() == "Advanced Options";
      Click(advanced, "1019");
      Click(advanced, "2");
    });
    Click(&dlg, "1036");
    // This is false if the timer never ran while the Advanced dialog was open.
    QVERIFY(sawAdvanced);
    QCOMPARE(dlg.findChild<QComboBox*>("1040")->currentText(), QString("User Defined"));
    Click(&dlg, "1");
    // The mode survives the Advanced dialog's Cancel because its mode boxes write at once.
    // Contrast and red reference stay at the Outdoor values, and the scene is stored as 5, User
    // Defined's sorted position.
    QCOMPARE(doc.AutoSettings().Mode, int(engine::kModeAutoLevels));
    QCOMPARE(doc.AutoSettings().Contrast, before.Contrast);
    QCOMPARE(doc.AutoSettings().RedRef, before.RedRef);
    QCOMPARE(doc.SceneIndex(), 5);
  }

  void redSlider_data() {
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<float>("stored");
    // The slider shows 0.325 as 32. If the slider never moves, OK keeps the exact 0.325. Moving it
    // away and back to 32 stores 32 / 100 = 0.32, because the value is recomputed from the
    // position once the slider has moved.
    QTest::newRow("untouched keeps 0.325") << QList<int>{} << 0.325f;
    QTest::newRow("away and back stores 0.32") << QList<int>{40, 32} << 0.32f;
    QTest::newRow("moved to 50") << QList<int>{50} << 0.5f;
  }
  void redSlider() {
    QFETCH(QList<int>, moves);
    QFETCH(float, stored);
    engine::AutoImageSettings settings;
    settings.RedRef = 0.325f;
    browser::DlgAutoColorOptions dlg(settings);
    auto* red = dlg.findChild<QSlider*>("1010");
    QCOMPARE(red->value(), 32);
    for (int position : moves) red->setValue(position);
    // Slider moves write nothing into the settings until OK.
    QCOMPARE(settings.RedRef, 0.325f);  // nothing before OK
    Click(&dlg, "1");
    QCOMPARE(settings.RedRef, stored);
  }

  void slidersShowTruncatedValues() {
    // The reference and contrast sliders show value × 100, truncated: 0.339 → 33, 0.999 → 99,
    // 0.657 → 65. Saturation, soften-sharpen and radius show the value itself.
    engine::AutoImageSettings settings{0.35f, 0.339f, 0.999f, 0.657f, 11.0f, 14.0f, 4.0f, 0};
    browser::DlgAutoColorOptions dlg(settings);
    const QList<QPair<const char*, int>> expected = {{"1010", 35}, {"1014", 33}, {"1015", 99}, {"1005", 65},
                                                     {"1008", 11}, {"1023", 14}, {"1006", 4}};
    for (const auto& [id, position] : expected) QCOMPARE(dlg.findChild<QSlider*>(id)->value(), position);
    // Radius is limited to 1–5 and saturation to a maximum of 20.
    QCOMPARE(dlg.findChild<QSlider*>("1006")->minimum(), 1);
    QCOMPARE(dlg.findChild<QSlider*>("1006")->maximum(), 5);
    QCOMPARE(dlg.findChild<QSlider*>("1008")->maximum(), 20);
  }

  // Each slider shows its value as a number, as stored, also after Default and a move.
  void slidersShowTheirValues() {
    engine::AutoImageSettings settings{0.35f, 0.339f, 0.999f, 0.657f, 11.0f, 14.0f, 4.0f, 0};
    browser::DlgAutoColorOptions dlg(settings);
    // The label is found by the accessible name "<name> value". When no label matches, the lambda
    // returns "(none)", so the QCOMPARE fails with readable text instead of dereferencing a null
    // pointer.
    const auto value = [&dlg](const char* name) {
      for (QLabel* label : dlg.findChildren<QLabel*>())
        if (label->accessibleName() == QString::fromLatin1(name) + QStringLiteral(" value")) return label->text();
      return QStringLiteral("(none)");
    };
    // The texts are the truncated positions divided by 100, with two decimals: 0.339 shows "0.33",
    // not a rounded "0.34".
    const QList<QPair<const char*, QString>> shown = {{"Red", "0.35"},        {"Green", "0.33"},
                                                      {"Blue", "0.99"},       {"Contrast", "0.65"},
                                                      {"Saturation", "11"},   {"Soften - Sharpen", "14"},
                                                      {"Radius", "4"}};
    for (const auto& [name, text] : shown) QCOMPARE(value(name), text);
    // In this dialog "1036" is Default. It resets the labels too: red 0.325 shows as "0.32" and
    // the radius as "3".
    Click(&dlg, "1036");
    QCOMPARE(value("Red"), QStringLiteral("0.32"));
    QCOMPARE(value("Radius"), QStringLiteral("3"));
    // The label follows a slider move at once, with no OK: position 70 shows "0.70".
    dlg.findChild<QSlider*>("1010")->setValue(70);
    QCOMPARE(value("Red"), QStringLiteral("0.70"));
  }

  void modeBoxesActAtOnce() {
    engine::AutoImageSettings settings;
    browser::DlgAutoColorOptions dlg(settings);
    // Default-constructed settings start with box "1020" ticked, the automatic mode, as Default
    // restores it below.
    QVERIFY(dlg.findChild<QCheckBox*>("1020")->isChecked());
    // The mode boxes behave like radio buttons. Ticking one writes Mode at once and clears the
    // others, and clicking a ticked box leaves it ticked.
    Click(&dlg, "1017");
    QCOMPARE(settings.Mode, int(engine::kModeAutoContrast));
    QVERIFY(!dlg.findChild<QCheckBox*>("1020")->isChecked());
    Click(&dlg, "1017");  // a ticked box stays ticked
    QVERIFY(dlg.findChild<QCheckBox*>("1017")->isChecked());
    Click(&dlg, "1019");
    QVERIFY(!dlg.findChild<QCheckBox*>("1017")->isChecked());
    // Cancel undoes none of the mode changes, so AutoLevels remains stored.
    Click(&dlg, "2");
    QCOMPARE(settings.Mode, int(engine::kModeAutoLevels));
  }

  void defaultActsAtOnce() {
    engine::AutoImageSettings settings;
    HandSet(settings);
    browser::DlgAutoColorOptions dlg(settings);
    // Default writes into the settings at once, before OK, and sets Mode back to kModeAutomatic.
    Click(&dlg, "1036");
    QCOMPARE(settings.RedRef, 0.325f);
    QCOMPARE(settings.Contrast, 0.75f);
    QCOMPARE(settings.Mode, int(engine::kModeAutomatic));
    // These are the default values as positions: 0.325 → 32, 0.335 → 33, 0.75 → 75, saturation 12,
    // soften-sharpen 13, radius 3.
    const QList<QPair<const char*, int>> expected = {{"1010", 32}, {"1014", 33}, {"1015", 33}, {"1005", 75},
                                                     {"1008", 12}, {"1023", 13}, {"1006", 3}};
    for (const auto& [id, position] : expected) QCOMPARE(dlg.findChild<QSlider*>(id)->value(), position);
    QVERIFY(dlg.findChild<QCheckBox*>("1020")->isChecked());
    QVERIFY(!dlg.findChild<QCheckBox*>("1019")->isChecked());
    // Because no slider moved after Default, OK keeps the exact 0.325 and 0.335 and does not use
    // 32 / 100 and 33 / 100.
    Click(&dlg, "1");  // the exact defaults, not the truncated positions
    QCOMPARE(settings.RedRef, 0.325f);
    QCOMPARE(settings.GreenRef, 0.335f);
  }

  void sizeSlider_data() {
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("size");
    // The slider's minimum is 1, so setValue(0) lands on 1. A move switches the size combo to
    // "Original" at 100 and to "Customised (Slider)" at any other position.
    QTest::newRow("0 snaps to 1") << 0 << 1 << "Customised (Slider)";
    QTest::newRow("100 is Original") << 100 << 100 << "Original";
    QTest::newRow("150") << 150 << 150 << "Customised (Slider)";
  }
  void sizeSlider() {
    QFETCH(int, moveTo);
    QFETCH(int, position);
    QFETCH(QString, size);
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    // The test starts from 60 % with the High size mode, so every row shows the combo changing
    // away from it.
    doc.Output().sizePercent = 60;
    doc.Output().sizeMode = photofile::kSizeHigh;
    browser::DlgAutoOptions dlg(doc, settings);
    auto* slider = dlg.findChild<QSlider*>("1046");
    QLabel* shown = nullptr;
    for (QLabel* label : dlg.findChildren<QLabel*>())
      if (label->accessibleName() == QStringLiteral("Size value")) shown = label;
    QVERIFY(shown != nullptr);
    QCOMPARE(slider->value(), 60);
    QCOMPARE(shown->text(), QStringLiteral("60 %"));
    slider->setValue(moveTo);
    QCOMPARE(slider->value(), position);
    QCOMPARE(shown->text(), QStringLiteral("%1 %").arg(position));
    QCOMPARE(dlg.findChild<QComboBox*>("1041")->currentText(), size);
    Click(&dlg, "1");
    // OK stores the slider's percent and, as the size mode, the combo index of the word shown.
    QCOMPARE(doc.Output().sizePercent, position);
    QCOMPARE(doc.Output().sizeMode, dlg.findChild<QComboBox*>("1041")->findText(size));
  }

  void qualityWords_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");
    // The words by quality are: 100 Maximum, 90 and 95 High, 50 and 70 Medium, 45 Low.
    QTest::newRow("100") << 100 << "100" << "Maximum";
    QTest::newRow("45") << 45 << " 45" << "Low";
    QTest::newRow("50") << 50 << " 50" << "Medium";
    QTest::newRow("95") << 95 << " 95" << "High";
    // A stored 92 is not among the entries in steps of 5, so the combo shows " 90" and the word
    // for it.
    QTest::newRow("92 is not offered") << 92 << " 90" << "High";
  }
  void qualityWords() {
    QFETCH(int, stored);
    QFETCH(QString, entry);
    QFETCH(QString, word);
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    settings.jpegQuality = stored;
    browser::DlgAutoOptions dlg(doc, settings);
    auto* quality = dlg.findChild<QComboBox*>("1044");
    QCOMPARE(quality->currentText(), entry);
    QCOMPARE(dlg.findChild<QLineEdit*>("1072")->text(), word);
    // Choosing an entry updates the word box at once, before OK.
    quality->setCurrentIndex(quality->findText(" 70"));
    QCOMPARE(dlg.findChild<QLineEdit*>("1072")->text(), QString("Medium"));
    Click(&dlg, "2");
    // Even a value the combo cannot show, such as 92, survives Cancel unchanged.
    QCOMPARE(settings.jpegQuality, stored);  // Cancel keeps the quality
  }

  void qualityStoredAtOk() {
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    browser::DlgAutoOptions dlg(doc, settings);
    auto* quality = dlg.findChild<QComboBox*>("1044");
    // The entry text is padded to three characters. OK stores it as the number 35.
    quality->setCurrentIndex(quality->findText(" 35"));
    Click(&dlg, "1");
    QCOMPARE(settings.jpegQuality, 35);
  }

  void languageTakesEffectAtOnce() {
    browser::CDabrinDoc doc;
    settings::ProgramSettings settings;
    // A language name the combo does not list shows "English".
    settings.language = "Klingon";
    browser::DlgAutoOptions dlg(doc, settings);
    auto* language = dlg.findChild<QComboBox*>("1043");
    QCOMPARE(language->currentText(), QString("English"));
    QVERIFY(!dlg.findChild<QCheckBox*>("1049")->isChecked());
    // Both the language combo and box "1049" write into the program settings as soon as they
    // change. Cancel undoes neither, and setLanguage holds the text "1" or "0".
    language->setCurrentIndex(language->findText("Thai"));
    QCOMPARE(settings.language, std::string("Thai"));
    Click(&dlg, "1049");
    QCOMPARE(settings.setLanguage, std::string("1"));
    Click(&dlg, "2");
    QCOMPARE(settings.language, std::string("Thai"));
    QCOMPARE(settings.setLanguage, std::string("1"));
    // A new dialog reads setLanguage "1" as a ticked box, and unticking it writes "0" at once.
    browser::DlgAutoOptions again(doc, settings);
    QVERIFY(again.findChild<QCheckBox*>("1049")->isChecked());
    Click(&again, "1049");
    QCOMPARE(settings.setLanguage, std::string("0"));
  }
};

TANDREL_QTEST_MAIN(OptionsDialogsTest)
#include "dlg_auto_options_test.moc"
