// The fused row kernels against the plain passes they replace: the blur's one-pass
// horizontal sum and division against the literal mask filter (chunk borders, bytes at 0
// and 255, one-pixel-wide and odd sizes), and the stretch-and-correct row against the
// stretch pass followed by the correction row. The wide row kernels against their plain
// forms: the vector mix against the plain loop (NaN, infinite and negative amounts, row
// tails), the split histogram count and the composed correction table against one
// look-up at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/color_correction.h"
#include "engine/engine.h"
#include "engine/mask_kernel_pvt.h"
#include "engine/sharpen.h"
#include "engine/stretch_table.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

// Four pixel patterns for the row kernels, in the order that the `static_cast<Fill>(round % 4)`
// casts below rely on: all bytes 0, all bytes 255, a black and white checker, and random bytes
// from a seed.
enum class Fill { Zero, Full, Checker, Random };

// Only Random uses the seed. Zero and Full are solid images. Checker starts from black and sets
// every byte of pixel x on row y to 255 when x + y is odd, so the three channels of a pixel always
// agree.
CImage Filled(int w, int h, Fill fill, uint32_t seed) {
  if (fill == Fill::Random) return Random(w, h, seed);
  CImage img = Solid(w, h, fill == Fill::Full ? Bgr{255, 255, 255} : Bgr{0, 0, 0});
  if (fill == Fill::Checker)
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * 3; ++i) img.Row(y)[i] = ((i / 3 + y) % 2) ? 255 : 0;
  return img;
}

// Draws the nine levels in the order highlight, midtone, shadow for each channel, each in 0 to 20.
// The same generator state therefore always gives the same levels.
engine::BalanceLevels RandomLevels(std::mt19937& rng) {
  engine::BalanceLevels levels;
  for (int c = 0; c < 3; ++c) {
    levels.highlight[c] = static_cast<int>(rng() % 21);
    levels.midtone[c] = static_cast<int>(rng() % 21);
    levels.shadow[c] = static_cast<int>(rng() % 21);
  }
  return levels;
}

