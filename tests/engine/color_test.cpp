// Colour correction, balance maps and the tone presets.
#include <gtest/gtest.h>

#include "engine/autoimage.h"
#include "engine/color_correction.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;
using engine::BalanceLevels;

Bgr Correct(Bgr pixel, const BalanceLevels& levels, float f1, float f2, float f3) {
  CImage img = Solid(1, 1, pixel);
  EXPECT_TRUE(engine::ApplyColorCorrection(img, levels, f1, f2, f3, 1, 1));
  return At(img, 0, 0);
}

TEST(ColorCorrection, FactorExamples) {
  const BalanceLevels neutral;
  // mean = float(400 x 0.3333) = 133.32; red 200 x 1.2 - 133.32 x 0.2 = 213.3 -> 213;
  // green 100 x 1.2 - 26.66 = 93.3 -> 93.
  EXPECT_EQ(Correct({100, 100, 200}, neutral, 1.2f, 1, 1), (Bgr{93, 93, 213}));
  // 200 x 1.1 + (1 - 1.1) x 15 = 218.5 -> 218.
  EXPECT_EQ(Correct({200, 200, 200}, neutral, 1, 1.1f, 1), (Bgr{218, 218, 218}));
  // Neutral factors and levels leave every pixel.
  const CImage src = Random(16, 9, 7);
  CImage img = src;
  ASSERT_TRUE(engine::ApplyColorCorrection(img, neutral, 1, 1, 1, 16, 9));
  EXPECT_TRUE(SamePixels(img, src));
}

TEST(ColorCorrection, OnlyTheGivenAreaAndOnlyValidLevels) {
  CImage img = Solid(4, 4, {100, 100, 100});
  ASSERT_TRUE(engine::ApplyColorCorrection(img, BalanceLevels{}, 1, 2, 1, 2, 3));
  EXPECT_NE(At(img, 1, 2), (Bgr{100, 100, 100}));
  EXPECT_EQ(At(img, 2, 2), (Bgr{100, 100, 100}));
  EXPECT_EQ(At(img, 1, 3), (Bgr{100, 100, 100}));
  BalanceLevels bad;
  bad.midtone[1] = -1;
  EXPECT_FALSE(engine::ApplyColorCorrection(img, bad, 1, 1, 1, 4, 4));
  EXPECT_FALSE(engine::ApplyColorCorrection(img, BalanceLevels{}, 1, 1, 1, 5, 4));
}

TEST(ColorCorrection, LookupTablesMatchThePerPixelRules) {
  // Every level of every range on every channel, on a random image.
  const CImage src = Random(23, 7, 11);
  for (int range = 0; range < 3; ++range)
    for (int c = 0; c < 3; ++c)
      for (int level = 0; level <= 20; level += 3) {
        BalanceLevels levels;
        int32_t* ranges[3] = {levels.highlight, levels.midtone, levels.shadow};
        ranges[range][c] = level;
        levels.midtone[(c + 1) % 3] = 20 - level;
        CImage fast = src, slow = src;
        engine::ApplyColorCorrection(fast, levels, 1.3f, 0.8f, 1.2f, 23, 7);
        reference::ColorCorrection(slow, levels, 1.3f, 0.8f, 1.2f);
        ASSERT_TRUE(SamePixels(fast, slow)) << range << " " << c << " " << level;
      }
}

TEST(TonePresets, GrayOf128AndAColour) {
  struct Case {
    engine::TonePreset preset;
    Bgr in, out;  // b, g, r
  } cases[] = {
      // Saturation 0: each byte becomes trunc(mean); 384 x 0.3333 = 127.99 -> 127; 400 x 0.3333 -> 133.
      {engine::TonePreset::Grayscale, {100, 100, 200}, {133, 133, 133}},
      {engine::TonePreset::Grayscale, {128, 128, 128}, {127, 127, 127}},
      // The tinted grays follow from 127 through the midtone curves; the documented
      // (r, g, b) values are (141, 113, 95), (104, 113, 134), (111, 136, 96), (138, 151, 88).
      {engine::TonePreset::Sepia, {128, 128, 128}, {95, 113, 141}},
      {engine::TonePreset::BlueDuotone, {128, 128, 128}, {134, 113, 104}},
      {engine::TonePreset::GreenDuotone, {128, 128, 128}, {96, 136, 111}},
      {engine::TonePreset::YellowTritone, {128, 128, 128}, {88, 151, 138}},
  };
  for (const Case& c : cases) {
    engine::AutoImagePlan plan;
    plan.runSharpenSoften = false;
    plan.balance.highlight[0] = 3;  // overwritten by the preset
    plan.brightness = 12;           // kept, so reset it for the pixel check below
    engine::ApplyTonePreset(plan, c.preset);
    EXPECT_EQ(plan.saturation, 0);
    EXPECT_EQ(plan.balance.highlight[0], 10);
    EXPECT_EQ(plan.brightness, 12);
    plan.brightness = 10;
    CImage img = Solid(1, 1, c.in);
    engine::CEngine e;
    engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan);
    EXPECT_EQ(At(img, 0, 0), c.out) << static_cast<int>(c.preset);
  }
}

}  // namespace
