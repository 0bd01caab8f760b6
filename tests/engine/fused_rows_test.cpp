// The fused row kernels against the plain passes they replace: the blur's one-pass
// horizontal sum and division against the literal mask filter (chunk borders, bytes at 0
// and 255, one-pixel-wide and odd sizes), and the stretch-and-correct row against the
// stretch pass followed by the correction row.
#include <gtest/gtest.h>

#include <random>

#include "engine/color_correction.h"
#include "engine/sharpen.h"
#include "engine/stretch_table.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

enum class Fill { Zero, Full, Checker, Random };

CImage Filled(int w, int h, Fill fill, uint32_t seed) {
  if (fill == Fill::Random) return Random(w, h, seed);
  CImage img = Solid(w, h, fill == Fill::Full ? Bgr{255, 255, 255} : Bgr{0, 0, 0});
  if (fill == Fill::Checker)
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * 3; ++i) img.Row(y)[i] = ((i / 3 + y) % 2) ? 255 : 0;
  return img;
}

// Widths on both sides of the filter's 512-pixel chunk and of its narrow-image limits.
TEST(FusedRows, MaskFiltersMatchTheLiteralRulesAtChunkBordersAndExtremes) {
  const int widths[] = {1, 2, 4, 5, 6, 7, 9, 511, 512, 513, 514, 515, 517, 1027, 1030};
  const int heights[] = {1, 3, 5, 6};
  uint32_t seed = 1;
  for (int radius = 1; radius <= 5; ++radius) {
    int n = 0, divisor = 0;
    const int* mask = engine::MaskForRadius(radius, &n, &divisor);
    ASSERT_NE(mask, nullptr);
    for (int w : widths) {
      for (int h : heights) {
        for (Fill fill : {Fill::Zero, Fill::Full, Fill::Checker, Fill::Random}) {
          const CImage src = Filled(w, h, fill, ++seed);
          CImage expected = src;
          reference::MaskFilter(expected, mask, n, divisor);
          CImage img = src;
          ASSERT_TRUE(n == 3 ? engine::MaskFilter3x3(mask, img, divisor) : engine::MaskFilter5x5(mask, img, divisor));
          ASSERT_TRUE(SamePixels(img, expected)) << "r" << radius << " " << w << "x" << h << " fill "
                                                 << static_cast<int>(fill);
        }
      }
    }
  }
}

TEST(FusedRows, StretchAndCorrectRowEqualsTheTwoPasses) {
  std::mt19937 rng(777);
  for (int round = 0; round < 60; ++round) {
    uint8_t stretch[3][256];
    for (auto& table : stretch) {
      for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(round % 3 == 0 ? v : rng());
    }
    if (round % 5 == 1) {  // the tables of a real stretch
      const CImage probe = PhotoLike(30, 20, rng());
      engine::CEngine e;
      e.ComputeChannelHistograms(probe);
      e.BuildStretchTables(probe, 0.75f, 1.5f, round % 2 == 0);
      std::memcpy(stretch, e.StretchTables(), sizeof stretch);
    }
    engine::BalanceLevels levels;
    for (int c = 0; c < 3; ++c) {
      levels.highlight[c] = static_cast<int>(rng() % 21);
      levels.midtone[c] = static_cast<int>(rng() % 21);
      levels.shadow[c] = static_cast<int>(rng() % 21);
    }
    const float f1 = static_cast<float>(rng() % 21) / 10.0f;
    const float f2 = static_cast<float>(rng() % 21) / 10.0f;
    const float f3 = static_cast<float>(rng() % 21) / 10.0f;
    auto tables = std::make_unique<engine::ColorCorrectionTables>();
    engine::BuildColorCorrectionTables(levels, f1, f2, f3, *tables);

    const int w = round < 4 ? 1 : 1 + static_cast<int>(rng() % 97);
    const Fill fill = static_cast<Fill>(round % 4);
    const CImage src = Filled(w, 3, fill, rng());
    CImage twoPasses = src;
    ASSERT_TRUE(engine::MapImage(twoPasses, stretch));
    for (int y = 0; y < twoPasses.GetHeight(); ++y)
      engine::CorrectRow(*tables, twoPasses.Row(y), twoPasses.Row(y), w);
    CImage fused = src;
    for (int y = 0; y < fused.GetHeight(); ++y)
      engine::StretchCorrectRow(stretch, *tables, fused.Row(y), fused.Row(y), w);
    ASSERT_TRUE(SamePixels(fused, twoPasses)) << "round " << round;
  }
}

}  // namespace
