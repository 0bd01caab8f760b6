// The scene presets and the rules of the Options dialog's choices, and moving the stored
// settings into the document.
#include <gtest/gtest.h>

#include "browser/document/doc_settings.h"
#include "browser/batch/scene_presets.h"

namespace browser {
namespace {

TEST(ScenePresets, OutdoorOverwritesEverythingAndSetsAutomatic) {
  engine::AutoImageSettings s;
  s.RedRef = 0.1f;
  s.Contrast = 0.2f;
  s.Radius = 5;
  s.Mode = engine::kModeAutoLevels;
  // ApplyScenePreset returns true when it has changed the settings. Mode is set to automatic even
  // though it started as auto levels.
  ASSERT_TRUE(ApplyScenePreset(FindScene("Outdoor"), s));
  EXPECT_EQ(s.RedRef, 0.34f);
  EXPECT_EQ(s.GreenRef, 0.34f);
  EXPECT_EQ(s.BlueRef, 0.32f);
  EXPECT_EQ(s.Contrast, 0.65f);
  EXPECT_EQ(s.Sat, 11.0f);
  EXPECT_EQ(s.SharpSoft, 11.0f);
  EXPECT_EQ(s.Radius, 3.0f);
  EXPECT_EQ(s.Mode, engine::kModeAutomatic);

  // "User Defined" and unknown indices change nothing.
  s.Mode = engine::kModeAutoContrast;
  // The snapshot is taken after Mode is changed to auto contrast, so the checks below prove the
  // two refused calls kept that change.
  const engine::AutoImageSettings before = s;
  EXPECT_FALSE(ApplyScenePreset(kSceneUserDefined, s));
  EXPECT_FALSE(ApplyScenePreset(-1, s));
  EXPECT_EQ(s.Mode, before.Mode);
  EXPECT_EQ(s.Contrast, before.Contrast);
}

TEST(ScenePresets, AllScenesEqualsTheDefaults) {
  engine::AutoImageSettings preset, defaults;
  preset.Sat = 1;
  // Sat is set to 1 beforehand so the comparison shows that preset 0 overwrites it with the
  // default, rather than leaving it equal by chance.
  ApplyScenePreset(0, preset);
  EXPECT_EQ(preset.RedRef, defaults.RedRef);
  EXPECT_EQ(preset.GreenRef, defaults.GreenRef);
  EXPECT_EQ(preset.BlueRef, defaults.BlueRef);
  EXPECT_EQ(preset.Contrast, defaults.Contrast);
  EXPECT_EQ(preset.Sat, defaults.Sat);
  EXPECT_EQ(preset.SharpSoft, defaults.SharpSoft);
  EXPECT_EQ(preset.Radius, defaults.Radius);
}

TEST(ScenePresets, NamesByIndex) {
  const char* names[] = {"All Scenes", "Indoor", "Night", "Outdoor", "Portrait", "User Defined"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(SceneName(i), names[i]);
    EXPECT_EQ(FindScene(names[i]), i);
  }
  // Lookup ignores case, and a name that is not in the list gives -1. Asking for the name of an
  // index past the last scene gives an empty string.
  EXPECT_EQ(FindScene("outdoor"), 3);
  EXPECT_EQ(FindScene("ALL SCENES"), 0);
  EXPECT_EQ(FindScene("Beach"), -1);
  EXPECT_EQ(SceneName(6), "");
}

TEST(OptionsRules, JpegQualityEntriesAndWords) {
  struct Case {
    int quality, index;
    const char* word;
  };
  // Index is (quality - 10) / 5: 45 gives 7 and 100 gives 18. Words: below 50 is Low, 50 to 75
  // Medium, 80 to 95 High, 100 Maximum. Qualities that fall off the grid or out of range (47, 5,
  // 105) get index 16, the same as 90, and no word.
  const Case cases[] = {{10, 0, "Low"},     {45, 7, "Low"},   {50, 8, "Medium"}, {75, 13, "Medium"},
                        {80, 14, "High"},   {95, 17, "High"}, {100, 18, "Maximum"},
                        {90, 16, "High"},   {47, 16, ""},     {5, 16, ""},       {105, 16, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(JpegQualityIndex(c.quality), c.index) << c.quality;
    EXPECT_EQ(JpegQualityWord(c.quality), c.word) << c.quality;
  }
  // Every entry must survive the trip from index to quality and back to the same index.
  for (int i = 0; i < kJpegQualityEntries; ++i) EXPECT_EQ(JpegQualityIndex(JpegQualityFromIndex(i)), i);
}

TEST(OptionsRules, SizeSliderAndLanguage) {
  int mode = photofile::kSizeOriginal;
  // A slider at 0 is raised to 1 percent. Exactly 100 switches the mode to original; any other
  // value makes it customised.
  EXPECT_EQ(SizeSliderMoved(0, mode), 1);
  EXPECT_EQ(mode, photofile::kSizeCustomised);
  EXPECT_EQ(SizeSliderMoved(100, mode), 100);
  EXPECT_EQ(mode, photofile::kSizeOriginal);
  EXPECT_EQ(SizeSliderMoved(150, mode), 150);
  EXPECT_EQ(mode, photofile::kSizeCustomised);
  // An unknown language name gives index 1.
  EXPECT_EQ(LanguageIndex("Thai"), 2);
  EXPECT_EQ(LanguageIndex("Chinese Simplified"), 0);
  EXPECT_EQ(LanguageIndex("Klingon"), 1);
}

TEST(DocumentSettings, CopiedInAndBack) {
  settings::ProgramSettings stored;
  stored.redRef = 0.3f;
  stored.sat = 14;
  stored.radius = 2;
  stored.scene = 4;
  stored.sizePercent = 50;  // stored, but every run starts at 100
  CDabrinDoc doc;
  doc.AutoSettings().Mode = engine::kModeAutoLevels;
  doc.Output().sizeMode = photofile::kSizeLow;
  // Copying in takes the colour and scene values from the store. It still forces Mode to
  // automatic, resets sizePercent to 100 whatever was stored, and leaves the document's sizeMode
  // unchanged.
  CopySettingsToDocument(stored, doc);
  EXPECT_EQ(doc.AutoSettings().RedRef, 0.3f);
  EXPECT_EQ(doc.AutoSettings().Sat, 14.0f);
  EXPECT_EQ(doc.AutoSettings().Radius, 2.0f);
  EXPECT_EQ(doc.AutoSettings().Mode, engine::kModeAutomatic);
  EXPECT_EQ(doc.SceneIndex(), 4);
  EXPECT_EQ(doc.Output().sizePercent, 100);
  EXPECT_EQ(doc.Output().sizeMode, photofile::kSizeLow);

  doc.AutoSettings().Contrast = 0.5f;
  doc.Output().sizePercent = 70;
  settings::ProgramSettings saved;
  // Copying back writes the document's current values, including the 70 percent that copying in
  // had ignored.
  CopyDocumentToSettings(doc, saved);
  EXPECT_EQ(saved.contrast, 0.5f);
  EXPECT_EQ(saved.redRef, 0.3f);
  EXPECT_EQ(saved.scene, 4);
  EXPECT_EQ(saved.sizePercent, 70);
}

TEST(DocumentState, InitialPlanAndOutputOptions) {
  CDabrinDoc doc;
  const engine::AutoImagePlan& plan = doc.Plan();
  for (int c = 0; c < 3; ++c) {
    // A new document's plan sets every balance channel and every strength to 10, with a radius of
    // 3, and runs only colour correction and sharpen/soften.
    EXPECT_EQ(plan.balance.highlight[c], 10);
    EXPECT_EQ(plan.balance.midtone[c], 10);
    EXPECT_EQ(plan.balance.shadow[c], 10);
  }
  EXPECT_EQ(plan.saturation, 10);
  EXPECT_EQ(plan.brightness, 10);
  EXPECT_EQ(plan.contrast, 10);
  EXPECT_EQ(plan.sharpen, 10);
  EXPECT_EQ(plan.radius, 3);
  EXPECT_FALSE(plan.runAutoContrast);
  EXPECT_FALSE(plan.runAutoLevels);
  EXPECT_TRUE(plan.runColorCorrection);
  EXPECT_TRUE(plan.runSharpenSoften);
  EXPECT_EQ(doc.Output().sizeMode, 4);
  EXPECT_EQ(doc.Output().sizePercent, 100);
  // Output format 2 is the value the save test's comment ties to kOutputOriginal, so a new
  // document keeps each photo's own format.
  EXPECT_EQ(doc.Output().outputFormat, 2);
  EXPECT_EQ(doc.Zoom(), 1.0f);
  EXPECT_EQ(doc.SelectedIndex(), 0);
}

}  // namespace
}  // namespace browser
