// The composed canvas: fitting without enlarging, the percentage and title, the layout
// rectangles, zoom limits, and every processed picture equal to the engine run on the plan.
#include <cstdlib>
#include <vector>

#include "editor/layout_rects.h"
#include "editor/plan_renderer.h"
#include "settings/program_settings.h"
#include "tests/editor/editor_fixtures.h"

namespace editor::testing {
namespace {

// A document showing an image placed in memory (no file needed for geometry).
void Show(CMorvikDoc& doc, const imagekit::CImage& image, int clientWidth, int clientHeight, DisplayMode mode) {
  // The client size is set first because ShowImage fits the image into it; Replace supplies the
  // image without any file.
  doc.Layout().SetClientSize(clientWidth, clientHeight);
  doc.Images().Replace(image);
  doc.ShowImage(mode);
}

// The source size, the window's client size, and the expected shown size, percentage and top-left
// offset.
struct FitCase {
  int width, height, clientWidth, clientHeight;
  int shownWidth, shownHeight, percentage, offsetX, offsetY;
};

TEST(Display, FitsIntoTheWindowWithoutEnlarging) {
  // Room is the client size less 20 on each side. 4000 x 3000 into 800 x 600 is a scale of 5, and
  // 800 * 600 / (4000 * 3000) gives 4 %. 300 x 200 is not enlarged and is centred at (840 - 300) /
  // 2 = 270 and (640 - 200) / 2 = 220. 1000 x 10 into 400 x 300 scales by 2.5 to 400 x 4, which is
  // 1600 / 10000 = 16 %, with y = (340 - 4) / 2 = 168.
  const FitCase cases[] = {
      {4000, 3000, 840, 640, 800, 600, 4, 20, 20},     // s = 5; the ratio of areas
      {300, 200, 840, 640, 300, 200, 100, 270, 220},   // never enlarged, centred
      {1000, 10, 440, 340, 400, 4, 16, 20, 168},       // a thin strip keeps a side of 4
  };
  for (const FitCase& c : cases) {
    CMorvikDoc doc;
    imagekit::CImage image;
    image.Create(c.width, c.height);
    // Each row is filled with its own byte value so that the rows differ; writing Stride() bytes
    // covers any padding too.
    for (int y = 0; y < c.height; ++y) std::memset(image.Row(y), y & 0xFF, image.Stride());
    Show(doc, image, c.clientWidth, c.clientHeight, DisplayMode::Original);
    EXPECT_EQ(doc.Layout().ShownWidth(), c.shownWidth) << c.width;
    EXPECT_EQ(doc.Layout().ShownHeight(), c.shownHeight) << c.width;
    EXPECT_EQ(doc.Layout().Percentage(), c.percentage) << c.width;
    EXPECT_EQ(doc.Layout().ImageOffset().x, c.offsetX) << c.width;
    EXPECT_EQ(doc.Layout().ImageOffset().y, c.offsetY) << c.width;
    EXPECT_EQ(doc.Images().Canvas().GetWidth(), c.clientWidth);
    // The Original view must equal the engine's display scaling with colour correction and
    // sharpening turned off. The immediately called lambda builds that plan inline.
    EXPECT_TRUE(SamePixels(doc.Images().ViewOriginal(), EngineDisplay(doc.Images().File(), c.shownWidth, c.shownHeight, {},
                                                             [] {
                                                               engine::AutoImagePlan none;
                                                               none.runColorCorrection = false;
                                                               none.runSharpenSoften = false;
                                                               return none;
                                                             }())));
  }
}

// 40 wide less two 20-pixel margins leaves no room, so ShowImage fails and the old canvas stays as
// it was.
TEST(Display, TooSmallAWindowKeepsThePreviousCanvas) {
  CMorvikDoc doc;
  Show(doc, MakePhotoLike(50, 40), 200, 200, DisplayMode::Original);
  const imagekit::CImage before = doc.Images().Canvas();
  doc.Layout().SetClientSize(40, 200);
  EXPECT_FALSE(doc.ShowImage(DisplayMode::Original));
  EXPECT_TRUE(SamePixels(doc.Images().Canvas(), before));
}

// In English the title is the full path; in the other language it is the folder. 100 x 50 fits
// whole inside the 100 x 100 room of a 140 x 140 window. At 90 x 90 the room is 50 x 50, the image
// is shown at 50 x 25, and 1250 / 5000 gives 25 %. The language is set back at the end so later
// tests run in English.
TEST(Display, TitleShowsThePathOrTheFolder) {
  TempFolder folder;
  const std::string path = folder / "title.png";
  MakePhotoLike(100, 50).Save(path, imagekit::kFormatPng);
  LoadedDoc english(path, 240, 140);
  EXPECT_EQ(english.hooks.title, path + " - 100 %");
  settings::Settings().language = "Deutsch";
  LoadedDoc other(path, 140, 140);  // 100 x 50 in 100 x 100: shown whole
  EXPECT_EQ(other.hooks.title, folder.Path() + " - 100 %");
  other.doc.Layout().SetClientSize(90, 90);  // 50 x 25 of 100 x 50
  other.doc.ShowImage(DisplayMode::Original);
  EXPECT_EQ(other.hooks.title, folder.Path() + " - 25 %");
  settings::Settings().language = "English";
}

TEST(Display, SideBySideAreasAndPictures) {
  // With 20-pixel margins and a 20-pixel gap, each half of a 1000 x 700 canvas is 470 x 660.
  const LayoutRects rects = ComputeLayoutRects(1000, 700);
  EXPECT_EQ(rects.left, (CanvasRect{20, 20, 490, 680}));
  EXPECT_EQ(rects.right, (CanvasRect{510, 20, 980, 680}));
  EXPECT_EQ(rects.single, (CanvasRect{20, 20, 980, 680}));

  TempFolder folder;
  const std::string path = folder / "pair.png";
  MakeTinted(940, 600).Save(path, imagekit::kFormatPng);
  LoadedDoc loaded(path, 1000, 700);
  CMorvikDoc& doc = loaded.doc;
  doc.OnSideBySide();
  EXPECT_EQ(doc.Layout().Mode(), DisplayMode::SideBySide);
  EXPECT_FALSE(doc.Flags().sideBySide);
  EXPECT_TRUE(doc.Flags().autoImage && doc.Flags().original && doc.Flags().undo);
  // 940 x 600 into 470 x 660: 470 x 300, centred in each half.
  EXPECT_EQ(doc.Images().ViewOriginal().GetWidth(), 470);
  EXPECT_EQ(doc.Images().ViewOriginal().GetHeight(), 300);
  EXPECT_EQ(doc.Layout().LeftPicture().x, 20);
  EXPECT_EQ(doc.Layout().LeftPicture().y, 200);
  EXPECT_EQ(doc.Layout().RightPicture().x, 510);
  EXPECT_EQ(doc.Layout().Percentage(), 25);
  // The right half is the engine run on the current plan; the left half is the same scaling with
  // both stages off.
  const imagekit::CImage expected = EngineDisplay(doc.Images().File(), 470, 300, doc.AutoSettings(), doc.Plans().Current());
  EXPECT_TRUE(SamePixels(doc.Images().ViewProcessed(), expected));
  EXPECT_TRUE(SamePixels(CanvasRegion(doc.Images().Canvas(), 510, 200, 470, 300), expected));
  engine::AutoImagePlan none;
  none.runColorCorrection = none.runSharpenSoften = false;
  EXPECT_TRUE(SamePixels(CanvasRegion(doc.Images().Canvas(), 20, 200, 470, 300),
                         EngineDisplay(doc.Images().File(), 470, 300, doc.AutoSettings(), none)));
}

// Plans with every kind of stage, applied by the document to its display copy and by the
// engine to its own; recomposed after a change to check that nothing stale is reused.
TEST(Display, ProcessedPicturesAreTheEngineRunOnThePlan) {
  engine::AutoImagePlan autoImage;
  autoImage.sharpen = 13;
  autoImage.runAutoContrast = true;
  autoImage.balance.midtone[0] = 9;
  autoImage.saturation = 12;
  engine::AutoImagePlan levels;
  levels.runAutoLevels = true;
  levels.sharpen = 6;
  levels.radius = 2;
  engine::AutoImagePlan manual;
  manual.brightness = 14;
  manual.contrast = 8;
  manual.balance.highlight[0] = 13;
  manual.balance.shadow[2] = 7;
  engine::AutoImagePlan sepia;
  engine::ApplyTonePreset(sepia, engine::TonePreset::Sepia);
  // The manual plan appears twice with sepia between, so its second showing follows a different
  // plan and must be recomposed from that plan.
  const engine::AutoImagePlan plans[] = {autoImage, levels, manual, sepia, manual};

  CMorvikDoc doc;
  Show(doc, MakeTinted(900, 700), 400, 300, DisplayMode::Adjusted);
  for (const engine::AutoImagePlan& plan : plans) {
    doc.Plans().Current() = plan;
    for (DisplayMode mode : {DisplayMode::Adjusted, DisplayMode::Detail}) {
      ASSERT_TRUE(doc.ShowImage(mode));
      imagekit::CImage expected;
      if (mode == DisplayMode::Adjusted) {
        expected = EngineDisplay(doc.Images().File(), doc.Layout().ShownWidth(), doc.Layout().ShownHeight(), doc.AutoSettings(), plan);
      } else {
        // In Detail mode the processed picture is the engine run at 400 x 400 on ViewOriginal, and
        // the same pixels must appear on the canvas at RightPicture.
        expected = EngineDisplay(doc.Images().ViewOriginal(), 400, 400, doc.AutoSettings(), plan);
        EXPECT_TRUE(SamePixels(CanvasRegion(doc.Images().Canvas(), doc.Layout().RightPicture().x, doc.Layout().RightPicture().y, 400, 400),
                               expected));
      }
      EXPECT_TRUE(SamePixels(doc.Images().ViewProcessed(), expected)) << static_cast<int>(mode);
    }
  }
}

// Two images of different size under one plan share a single table build, so the tables depend on
// the plan's levels, not on the image. Changing the blue midtone forces the second build.
TEST(Display, PlanRendererReusesItsTablesUntilALevelChanges) {
  CPlanRenderer renderer;
  engine::CEngine engine;
  engine::AutoImagePlan plan;
  plan.brightness = 12;
  plan.runSharpenSoften = false;
  const imagekit::CImage a = MakeTinted(40, 30, 1), b = MakeTinted(30, 40, 2);
  for (const imagekit::CImage* source : {&a, &b}) {
    imagekit::CImage mine = *source;
    renderer.Apply(engine, mine, {}, plan);
    EXPECT_TRUE(SamePixels(mine, EngineDisplay(*source, source->GetWidth(), source->GetHeight(), {}, plan)));
  }
  EXPECT_EQ(renderer.TableBuilds(), 1);
  plan.balance.midtone[engine::kBlue] = 11;
  imagekit::CImage mine = a;
  renderer.Apply(engine, mine, {}, plan);
  EXPECT_TRUE(SamePixels(mine, EngineDisplay(a, 40, 30, {}, plan)));
  EXPECT_EQ(renderer.TableBuilds(), 2);
}

// A selection dragged beyond the image is clamped to it, then mapped to full-size pixels
// for Crop; the crop is what the engine cuts from the same rectangle.
TEST(Display, SelectionIsClampedMappedAndCropped) {
  CMorvikDoc doc;
  const imagekit::CImage image = MakePhotoLike(800, 600);
  // 800 x 600 into a 400 x 300 room is a scale of 2, placed at (20, 20).
  Show(doc, image, 440, 340, DisplayMode::Original);  // shown 400 x 300 at (20, 20)
  ASSERT_EQ(doc.Layout().ShownWidth(), 400);
  const CanvasRect clamped = ClampToShownImage({10, 100, 220, 900}, doc.Layout().ImageOffset().x, doc.Layout().ImageOffset().y,
                                               doc.Layout().ShownWidth(), doc.Layout().ShownHeight());
  // The left edge 10 is clamped to 20 and the bottom 900 to 20 + 300 = 320.
  EXPECT_EQ(clamped, (CanvasRect{20, 100, 220, 320}));
  const CanvasRect pixels =
      SelectionToImagePixels(clamped, 20, 20, doc.Layout().ShownWidth(), doc.Layout().ShownHeight(), 800, 600);
  // Each edge is offset by 20 and multiplied by 2: (220 - 20) * 2 = 400 and (100 - 20) * 2 = 160.
  EXPECT_EQ(pixels, (CanvasRect{0, 160, 400, 600}));
  ASSERT_TRUE(doc.CropImage(pixels.left, pixels.top, pixels.right, pixels.bottom));
  imagekit::CImage expected;
  engine::CropImage(image, expected, 0, 160, 400, 600);
  EXPECT_TRUE(SamePixels(doc.Images().File(), expected));
  EXPECT_TRUE(SamePixels(doc.Images().WorkProcessed(), expected));
  // A crop sets reset and changedSinceSave and clears undo and crop.
  EXPECT_TRUE(doc.Flags().reset && doc.Flags().changedSinceSave);
  EXPECT_FALSE(doc.Flags().undo || doc.Flags().crop);
}

TEST(Display, ZoomStopsAtItsLimits) {
  CMorvikDoc doc;
  Show(doc, MakePhotoLike(60, 40), 300, 200, DisplayMode::Original);
  // Both flags are set first, so any change to them can only come from the zoom commands.
  doc.Flags().zoomIn = doc.Flags().zoomOut = true;
  // Twenty steps in stay below 3.0 with zoom-in still allowed; the twenty-first reaches exactly
  // 3.0 and disables it.
  for (int step = 1; step <= 20; ++step) doc.OnZoomIn();
  EXPECT_LT(doc.Layout().ZoomFactor(), 3.0f);
  EXPECT_TRUE(doc.Flags().zoomIn);
  doc.OnZoomIn();
  EXPECT_EQ(doc.Layout().ZoomFactor(), 3.0f);
  EXPECT_FALSE(doc.Flags().zoomIn);

  CMorvikDoc out;
  Show(out, MakePhotoLike(60, 40), 300, 200, DisplayMode::Original);
  // Seven steps out stay above the limit; the eighth reaches exactly 0.2 and disables zoom-out
  // while leaving zoom-in on.
  for (int step = 1; step <= 7; ++step) out.OnZoomOut();
  EXPECT_TRUE(out.Flags().zoomOut);
  out.OnZoomOut();
  EXPECT_EQ(out.Layout().ZoomFactor(), 0.2f);
  EXPECT_FALSE(out.Flags().zoomOut);
  EXPECT_TRUE(out.Flags().zoomIn);
}

// Any way back to step 0 is exactly 1.0 again; steps refused at a limit are not counted.
TEST(Display, ZoomBackToTheStartIsExactlyOne) {
  // Runs of steps: positive in, negative out.
  const std::vector<std::vector<int>> cases = {{1, -1},   {3, -3},   {-8, 8},      {21, -21},
                                               {30, -21}, {-12, 8},  {5, -13, 8},  {-3, 24, -21}};
  // The limits are 21 steps in and 8 out. {30, -21} counts only 21 ins. {5, -13, 8} goes to 5,
  // down to -8 with 0 refused, then back to 0. {-3, 24, -21} reaches 21 exactly and returns.
  for (const std::vector<int>& runs : cases) {
    CDisplayLayout layout;
    for (const int run : runs) {
      for (int i = 0; i < std::abs(run); ++i) {
        if (run > 0) layout.ZoomIn();
        else layout.ZoomOut();
      }
    }
    SCOPED_TRACE(::testing::Message() << "runs starting " << runs.front() << ", " << runs.size() << " runs");
    EXPECT_EQ(layout.ZoomStep(), 0);
    // An exact comparison, not a tolerance, so any rounding built up along the way would fail.
    EXPECT_EQ(layout.ZoomFactor(), 1.0f);
  }
  // Steps past a limit are not counted: one step back leaves it.
  CDisplayLayout layout;
  // Thirty steps in stop at 3.0, and a single step out leaves it, so the nine refused steps were
  // not counted.
  for (int i = 0; i < 30; ++i) layout.ZoomIn();
  EXPECT_EQ(layout.ZoomFactor(), 3.0f);
  layout.ZoomOut();
  EXPECT_LT(layout.ZoomFactor(), 3.0f);
  for (int i = 0; i < 30; ++i) layout.ZoomOut();
  EXPECT_EQ(layout.ZoomFactor(), 0.2f);
  layout.ZoomIn();
  EXPECT_GT(layout.ZoomFactor(), 0.2f);
}

}  // namespace
}  // namespace editor::testing
