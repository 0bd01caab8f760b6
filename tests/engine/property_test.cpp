// Random small images and random plans: no crash, no write outside the image (the
// sanitizer build checks), the fast engine equal to the literal rules, and a neutral
// plan changing the image only through the contrast or levels stage.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine/redeye.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

// Draws each field with pick(lo, hi), which takes rng() modulo hi - lo + 1 to land in the
// inclusive range lo to hi. With validLevels the nine balance levels stay within 0 to 20;
// otherwise each can fall up to three past either end, so out-of-range levels reach the engine.
engine::AutoImagePlan RandomPlan(std::mt19937& rng, bool validLevels) {
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  engine::AutoImagePlan p;
  for (int c = 0; c < 3; ++c) {
    p.balance.highlight[c] = validLevels ? pick(0, 20) : pick(-3, 23);
    p.balance.midtone[c] = validLevels ? pick(0, 20) : pick(-3, 23);
    p.balance.shadow[c] = validLevels ? pick(0, 20) : pick(-3, 23);
  }
  p.saturation = pick(0, 20);
  p.brightness = pick(0, 20);
  p.contrast = pick(0, 20);
  p.sharpen = pick(0, 20);
  // Radius runs from -1 to 7, one past each end of the 0 to 6 range the sharpen tests cover.
  p.radius = pick(-1, 7);
  // The four stage switches come out on with chances of one half, one third, three quarters and
  // three quarters. Every draw advances the shared generator, so reordering these lines changes
  // every later image and plan.
  p.runAutoContrast = rng() % 2;
  p.runAutoLevels = rng() % 3 == 0;
  p.runColorCorrection = rng() % 4 != 0;
  p.runSharpenSoften = rng() % 4 != 0;
  return p;
}

// With one thread and with two bands even for the smallest images; the histograms the
// engine measured must not depend on the bands either.
class RandomPlans : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlans, MatchTheLiteralRules) {
  ParallelismGuard guard(GetParam(), 0);
  // The fixed seed makes a failing round reproducible from its number alone, as long as the order
  // of draws below is kept.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(rng() % 24), h = 1 + static_cast<int>(rng() % 24);
    const CImage src = round % 2 ? Random(w, h, rng()) : PhotoLike(w, h, rng());
    engine::AutoImageSettings s;
    // Contrast weight in hundredths, from 0 to 1 inclusive.
    s.Contrast = static_cast<float>(rng() % 101) / 100.0f;
    const engine::AutoImagePlan plan = RandomPlan(rng, true);
    CImage fast = src, slow = src;
    engine::CEngine e;
    ASSERT_TRUE(engine::ApplyAutoImage(e, fast, s, plan));
    reference::ApplyAutoImage(slow, s, plan);
    ASSERT_TRUE(SamePixels(fast, slow)) << "round " << round;
    CImage single = src;
    engine::CEngine one;
    {
      // The same plan on one thread, scoped so that this guard has ended before the histograms are
      // compared.
      ParallelismGuard singleThread(1, 0);
      engine::ApplyAutoImage(one, single, s, plan);
    }
    // Sets the parameterised thread count again for the next round, whatever the inner guard left
    // in place.
    engine::SetParallelism(GetParam(), 0);
    // Compares the raw bytes of the whole struct, so every bin of all three channels must be
    // identical between the banded and the single-threaded run.
    ASSERT_EQ(std::memcmp(&one.Histograms(), &e.Histograms(), sizeof(engine::ChannelHistograms)), 0) << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RandomPlans, ::testing::Values(1, 2));

// Only survival and a valid image are checked; every return value is ignored. Sat and SharpSoft go
// from -20 to 39, Radius from -2 to 7 and Mode from -1 to 3, and both plans draw out-of-range
// levels.
TEST(Property, RandomInputsNeverCrash) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(rng() % 20), h = 1 + static_cast<int>(rng() % 20);
    CImage img = Random(w, h, rng());
    engine::AutoImageSettings s;
    s.Sat = static_cast<float>(static_cast<int>(rng() % 60) - 20);
    s.SharpSoft = static_cast<float>(static_cast<int>(rng() % 60) - 20);
    s.Radius = static_cast<float>(static_cast<int>(rng() % 10) - 2);
    s.Mode = static_cast<int>(rng() % 5) - 1;
    engine::AutoImagePlan plan = RandomPlan(rng, false);
    engine::CEngine e;
    engine::AnalyseAutoImage(e, img, s, plan);
    engine::ApplyAutoImage(e, img, s, plan);
    plan = RandomPlan(rng, false);
    engine::ApplyAutoImage(e, img, s, plan);
    // Left and top run from -5 to 24 and the right and bottom edges add 0 to 29, so the rectangle
    // can start outside the image, reach past it or have zero width or height, but right is never
    // below left.
    const int l = static_cast<int>(rng() % 30) - 5, t = static_cast<int>(rng() % 30) - 5;
    engine::RemoveRedEye(img, l, t, l + static_cast<int>(rng() % 30), t + static_cast<int>(rng() % 30));
    ASSERT_TRUE(img.IsValid());
  }
}

// The default plan leaves colour correction and sharpening at their identity settings. With auto
// contrast on (even rounds) the result must equal the reference stretch at a 1.5 % clip, with auto
// levels on (odd rounds) the reference at 0.5 %, and with both off the untouched source.
TEST(Property, NeutralPlanChangesOnlyThroughTheStretch) {
  std::mt19937 rng(7);
  for (int round = 0; round < 100; ++round) {
    const int w = 1 + static_cast<int>(rng() % 30), h = 1 + static_cast<int>(rng() % 30);
    const CImage src = Random(w, h, rng());
    engine::AutoImagePlan plan;  // all levels 10, sharpen 10, colour correction on
    plan.runAutoContrast = round % 2 == 0;
    plan.runAutoLevels = round % 2 == 1;
    engine::AutoImageSettings s;
    CImage img = src, expected = src;
    engine::CEngine e;
    engine::ApplyAutoImage(e, img, s, plan);
    if (plan.runAutoContrast) reference::AutoContrast(expected, s.Contrast, 1.5f);
    else reference::AutoLevels(expected, s.Contrast, 0.5f);
    ASSERT_TRUE(SamePixels(img, expected)) << round;
    plan.runAutoContrast = plan.runAutoLevels = false;
    img = src;
    engine::ApplyAutoImage(e, img, s, plan);
    ASSERT_TRUE(SamePixels(img, src)) << round;
  }
}

}  // namespace
