// The commands that build plans, Undo and Reset Image, and the turns, checked on what the
// document shows against the engine run on the same plan.
#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

// Members are built in order, so the temporary folder exists before the constructor body forms the
// path and saves the 64 x 48 tinted picture into it as PNG.
struct TintedPhoto {
  TintedPhoto() {
    image = MakeTinted(64, 48);
    path = folder / "tinted.png";
    image.Save(path, imagekit::kFormatPng);
  }
  TempFolder folder;
  imagekit::CImage image;
  std::string path;
};

// The processed display against the engine on the document's current plan.
void ExpectDisplayIsEngineRun(CMorvikDoc& doc) {
  // The engine is run on the full file at the shown size with the document's own settings and
  // current plan, so any difference lies in how the document applied the plan.
  const imagekit::CImage expected =
      EngineDisplay(doc.Images().File(), doc.Layout().ShownWidth(), doc.Layout().ShownHeight(), doc.AutoSettings(), doc.Plans().Current());
  EXPECT_TRUE(SamePixels(doc.Images().ViewProcessed(), expected));
  // Cutting the canvas at the layout's image offset over the shown size checks that the processed
  // pixels were also placed where the layout says.
  EXPECT_TRUE(SamePixels(CanvasRegion(doc.Images().Canvas(), doc.Layout().ImageOffset().x, doc.Layout().ImageOffset().y, doc.Layout().ShownWidth(),
                                      doc.Layout().ShownHeight()),
                         expected));
}

TEST(PlanCommands, AutoContrastAfterAutoColourShowsOnlyTheStretch) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnAutoColour();
  // The red midtones must move off 10, the value Reset Image leaves in the balance, or the later
  // check that the colour pass is gone would prove nothing.
  ASSERT_NE(doc.Plans().Current().balance.midtone[engine::kRed], 10) << "the cast should move the red midtones";
  const imagekit::CImage afterColour = doc.Images().ViewProcessed();

  doc.OnAutoContrast();
  // This is a default plan with only these switches set, so anything Auto Colour left in the plan
  // would make SamePlan fail.
  engine::AutoImagePlan stretchOnly;
  stretchOnly.runAutoContrast = true;
  stretchOnly.runColorCorrection = false;
  stretchOnly.runSharpenSoften = false;
  EXPECT_TRUE(SamePlan(doc.Plans().Current(), stretchOnly));
  EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Adjusted);
  EXPECT_TRUE(doc.Flags().manualView);
  EXPECT_TRUE(doc.Flags().changedSinceSave);  // the automatic corrections are changes Exit asks about
  ExpectDisplayIsEngineRun(doc);
  // This compares against the engine run on the untouched photo, so Auto Contrast replaced the
  // colour pass rather than stacking on it.
  EXPECT_TRUE(SamePixels(doc.Images().ViewProcessed(),
                         EngineDisplay(photo.image, doc.Layout().ShownWidth(), doc.Layout().ShownHeight(), doc.AutoSettings(), stretchOnly)));
  EXPECT_FALSE(SamePixels(doc.Images().ViewProcessed(), afterColour));
}

TEST(PlanCommands, GrayscaleThenUndoRestoresTheEarlierPlanOnce) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnAutoImage();
  const engine::AutoImagePlan autoPlan = doc.Plans().Current();

  doc.OnTonePreset(engine::TonePreset::Grayscale);
  EXPECT_TRUE(doc.Flags().undo);
  EXPECT_TRUE(doc.Flags().changedSinceSave);
  ExpectDisplayIsEngineRun(doc);
  // This reads the pixel at row 5, column 7, three bytes to a pixel; under Grayscale all three
  // channels must be equal.
  const uint8_t* p = doc.Images().ViewProcessed().Row(5) + 3 * 7;
  EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);

  // Undo brings back the plan from before the last commit in both the current and committed slots,
  // along with the Auto flags it had.
  doc.OnUndo();
  EXPECT_TRUE(SamePlan(doc.Plans().Current(), autoPlan));
  EXPECT_TRUE(SamePlan(doc.Plans().Committed(), autoPlan));
  EXPECT_FALSE(doc.Flags().undo);  // no second Undo until the next commit
  EXPECT_TRUE(doc.Flags().autoColour && doc.Flags().autoContrast && doc.Flags().autoLevels);
  ExpectDisplayIsEngineRun(doc);
}

