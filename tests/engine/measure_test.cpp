// Channel histograms, gray references, their score and the white-balance search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;
using engine::CEngine;
using engine::GrayReference;

TEST(ChannelHistograms, CountEachStoredByteAndReturnTheMidtoneShare) {
  CEngine e;
  EXPECT_FLOAT_EQ(e.ComputeChannelHistograms(Solid(4, 3, {128, 128, 128})), 1.0f);
  EXPECT_EQ(e.Histograms().blue[128], 12);
  EXPECT_FLOAT_EQ(e.ComputeChannelHistograms(Solid(4, 3, {0, 0, 0})), 0.0f);
  EXPECT_EQ(e.Histograms().red[0], 12);
  e.ComputeChannelHistograms(Solid(2, 2, {1, 2, 3}));
  EXPECT_EQ(e.Histograms().blue[1], 4);
  EXPECT_EQ(e.Histograms().green[2], 4);
  EXPECT_EQ(e.Histograms().red[3], 4);
}

TEST(GrayReferences, NeutralGrayFillsOneBin) {
  CEngine e;
  ASSERT_TRUE(e.FindGrayReferences(Solid(10, 10, {128, 128, 128})));
  int filled = 0;
  for (int i = 0; i < 256; ++i) filled += e.GrayReferences()[i].HoldsReference();
  EXPECT_EQ(filled, 1);
  EXPECT_TRUE(e.GrayReferences()[128].HoldsReference());
  EXPECT_FLOAT_EQ(e.GrayReferenceScore(), static_cast<float>(1 / 190.0));
}

TEST(GrayReferences, DistanceThreshold) {
  struct Case {
    Bgr pixel;
    bool reference;
    int bin;
  } cases[] = {
      {{103, 100, 100}, true, 101},   // d ~ 0.00007; bin trunc(303 x 0.3333 + 0.5) = 101
      {{120, 100, 100}, false, 107},  // d ~ 0.0026
      {{0, 0, 0}, false, 0},          // shares 0.3333f: stored in bin 0 but red 0 is no reference
  };
  for (const Case& c : cases) {
    CEngine e;
    e.FindGrayReferences(Solid(1, 1, c.pixel));
    EXPECT_EQ(e.GrayReferences()[c.bin].HoldsReference(), c.reference) << c.pixel.b;
    if (!c.reference && c.bin == 0) {
      EXPECT_LT(e.GrayReferences()[0].distance, 1e-6f);
    }
  }
}

TEST(GrayReferences, SamplesEveryFourthPixelAndKeepsTheFirstOfEqualDistance) {
  CImage img = Solid(9, 9, {0, 0, 255});  // red: never neutral
  Put(img, 1, 0, {50, 50, 50});          // not sampled (column 1)
  Put(img, 4, 4, {60, 60, 60});          // sampled
  Put(img, 8, 8, {60, 60, 60});          // sampled, same bin and distance: the first stays
  Put(img, 4, 8, {62, 60, 59});          // bin 60 too, farther from neutral
  CEngine e;
  e.FindGrayReferences(img);
  EXPECT_FALSE(e.GrayReferences()[50].HoldsReference());
  const engine::GrayReference& g = e.GrayReferences()[60];
  EXPECT_EQ(g.red, 60);
  EXPECT_EQ(g.blue, 60);
}

// The search skips pixels whose channels differ by more than 7 % of their sum without
// dividing: no colour at all that it skips could have been a reference, and on an image
// of near-neutral colours the table is the one the plain rules give.
TEST(GrayReferences, SkippedColoursCouldNeverBeReferences) {
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const int s = r + g + b;
        if (100 * (std::max({r, g, b}) - std::min({r, g, b})) > 7 * s) {
          ASSERT_FALSE(reference::GrayDistance(b, g, r) < 0.001) << r << " " << g << " " << b;
        }
      }
    }
  }
  CImage img = Solid(4 * 160, 4 * 160, {0, 0, 0});
  std::mt19937 rng(5);
  GrayReference expected[256];
  for (int y = 0; y < img.GetHeight(); y += 4) {
    for (int x = 0; x < img.GetWidth(); x += 4) {
      const int base = static_cast<int>(rng() % 256);
      auto near = [&] { return std::clamp(base + static_cast<int>(rng() % 25) - 12, 0, 255); };
      const int b = near(), g = near(), r = near();
      Put(img, x, y, {b, g, r});
      const float d = reference::GrayDistance(b, g, r);
      if (d < 0.001) {
        GrayReference& entry = expected[static_cast<int>(static_cast<float>((r + g + b) * 0.3333) + 0.5)];
        if (entry.distance > d) entry = GrayReference{d, r, g, b};
      }
    }
  }
  CEngine e;
  ASSERT_TRUE(e.FindGrayReferences(img));
  int held = 0;
  for (int i = 0; i < 256; ++i) {
    const GrayReference& got = e.GrayReferences()[i];
    EXPECT_EQ(got.distance, expected[i].distance) << i;
    EXPECT_EQ(got.red, expected[i].red) << i;
    EXPECT_EQ(got.green, expected[i].green) << i;
    EXPECT_EQ(got.blue, expected[i].blue) << i;
    held += got.HoldsReference();
  }
  EXPECT_GT(held, 200);
}

