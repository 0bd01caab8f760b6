// AnalyseAutoImage + ApplyAutoImage end to end.
#include <gtest/gtest.h>

#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;
using engine::AutoImagePlan;
using engine::AutoImageSettings;
using engine::CEngine;

// Settings whose only effect on a gray image is the contrast stage: the targets equal the
// measured share 128 / 384 (best distance 0, so no search step can improve and the
// midtones stay 10), no sharpening, saturation 10.
AutoImageSettings GrayOnly(int mode) {
  AutoImageSettings s;
  s.RedRef = s.GreenRef = s.BlueRef = 128.0f / 384.0f;
  s.SharpSoft = 10.0f;
  s.Sat = 10.0f;
  s.Mode = mode;
  return s;
}

TEST(AutoImage, GrayImageInEachMode) {
  // 8 x 8 of gray 128 (64 samples a channel).
  // AutoContrast: clip 1.5/100 x 64 x 3 = 2.88; low = min(128, 40) = 40, high = max(128, 210)
  //   = 210; n 170, q 42, bins 82, 124, 166; P1 = P2 = 0, P3 = T = 192 -> y = 0, 0, 255;
  //   entry 128 = b2 + 4: 255 / 42 x 4 = 24.29 -> 24; line (128-40) x 1.5 = 132;
  //   24 - 0.75 x (24 - 132) = 105.
  // AutoLevels: clip 0.32; low = min(128, 120) = 120, high = 180; n 60, q 15; P1 = T ->
  //   y = 255, 255, 255; entry 128 = 8 x 255 / 15 = 136; line 8 x 4.25 = 34;
  //   136 - 0.75 x 102 = 59.5 -> 59.
  // Automatic: one gray bin, score 1/190 < 0.2 -> AutoLevels.
  struct Case {
    int mode;
    bool contrast;
    int value;
  } cases[] = {{0, false, 59}, {1, true, 105}, {2, false, 59}, {7, true, 105}};
  for (const Case& c : cases) {
    CImage img = Solid(8, 8, {128, 128, 128});
    CEngine e;
    AutoImagePlan plan;
    const AutoImageSettings s = GrayOnly(c.mode);
    ASSERT_TRUE(engine::AnalyseAutoImage(e, img, s, plan));
    EXPECT_EQ(plan.runAutoContrast, c.contrast) << c.mode;
    EXPECT_EQ(plan.runAutoLevels, !c.contrast) << c.mode;
    EXPECT_EQ(plan.balance.midtone[0], 10);
    EXPECT_EQ(plan.sharpen, 10);
    ASSERT_TRUE(engine::ApplyAutoImage(e, img, s, plan));
    EXPECT_EQ(At(img, 3, 5), (Bgr{c.value, c.value, c.value})) << c.mode;
  }
}

TEST(AutoImage, AutomaticChoosesAutoContrastFrom38GrayBins) {
  for (int bins : {37, 38}) {
    CImage img = Solid(4 * bins, 1, {0, 0, 255});
    for (int i = 0; i < bins; ++i) Put(img, 4 * i, 0, {60 + i, 60 + i, 60 + i});
    CEngine e;
    AutoImagePlan plan;
    engine::AnalyseAutoImage(e, img, AutoImageSettings{}, plan);
    EXPECT_EQ(plan.runAutoContrast, bins == 38);
    EXPECT_EQ(plan.runAutoLevels, bins == 37);
  }
}

TEST(AutoImage, SettingsAreTruncated) {
  struct Case {
    float sharpSoft, sat, radius;
    int sharpen, saturation, r;
  } cases[] = {{10.9f, 12.5f, 3.99f, 10, 12, 3}, {13.0f, -0.5f, 1.0f, 13, 0, 1}, {1e30f, 0.f, -7.2f, 2147483647, 0, -7}};
  for (const Case& c : cases) {
    AutoImageSettings s;
    s.SharpSoft = c.sharpSoft;
    s.Sat = c.sat;
    s.Radius = c.radius;
    CEngine e;
    AutoImagePlan plan;
    engine::AnalyseAutoImage(e, Solid(4, 4, {90, 90, 90}), s, plan);
    EXPECT_EQ(plan.sharpen, c.sharpen);
    EXPECT_EQ(plan.saturation, c.saturation);
    EXPECT_EQ(plan.radius, c.r);
  }
}

TEST(AutoImage, SecondAnalysisStartsFromTheFirst) {
  const CImage img = PhotoLike(64, 48, 5);
  CEngine e;
  AutoImagePlan plan;
  AutoImageSettings s;
  engine::AnalyseAutoImage(e, img, s, plan);
  const AutoImagePlan first = plan;
  engine::AnalyseAutoImage(e, img, s, plan);
  // The same search started from the first result.
  int32_t mid[3] = {first.balance.midtone[0], first.balance.midtone[1], first.balance.midtone[2]};
  e.FindGrayReferences(img);
  e.SolveWhiteBalance(mid, first.balance.highlight, first.balance.shadow, s.RedRef, s.GreenRef, s.BlueRef);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(plan.balance.midtone[c], mid[c]);
}

TEST(AutoImage, KeepsManualLevelsAndMatchesTheStageByStageRules) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const CImage src = PhotoLike(40 + static_cast<int>(seed), 30, seed);
    CEngine e;
    AutoImagePlan plan;
    plan.balance.highlight[1] = 13;
    plan.brightness = 11;
    AutoImageSettings s;
    s.Mode = static_cast<int>(seed % 3);
    s.Radius = static_cast<float>(seed % 6);
    engine::AnalyseAutoImage(e, src, s, plan);
    EXPECT_EQ(plan.balance.highlight[1], 13);
    EXPECT_EQ(plan.brightness, 11);
    CImage fast = src, slow = src;
    engine::ApplyAutoImage(e, fast, s, plan);
    reference::ApplyAutoImage(slow, s, plan);
    ASSERT_TRUE(SamePixels(fast, slow)) << seed;
  }
}

TEST(AutoImage, ImageWithoutPixelsPassesThrough) {
  CImage empty;
  CEngine e;
  AutoImagePlan plan;
  EXPECT_TRUE(engine::AnalyseAutoImage(e, empty, AutoImageSettings{}, plan));
  EXPECT_TRUE(engine::ApplyAutoImage(e, empty, AutoImageSettings{}, plan));
  EXPECT_FALSE(empty.IsValid());
}

}  // namespace
