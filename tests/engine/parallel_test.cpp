// The banded (two-thread) passes give the bytes and histograms of the single-threaded
// ones; a tiny size threshold sends small images through the bands.
#include <gtest/gtest.h>

#include <random>

#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine/parallel.h"
#include "engine/sharpen.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

reference::Histograms AsReference(const engine::ChannelHistograms& h) {
  reference::Histograms out;
  std::copy(h.blue, h.blue + 256, out.h[0]);
  std::copy(h.green, h.green + 256, out.h[1]);
  std::copy(h.red, h.red + 256, out.h[2]);
  return out;
}

bool SameCounts(const reference::Histograms& a, const reference::Histograms& b) {
  return std::equal(&a.h[0][0], &a.h[0][0] + 3 * 256, &b.h[0][0]);
}

TEST(Parallel, BandCountFollowsThresholdThreadsAndRows) {
  const CImage img = Solid(10, 12, {1, 2, 3});
  ParallelismGuard guard(2, 0);
  EXPECT_EQ(engine::BandCount(img, 5), 2);
  EXPECT_EQ(engine::BandCount(img, 7), 1);  // two bands of 6 rows are too short
  engine::SetParallelism(2, 121);
  EXPECT_EQ(engine::BandCount(img, 1), 1);  // below the threshold
  engine::SetParallelism(1, 0);
  EXPECT_EQ(engine::BandCount(img, 1), 1);
  engine::SetParallelism(8, 0);
  EXPECT_EQ(engine::BandCount(img, 1), engine::kMaxThreads);
  EXPECT_EQ(engine::BandStart(12, 2, 0), 0);
  EXPECT_EQ(engine::BandStart(12, 2, 1), 6);
  EXPECT_EQ(engine::BandStart(12, 2, 2), 12);
}

// Every radius and height around the band borders, sharpening and softening: the result
// and the counted histograms equal the literal rules.
TEST(Parallel, SharpenInPlaceBandsMatchTheLiteralRules) {
  std::mt19937 rng(5150);
  for (int threads : {1, 2}) {
    ParallelismGuard guard(threads, 0);
    for (int radius = 0; radius <= 6; ++radius) {
      for (int h = 1; h <= 23; ++h) {
        const int w = 1 + static_cast<int>(rng() % 17);
        const CImage src = h % 2 ? Random(w, h, rng()) : PhotoLike(w, h, rng());
        const float amount = (h % 3 == 0) ? 0.4f : 1.7f;
        CImage expected = src;
        reference::SharpenSoften(expected, amount, radius);
        CImage img = src;
        engine::ChannelHistograms counts{};
        ASSERT_TRUE(engine::SharpenSoftenInPlace(img, amount, radius, &counts));
        ASSERT_TRUE(SamePixels(img, expected)) << threads << " r" << radius << " " << w << "x" << h;
        EXPECT_TRUE(SameCounts(AsReference(counts), reference::Count(expected)))
            << threads << " r" << radius << " " << w << "x" << h;
      }
    }
  }
}

// Under the bands, each allocation failing in turn: at most one report, and where a band
// buffer failed silently the pass ran single-threaded with the same result.
// The channel count of every height around the band border, on one thread and two:
// the histograms of the literal count.
TEST(Parallel, ChannelCountBandsMatchTheLiteralCount) {
  std::mt19937 rng(2718);
  for (int threads : {1, 2}) {
    ParallelismGuard guard(threads, 0);
    for (int h = 1; h <= 23; ++h) {
      const int w = 1 + static_cast<int>(rng() % 17);
      const CImage img = h % 2 ? Random(w, h, rng()) : PhotoLike(w, h, rng());
      const reference::Histograms expected = reference::Count(img);
      engine::CEngine e;
      ASSERT_TRUE(e.CountChannels(img));
      EXPECT_TRUE(SameCounts(AsReference(e.Histograms()), expected)) << threads << " threads, " << w << " x " << h;
    }
  }
}

TEST(Parallel, FailedBandBufferFallsBackToOneThread) {
  ParallelismGuard guard(2, 0);
  const CImage src = PhotoLike(14, 16, 21);
  engine::AutoImagePlan plan;
  plan.runAutoContrast = true;
  plan.sharpen = 14;
  plan.radius = 5;
  plan.saturation = 13;
  CImage expected = src;
  reference::ApplyAutoImage(expected, engine::AutoImageSettings{}, plan);
  engine::CEngine e;
  CImage probe = src;
  const int count = CountAllocations([&] { engine::ApplyAutoImage(e, probe, engine::AutoImageSettings{}, plan); });
  ASSERT_TRUE(SamePixels(probe, expected));
  int silent = 0;
  for (int nth = 1; nth <= count; ++nth) {
    CImage img = src;
    MessageRecorder messages;
    engine::FailAllocation(nth);
    engine::Failures failures;
    EXPECT_TRUE(engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan, &failures));
    engine::FailAllocation(0);
    ShowFailures(failures);
    ASSERT_LE(messages.entries.size(), 1u) << nth;
    if (messages.entries.empty()) {
      ++silent;
      EXPECT_TRUE(SamePixels(img, expected)) << nth;
    }
  }
  EXPECT_GT(silent, 0);  // the band buffers were counted and failed
}

}  // namespace