TEST(GrayReferences, ScoreBoundaryBetween37And38Bins) {
  for (int bins : {37, 38}) {
    CImage img = Solid(4 * bins, 1, {0, 0, 255});
    for (int i = 0; i < bins; ++i) Put(img, 4 * i, 0, {40 + i, 40 + i, 40 + i});
    CEngine e;
    e.FindGrayReferences(img);
    EXPECT_EQ(e.GrayReferenceScore() < 0.2, bins == 37) << bins;
  }
}

TEST(WhiteBalance, NoReferencesLeavesTheLevels) {
  CEngine e;
  e.FindGrayReferences(Solid(8, 8, {0, 0, 200}));
  int32_t mid[3] = {7, 10, 13};
  const int32_t ten[3] = {10, 10, 10};
  ASSERT_TRUE(e.SolveWhiteBalance(mid, ten, ten, 0.325f, 0.335f, 0.335f));
  EXPECT_EQ(mid[0], 7);
  EXPECT_EQ(mid[1], 10);
  EXPECT_EQ(mid[2], 13);
  const engine::ReferenceShares m = engine::MeasureReferences(e.GrayReferences());
  EXPECT_EQ(m.count, 0);
  EXPECT_EQ(m.red, 0.3333f);
}

TEST(WhiteBalance, KeepsOnlyStrictImprovementsAndRestoresTheTable) {
  // Each iteration moves all three levels by one, so the search may or may not find a
  // better point; whatever it returns is never worse than the start, and it is the start
  // exactly when nothing was better.
  for (Bgr gray : {Bgr{132, 128, 126}, Bgr{124, 128, 134}, Bgr{100, 104, 98}, Bgr{150, 150, 150}}) {
    CEngine e;
    e.FindGrayReferences(Solid(8, 8, gray));
    const int bin = static_cast<int>(static_cast<float>((gray.b + gray.g + gray.r) * 0.3333) + 0.5);
    const engine::GrayReference before = e.GrayReferences()[bin];
    ASSERT_TRUE(before.HoldsReference());
    auto distance = [&](const int32_t mid[3]) {
      engine::BalanceLevels levels;
      for (int c = 0; c < 3; ++c) levels.midtone[c] = mid[c];
      int r = before.red, g = before.green, b = before.blue;
      engine::ApplyBalanceCurves(levels, r, g, b);
      const float s = static_cast<float>(r + g + b);
      return std::fabs(r / s - 0.325f) + std::fabs(g / s - 0.335f) + std::fabs(b / s - 0.335f);
    };
    int32_t mid[3] = {10, 10, 10};
    const int32_t ten[3] = {10, 10, 10};
    ASSERT_TRUE(e.SolveWhiteBalance(mid, ten, ten, 0.325f, 0.335f, 0.335f));
    const bool moved = !(mid[0] == 10 && mid[1] == 10 && mid[2] == 10);
    if (moved) {
      EXPECT_LT(distance(mid), distance(ten));
    }
    const engine::GrayReference after = e.GrayReferences()[bin];
    EXPECT_EQ(after.red, before.red);
    EXPECT_EQ(after.green, before.green);
    EXPECT_EQ(after.blue, before.blue);
  }
  // Out-of-range fixed levels are refused.
  CEngine e;
  int32_t mid[3] = {10, 10, 10};
  const int32_t ten[3] = {10, 10, 10}, bad[3] = {10, 21, 10};
  EXPECT_FALSE(e.SolveWhiteBalance(mid, bad, ten, 0.3f, 0.3f, 0.3f));
}

TEST(Engine, IndependentEnginesKeepTheirOwnMeasurements) {
  CEngine a, b;
  a.ComputeChannelHistograms(Solid(2, 2, {10, 10, 10}));
  b.ComputeChannelHistograms(Solid(2, 2, {20, 20, 20}));
  EXPECT_EQ(a.Histograms().blue[10], 4);
  EXPECT_EQ(a.Histograms().blue[20], 0);
}

}  // namespace
