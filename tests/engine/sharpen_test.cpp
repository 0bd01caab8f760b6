// Mask filters and SharpenSoften.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/sharpen.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

// Radius 2 uses a 3 × 3 mask, so only the pixel and its eight neighbours see the white value.
TEST(SharpenSoften, SingleWhitePixelRadius2) {
  // Blurred value of the pixel and its eight neighbours: 255 / 9 = 28.
  struct Case {
    float amount;
    int centre, neighbour;
  } cases[] = {
      {1.3f, 255, 0},  // 255 x 1.3 - 28 x 0.3 = 323.1 -> 255; 0 - 8.4 -> 0
      {0.7f, 186, 8},  // 255 x 0.7 + 28 x 0.3 = 186.9; 28 x 0.3 = 8.4
  };
  for (const Case& c : cases) {
    CImage img = Solid(10, 10, {0, 0, 0});
    Put(img, 4, 4, {255, 255, 255});
    CImage copy = img;
    // The two-image form needs a second image with the same contents as the first.
    ASSERT_TRUE(engine::SharpenSoften(img, copy, c.amount, 2));
    EXPECT_EQ(At(img, 4, 4).g, c.centre);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) {
          EXPECT_EQ(At(img, 4 + dx, 4 + dy).r, c.neighbour) << dx << "," << dy;
        }
    // The 3 × 3 window around (7, 7) holds no white pixel, so the blur there is 0 for both
    // amounts.
    EXPECT_EQ(At(img, 7, 7).b, 0);
  }
}

// With amount 1 the blur weight 1 - amount is exactly 0, so every radius, including 6 with no
// mask, must return the source.
TEST(SharpenSoften, AmountOneLeavesEveryPixel) {
  const CImage src = Random(12, 9, 3);
  for (int radius = 0; radius <= 6; ++radius) {
    CImage img = src, copy = src;
    ASSERT_TRUE(engine::SharpenSoften(img, copy, 1.0f, radius));
    EXPECT_TRUE(SamePixels(img, src)) << radius;
  }
}

TEST(SharpenSoften, WithoutAMaskTheMixCanStillDropAByte) {
  // No blur (radius 0): 29 x 1.3 + 29 x (1 - 1.3) in float is 28.999998, so 28.
  CImage img = Solid(3, 3, {29, 100, 0}), copy = img;
  ASSERT_TRUE(engine::SharpenSoften(img, copy, 1.3f, 0));
  EXPECT_EQ(At(img, 1, 1).b, 28);
}

// Per width and radius, the first and last filtered columns are half and width - half - 3, with
// half 1 for radii 1 and 2 and half 2 for radii 3 and 5. Example: width 6 at radius 5 gives 2 to
// 1, so nothing is filtered, and width 7 gives column 2 only.
TEST(MaskFilters, FilteredColumnsAndNarrowImages) {
  struct Case {
    int width, radius, first, last;  // last < first: nothing filtered
  } cases[] = {{100, 1, 1, 96}, {100, 2, 1, 96}, {100, 3, 2, 95}, {100, 5, 2, 95}, {4, 2, 1, 0}, {5, 2, 1, 1},
               {6, 5, 2, 1},    {7, 5, 2, 2}};
  for (const Case& c : cases) {
    // Alternating columns 0 / 255: every filtered byte changes, the rest stays.
    CImage img = Solid(c.width, 7, {0, 0, 0});
    // Row 3 lies inside the filtered rows for both mask sizes, while rows 0 and 6 are within half
    // of an edge and must stay unchanged.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < c.width; x += 2) Put(img, x, y, {255, 255, 255});
    const CImage src = img;
    int n = 0, d = 0;
    const int* mask = engine::MaskForRadius(c.radius, &n, &d);
    // n decides the filter: 3 selects the 3 × 3 form, anything else the 5 × 5.
    ASSERT_TRUE(n == 3 ? engine::MaskFilter3x3(mask, img, d) : engine::MaskFilter5x5(mask, img, d));
    for (int x = 0; x < c.width; ++x) {
      const bool filtered = x >= c.first && x <= c.last;
      EXPECT_EQ(At(img, x, 3) != At(src, x, 3), filtered) << c.width << " r" << c.radius << " x" << x;
      EXPECT_EQ(At(img, x, 0), At(src, x, 0));
      EXPECT_EQ(At(img, x, 6), At(src, x, 6));
    }
  }
}

TEST(MaskFilters, RejectAZeroDivisorAndSurviveShortImages) {
  CImage img = Random(9, 1, 2);
  const CImage src = img;
  int n = 0, d = 0;
  const int* mask = engine::MaskForRadius(5, &n, &d);
  // A zero divisor is refused, and the image is compared with src after both calls.
  EXPECT_FALSE(engine::MaskFilter5x5(mask, img, 0));
  EXPECT_TRUE(engine::MaskFilter5x5(mask, img, d));  // one row: nothing to filter
  EXPECT_TRUE(SamePixels(img, src));
  // Radius 6 has no mask at all.
  EXPECT_EQ(engine::MaskForRadius(6, &n, &d), nullptr);
}

// Forty seeds give widths 1 to 13, heights 1 to 11, a larger PhotoLike image for every third seed,
// radii 0 to 6 and amounts 0.0 to 2.0 in tenths. Both forms must match the reference, and the
// in-place histograms must equal a fresh count of the result.
TEST(SharpenSoften, BothFormsMatchTheLiteralRules) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const int w = 1 + seed % 13, h = 1 + (seed * 7) % 11;
    const CImage src = seed % 3 ? Random(w, h, seed) : PhotoLike(w + 20, h + 10, seed);
    const int radius = static_cast<int>(seed % 7);
    const float amount = static_cast<float>((seed * 3) % 21 / 10.0);
    CImage slow = src;
    reference::SharpenSoften(slow, amount, radius);
    CImage twoImage = src, copy = src;
    ASSERT_TRUE(engine::SharpenSoften(twoImage, copy, amount, radius));
    ASSERT_TRUE(SamePixels(twoImage, slow)) << seed;
    CImage inPlace = src;
    engine::ChannelHistograms counts{};
    ASSERT_TRUE(engine::SharpenSoftenInPlace(inPlace, amount, radius, &counts));
    ASSERT_TRUE(SamePixels(inPlace, slow)) << seed;
    engine::CEngine e;
    e.ComputeChannelHistograms(slow);
    // Compares the raw bytes of the two histogram structs, every bin of every channel.
    ASSERT_EQ(std::memcmp(&counts, &e.Histograms(), sizeof counts), 0) << seed;
  }
}

}  // namespace
