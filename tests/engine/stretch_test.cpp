// AutoContrast and AutoLevels.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;
using engine::CEngine;

TEST(AutoContrast, ValuesInsideTheCapsStretchFrom40To210) {
  // Values 60..190 evenly: low is capped at 40 and high raised to 210, so the straight
  // line (strength 1) maps i to trunc((i - 40) x 255 / 170): 40 -> 0, 210 -> 255.
  CImage img(Solid(131, 1, {0, 0, 0}));
  for (int x = 0; x < 131; ++x) Put(img, x, 0, {60 + x, 60 + x, 60 + x});
  CEngine e;
  e.ComputeChannelHistograms(img);
  ASSERT_TRUE(e.AutoContrast(img, 1.0f, 1.5f));
  const auto& t = e.StretchTables();
  EXPECT_EQ(t[0][40], 0);
  EXPECT_EQ(t[0][210], 255);
  EXPECT_EQ(t[0][125], 127);  // 85 x 1.5 = 127.5
  EXPECT_EQ(t[0][39], 0);     // clamped
  EXPECT_EQ(At(img, 0, 0), (Bgr{30, 30, 30}));  // 60: 20 x 1.5
}

TEST(AutoContrast, WhiteImagePassesUnchanged) {
  for (bool levels : {false, true}) {
    CImage img = Solid(5, 4, {255, 255, 255});
    CEngine e;
    e.ComputeChannelHistograms(img);
    ASSERT_TRUE(levels ? e.AutoLevels(img, 0.75f, 0.5f) : e.AutoContrast(img, 0.75f, 1.5f));
    EXPECT_EQ(At(img, 4, 3), (Bgr{255, 255, 255})) << levels;
  }
}

TEST(AutoLevels, StretchesAStrongBlueCastOnItsOwn) {
  // Blue 150..200, red and green 20..70: AutoContrast moves all channels with one table,
  // AutoLevels gives blue its own (low capped at 120).
  CImage img = Solid(51, 2, {0, 0, 0});
  for (int x = 0; x < 51; ++x) {
    Put(img, x, 0, {150 + x, 20 + x, 20 + x});
    Put(img, x, 1, {150 + x, 20 + x, 20 + x});
  }
  CEngine e;
  e.ComputeChannelHistograms(img);
  ASSERT_TRUE(e.AutoLevels(img, 1.0f, 0.5f));
  const auto& t = e.StretchTables();
  EXPECT_NE(t[0][150], t[2][150]);
  EXPECT_EQ(t[0][120], 0);  // blue's low is capped at 120
  EXPECT_EQ(t[2][20], 0);   // red's low is its own first bin
  EXPECT_EQ(t[1][20], 0);
}

TEST(Stretches, MatchTheLiteralRulesOnRandomImages) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    const CImage src = seed % 2 ? PhotoLike(37, 29, seed) : Random(13, 11, seed);
    const float w = static_cast<float>(seed % 5) / 4.0f;
    for (bool levels : {false, true}) {
      CImage fast = src, slow = src;
      CEngine e;
      e.ComputeChannelHistograms(fast);
      if (levels) {
        e.AutoLevels(fast, w, 0.5f);
        reference::AutoLevels(slow, w, 0.5f);
      } else {
        e.AutoContrast(fast, w, 1.5f);
        reference::AutoContrast(slow, w, 1.5f);
      }
      ASSERT_TRUE(SamePixels(fast, slow)) << seed << " " << levels;
    }
  }
}

}  // namespace