// Widths on both sides of the filter's 512-pixel chunk and of its narrow-image limits.
TEST(FusedRows, MaskFiltersMatchTheLiteralRulesAtChunkBordersAndExtremes) {
  const int widths[] = {1, 2, 4, 5, 6, 7, 9, 511, 512, 513, 514, 515, 517, 1027, 1030};
  const int heights[] = {1, 3, 5, 6};
  uint32_t seed = 1;
  // MaskForRadius returns the mask and reports its side n and its divisor through the
  // out-parameters. The call below picks the 3x3 or the 5x5 filter from n, so every radius is
  // checked against whichever kernel it uses.
  for (int radius = 1; radius <= 5; ++radius) {
    int n = 0, divisor = 0;
    const int* mask = engine::MaskForRadius(radius, &n, &divisor);
    ASSERT_NE(mask, nullptr);
    for (int w : widths) {
      for (int h : heights) {
        for (Fill fill : {Fill::Zero, Fill::Full, Fill::Checker, Fill::Random}) {
          // Pre-incrementing gives every image its own seed, so the Random fills differ from case
          // to case.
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
  // Rounds with round % 3 == 0 use identity stretch tables, and the others use random bytes.
  // Rounds 1, 6, 11 and so on then overwrite them with the tables of a real stretch. The last
  // argument of BuildStretchTables alternates with the round's parity.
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
      // Copies sizeof stretch, three tables of 256 bytes, so StretchTables must lay out blue,
      // green and red tables in this shape.
      std::memcpy(stretch, e.StretchTables(), sizeof stretch);
    }
    const engine::BalanceLevels levels = RandomLevels(rng);
    // Each factor is one of 0.0, 0.1, ..., 2.0.
    const float f1 = static_cast<float>(rng() % 21) / 10.0f;
    const float f2 = static_cast<float>(rng() % 21) / 10.0f;
    const float f3 = static_cast<float>(rng() % 21) / 10.0f;
    auto tables = std::make_unique<engine::ColorCorrectionTables>();
    engine::BuildColorCorrectionTables(levels, f1, f2, f3, *tables);

    // The first four rounds use width 1, one per fill, and the rest use widths from 1 to 97.
    const int w = round < 4 ? 1 : 1 + static_cast<int>(rng() % 97);
    const Fill fill = static_cast<Fill>(round % 4);
    const CImage src = Filled(w, 3, fill, rng());
    CImage twoPasses = src;
    // The reference path maps the whole image through the stretch tables and then corrects each
    // row in place. The fused call must give the same bytes in a single pass per row.
    ASSERT_TRUE(engine::MapImage(twoPasses, stretch));
    for (int y = 0; y < twoPasses.GetHeight(); ++y)
      engine::CorrectRow(*tables, twoPasses.Row(y), twoPasses.Row(y), w);
    CImage fused = src;
    for (int y = 0; y < fused.GetHeight(); ++y)
      engine::StretchCorrectRow(stretch, *tables, fused.Row(y), fused.Row(y), w);
    ASSERT_TRUE(SamePixels(fused, twoPasses)) << "round " << round;
  }
}

TEST(FusedRows, MixRowEqualsThePlainLoop) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The amounts include zero, negative, huge, infinite and NaN values. k is derived once here and
  // handed to both kernels, so a NaN amount also gives a NaN k, and an infinite amount gives an
  // infinite k of the other sign.
  const float amounts[] = {1.0f, 0.0f, 1.5f, 2.0f, 0.3f, -0.7f, 12.5f, -3.0f, 1e30f, -1e30f, inf, -inf, nan, 1.0f / 3.0f};
  // Lengths are in bytes, not pixels. They sit on both sides of multiples of 16, and 3 x 6000 + 1
  // ends part-way through a pixel.
  const int lengths[] = {0, 1, 15, 16, 17, 31, 33, 48, 3 * 127, 3 * 6000 + 1};
  std::mt19937 rng(4242);
  for (float amount : amounts) {
    const float k = 1 - amount;
    for (int bytes : lengths) {
      std::vector<uint8_t> orig(bytes), blur(bytes);
      for (int t = 0; t < bytes; ++t) {
        // Runs of the extremes among random bytes.
        orig[t] = t % 7 == 0 ? 255 : t % 11 == 0 ? 0 : static_cast<uint8_t>(rng());
        blur[t] = t % 5 == 0 ? 0 : t % 13 == 0 ? 255 : static_cast<uint8_t>(rng());
      }
      // Both outputs get one extra byte set to 0xA5. Comparing the whole vectors checks that
      // neither kernel writes past `bytes`.
      std::vector<uint8_t> expected(bytes + 1, 0xA5), got(bytes + 1, 0xA5);
      engine::MixRowPlain(orig.data(), blur.data(), expected.data(), bytes, amount, k);
      engine::MixRow(orig.data(), blur.data(), got.data(), bytes, amount, k);
      ASSERT_EQ(got, expected) << "amount " << amount << " bytes " << bytes;  // the byte past the row untouched
      // Output aliases the first input. Only the first `bytes` entries of expected are compared,
      // since inPlace has no guard byte.
      std::vector<uint8_t> inPlace = orig;
      engine::MixRow(inPlace.data(), blur.data(), inPlace.data(), bytes, amount, k);
      ASSERT_TRUE(std::equal(inPlace.begin(), inPlace.end(), expected.begin()))
          << "in place, amount " << amount << " bytes " << bytes;
    }
  }
}

TEST(FusedRows, CountRowCountsEveryPixelOnce) {
  std::mt19937 rng(99);
  // With runs set, blue is always 7 and green and red are always 200. Every pixel then lands in
  // the same bin, which tests repeated increments of one counter.
  for (int width : {1, 2, 3, 8, 9, 1001}) {
    for (bool runs : {false, true}) {
      std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = runs ? static_cast<uint8_t>(i % 3 == 0 ? 7 : 200) : static_cast<uint8_t>(rng());
      engine::ChannelHistograms got{};
      // Seeding one green bin with 3 checks that CountRow adds to the histograms instead of
      // clearing them first.
      got.green[5] = 3;  // counts add to what the histograms hold
      engine::CountRow(row.data(), width, got);
      engine::ChannelHistograms expected{};
      expected.green[5] = 3;
      for (int x = 0; x < width; ++x) {
        ++expected.blue[row[3 * x]];
        ++expected.green[row[3 * x + 1]];
        ++expected.red[row[3 * x + 2]];
      }
      // A single memcmp over the struct compares all three channel histograms, including the
      // seeded bin.
      ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "width " << width << (runs ? " runs" : " random");
    }
  }
}

TEST(FusedRows, ComposedCorrectionEqualsTheTwoLookUps) {
  std::mt19937 rng(31337);
  for (int round = 0; round < 12; ++round) {
    const engine::BalanceLevels levels = RandomLevels(rng);
    auto tables = std::make_unique<engine::ColorCorrectionTables>();
    engine::BuildColorCorrectionTables(levels, static_cast<float>(rng() % 21) / 10.0f,
                                       static_cast<float>(rng() % 21) / 10.0f,
                                       static_cast<float>(rng() % 21) / 10.0f, *tables);
    const CImage src = Filled(257, 2, static_cast<Fill>(round % 4), rng());
    CImage got = src;
    for (int y = 0; y < got.GetHeight(); ++y) engine::CorrectRow(*tables, got.Row(y), got.Row(y), got.GetWidth());
    CImage expected = src;
    for (int y = 0; y < expected.GetHeight(); ++y) {
      uint8_t* p = expected.Row(y);
      for (int x = 0; x < expected.GetWidth(); ++x, p += 3) {
        // This is the composition CorrectRow must match. The sat row is chosen by the pixel's sum
        // b + g + r, from 0 to 765, and applied to each channel. Then each channel goes through
        // its own out table: 0 for blue, 1 for green, 2 for red.
        const uint8_t* sat = tables->sat[p[0] + p[1] + p[2]];
        const uint8_t b = sat[p[0]], g = sat[p[1]], r = sat[p[2]];
        p[0] = tables->out[0][b];
        p[1] = tables->out[1][g];
        p[2] = tables->out[2][r];
      }
    }
    ASSERT_TRUE(SamePixels(got, expected)) << "round " << round;
  }
}

// The 64-pixel blocks (where the processor has them) against the plain loop: rows of
// every length around the block size, saturations that push values past both ends, and
// the row corrected in place and into another row.
TEST(FusedRows, WideStretchCorrectEqualsThePlainLoop) {
  std::mt19937 rng(2024);
  // Saturations of 0, below 0 and above 1 push the corrected values past both 0 and 255. A
  // saturation of exactly 1.0 also selects identity stretch tables below.
  const float saturations[] = {1.0f, 0.0f, 2.0f, 0.7f, 1.3f, -1.5f, 4.0f, 0.3333f};
  const int widths[] = {63, 64, 65, 127, 128, 129, 200, 1000};
  for (float f1 : saturations) {
    // One set of levels per saturation, shared by every width and fill of that round.
    const engine::BalanceLevels levels = RandomLevels(rng);
    auto tables = std::make_unique<engine::ColorCorrectionTables>();
    engine::BuildColorCorrectionTables(levels, f1, static_cast<float>(rng() % 21) / 10.0f,
                                       static_cast<float>(rng() % 21) / 10.0f, *tables);
    uint8_t stretch[3][256];
    for (auto& table : stretch)
      for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(f1 == 1.0f ? v : rng());
    for (int w : widths) {
      for (Fill fill : {Fill::Zero, Fill::Full, Fill::Checker, Fill::Random}) {
        const CImage src = Filled(w, 2, fill, rng());
        // expected comes from the plain kernel. got is corrected in place. into reads from src and
        // writes to a separate row. Both fast variants must match the plain result.
        CImage expected = src, got = src, into = src;
        for (int y = 0; y < 2; ++y) {
          engine::StretchCorrectRowPlain(stretch, *tables, src.Row(y), expected.Row(y), w);
          engine::StretchCorrectRow(stretch, *tables, got.Row(y), got.Row(y), w);
          engine::StretchCorrectRow(stretch, *tables, src.Row(y), into.Row(y), w);
        }
        ASSERT_TRUE(SamePixels(got, expected)) << "f1 " << f1 << " width " << w << " fill " << static_cast<int>(fill);
        ASSERT_TRUE(SamePixels(into, expected)) << "f1 " << f1 << " width " << w;
      }
    }
  }
}

}  // namespace
