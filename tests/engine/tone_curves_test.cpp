/*
 * Checks the shared tone-curve tables against their rules and against the single-point function.
 * ToneCurve(curve, i) gives one value of curves 1 to 3, while ToneCurves() returns tables that
 * hold a plus and a minus variant of each curve, indexed by level 0 to 20 and input 0 to 255. The
 * tests pin values at the curve breaks and at level 20, require level 10 to be the identity and
 * level k to equal level 20 - k, and require the shared tables to be one instance that is byte for
 * byte a fresh build.
 */
#include "engine/tone_curves.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::ToneCurves;
using engine::ToneCurveTables;

// Expected values are truncated, not rounded: 7.85 gives 7. Curve 1 therefore falls from 57 to 7
// across its break, while curves 2 and 3 stay flat across theirs.
TEST(ToneCurves, CurvePointsAroundTheBreaks) {
  struct Case {
    int curve, i, expected;
  } cases[] = {
      {1, 20, 57},  {1, 21, 7},    // 2.857 x 20 = 57.14; 0.858 x 21 - 10.167 = 7.85
      {2, 140, 167}, {2, 141, 167}, {3, 160, 255}, {3, 161, 255}, {1, 255, 255}, {2, 0, 0},
  };
  // The curve and the input are streamed into the message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(engine::ToneCurve(c.curve, c.i), c.expected) << c.curve << " @" << c.i;
}

TEST(ToneCurves, LevelTenIsIdentityAndLevelsMirrorAboutTen) {
  const ToneCurveTables& t = ToneCurves();
  const ToneCurveTables::Table* tables[] = {&t.t1Plus, &t.t1Minus, &t.t2Plus, &t.t2Minus, &t.t3Plus, &t.t3Minus};
  for (const auto* table : tables) {
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ((*table)[10][i], i);
      for (int k = 0; k <= 20; ++k) {
        // Only 21 levels exist, with 10 as the centre, so levels 0 to 9 must repeat levels 20 to
        // 11 exactly.
        EXPECT_EQ((*table)[k][i], (*table)[20 - k][i]);
        EXPECT_GE((*table)[k][i], 0);
        EXPECT_LE((*table)[k][i], 255);
      }
    }
  }
}

// At level 20, t1Minus is 0 for every input up to 20. t1Plus peaks at 57 on input 20 and drops to
// 35 on input 21, mirroring the break tested above.
TEST(ToneCurves, LevelTwentyValues) {
  const ToneCurveTables& t = ToneCurves();
  const int inputs[] = {0, 10, 20, 21, 50, 100, 128, 140, 160, 200, 250, 255};
  const int plus[] = {0, 28, 57, 35, 68, 125, 157, 171, 188, 217, 252, 255};
  const int minus[] = {0, 0, 0, 7, 32, 75, 99, 109, 132, 183, 248, 255};
  for (int n = 0; n < 12; ++n) {
    EXPECT_EQ(t.t1Plus[20][inputs[n]], plus[n]) << inputs[n];
    EXPECT_EQ(t.t1Minus[20][inputs[n]], minus[n]) << inputs[n];
  }
  EXPECT_EQ(t.t3Plus[20][100], 164);
  EXPECT_EQ(t.t3Plus[20][160], 255);
  EXPECT_EQ(t.t3Minus[20][100], 36);
  EXPECT_EQ(t.t2Plus[20][100], 119);
  EXPECT_EQ(t.t2Minus[20][100], 81);
}

TEST(ToneCurves, SharedTablesMatchAFreshBuild) {
  auto fresh = std::make_unique<ToneCurveTables>();
  engine::BuildToneCurveTables(*fresh);
  // The whole structure is compared as raw bytes, so every table of every level must match the
  // fresh build.
  EXPECT_EQ(std::memcmp(fresh.get(), &ToneCurves(), sizeof(ToneCurveTables)), 0);
  // Two calls return the same address, so all callers share one instance.
  EXPECT_EQ(&ToneCurves(), &ToneCurves());
}

}  // namespace