// Before any commit the undo plan is the unset one; the first commit moves the neutral
// committed plan (every switch off) into it, so Undo then shows the image without any stage.
TEST(PlanCommands, UndoAfterTheFirstCommitShowsTheUnadjustedImage) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  // A saturation of -1 marks the undo plan that no commit has filled yet.
  EXPECT_EQ(doc.Plans().Undo().saturation, -1);
  EXPECT_FALSE(doc.Plans().Undo().runColorCorrection);
  doc.OnTonePreset(engine::TonePreset::Sepia);
  doc.OnUndo();
  engine::AutoImagePlan nothing;
  // All stage switches are off here, the plan the first commit moved into undo.
  nothing.runColorCorrection = nothing.runSharpenSoften = false;
  EXPECT_TRUE(SamePlan(doc.Plans().Current(), nothing));
  EXPECT_TRUE(SamePixels(doc.Images().ViewProcessed(),
                         EngineDisplay(photo.image, doc.Layout().ShownWidth(), doc.Layout().ShownHeight(), doc.AutoSettings(), nothing)));
  ExpectDisplayIsEngineRun(doc);
}

TEST(PlanCommands, UndoAfterARotationKeepsTheRotation) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnTonePreset(engine::TonePreset::BlueDuotone);
  doc.OnRotateClockwise();
  // Undo only moves plans back; the turn was applied to the file and working copies, so it stays.
  doc.OnUndo();
  imagekit::CImage turned = photo.image;
  turned.RotateRight();
  EXPECT_TRUE(SamePixels(doc.Images().File(), turned));
  EXPECT_TRUE(SamePixels(doc.Images().WorkOriginal(), turned));
  EXPECT_TRUE(doc.Flags().changedSinceSave);
  ExpectDisplayIsEngineRun(doc);
}

TEST(PlanCommands, ResetImageReloadsTheFileAndDropsEverything) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  doc.OnRotate180();
  doc.OnTonePreset(engine::TonePreset::GreenDuotone);
  // Reset Image reads the file from disk again, so both the half turn and the green duotone are
  // dropped.
  doc.OnResetImage();
  EXPECT_TRUE(SamePixels(doc.Images().File(), photo.image));
  EXPECT_EQ(doc.Layout().Mode(), DisplayMode::Original);
  EXPECT_TRUE(doc.Layout().OriginalShown());
  EXPECT_FALSE(doc.Plans().Current().runAutoContrast);
  // The green midtone back at 10 shows that the duotone's balance was dropped with the plan.
  EXPECT_EQ(doc.Plans().Current().balance.midtone[engine::kGreen], 10);
  EXPECT_FALSE(doc.Flags().original);
  EXPECT_TRUE(doc.Flags().autoImage && doc.Flags().sideBySide);
}

TEST(PlanCommands, CommitPlanShiftsThePlansAndAutoLevelsResetsTheAmount) {
  TintedPhoto photo;
  LoadedDoc loaded(photo.path);
  CMorvikDoc& doc = loaded.doc;
  EXPECT_FALSE(doc.Flags().undo || doc.Flags().reset);
  // Sharpen is written straight into the current plan without a commit, to show that Auto Levels
  // sets it back to 10.
  doc.Plans().Current().sharpen = 15;
  doc.OnAutoLevels();
  EXPECT_TRUE(doc.Plans().Current().runAutoLevels);
  EXPECT_FALSE(doc.Plans().Current().runAutoContrast || doc.Plans().Current().runColorCorrection);
  EXPECT_EQ(doc.Plans().Current().sharpen, 10);
  EXPECT_TRUE(doc.Flags().undo && doc.Flags().reset);
  const engine::AutoImagePlan levels = doc.Plans().Current();
  // A tone preset commits, so the Auto Levels plan moves into the undo slot.
  doc.OnTonePreset(engine::TonePreset::YellowTritone);
  EXPECT_TRUE(SamePlan(doc.Plans().Undo(), levels));
  // Yellow Tritone sets the blue midtone to 2.
  EXPECT_EQ(doc.Plans().Current().balance.midtone[engine::kBlue], 2);
  EXPECT_TRUE(doc.Plans().Current().runAutoLevels);  // a preset leaves the other switches alone
  ExpectDisplayIsEngineRun(doc);
}

}  // namespace
}  // namespace editor::testing
