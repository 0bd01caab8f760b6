// Quarter and half turns, resampling, the thumbnail operation and flattening alpha,
// checked on tiny images whose pixels name their own coordinates.
#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::MakePattern;
using kittest::Rgb;
using kittest::SamePixels;

// Pixel (x, y) holds blue = x, green = y, red = 7; alpha = 10 * x + y (its low byte).
CImage Labelled(int width, int height) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  EXPECT_TRUE(image.AlphaCreate());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7;
      image.AlphaRow(y)[x] = static_cast<uint8_t>(10 * x + y);
    }
  }
  return image;
}

using Coord = std::pair<int, int>;

// Checks that each destination pixel came from the listed source pixel, colour and alpha.
void ExpectSources(const CImage& image, const std::vector<std::vector<Coord>>& rows) {
  ASSERT_EQ(image.GetHeight(), static_cast<int>(rows.size()));
  for (int y = 0; y < image.GetHeight(); ++y) {
    ASSERT_EQ(image.GetWidth(), static_cast<int>(rows[y].size()));
    for (int x = 0; x < image.GetWidth(); ++x) {
      const auto [sx, sy] = rows[y][x];
      const uint8_t* p = image.Row(y) + 3 * x;
      EXPECT_EQ(p[0], sx) << "at " << x << "," << y;
      EXPECT_EQ(p[1], sy) << "at " << x << "," << y;
      EXPECT_EQ(p[2], 7);
      EXPECT_EQ(image.AlphaRow(y)[x], static_cast<uint8_t>(10 * sx + sy)) << "alpha at " << x << "," << y;
    }
  }
}

TEST(Rotate, RightIsClockwise) {
  CImage image = Labelled(3, 2);
  ASSERT_TRUE(image.RotateRight());
  // The source's bottom-left pixel comes to the top-left.
  ExpectSources(image, {{{0, 1}, {0, 0}}, {{1, 1}, {1, 0}}, {{2, 1}, {2, 0}}});
}

TEST(Rotate, LeftIsCounterClockwise) {
  CImage image = Labelled(3, 2);
  ASSERT_TRUE(image.RotateLeft());
  ExpectSources(image, {{{2, 0}, {2, 1}}, {{1, 0}, {1, 1}}, {{0, 0}, {0, 1}}});
}

TEST(Rotate, HalfTurn) {
  CImage image = Labelled(3, 2);
  ASSERT_TRUE(image.Rotate180());
  ExpectSources(image, {{{2, 1}, {1, 1}, {0, 1}}, {{2, 0}, {1, 0}, {0, 0}}});
}

TEST(Rotate, TurnsThatCancelGiveTheOriginal) {
  const CImage original = MakePattern(7, 4, true);
  CImage image = original;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(image.RotateRight());
  EXPECT_TRUE(SamePixels(original, image)) << "four right turns";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(image.RotateLeft());
  EXPECT_TRUE(SamePixels(original, image)) << "four left turns";
  ASSERT_TRUE(image.Rotate180());
  ASSERT_TRUE(image.Rotate180());
  EXPECT_TRUE(SamePixels(original, image)) << "two half turns";
  ASSERT_TRUE(image.RotateLeft());
  ASSERT_TRUE(image.RotateRight());
  EXPECT_TRUE(SamePixels(original, image)) << "left then right";
  ASSERT_TRUE(image.RotateRight());
  ASSERT_TRUE(image.RotateRight());
  CImage half = original;
  ASSERT_TRUE(half.Rotate180());
  EXPECT_TRUE(SamePixels(half, image)) << "two right turns are a half turn";
}

// The EXIF orientations on images larger than the blocks the turns are walked in, with
// sides that end inside a block: every pixel, colour and alpha, comes from where the
// orientation's definition says. Pixel (x, y) holds blue, green = the low bytes of x and
// y, red and alpha = their high bytes.
TEST(Rotate, EveryOrientationOnImagesSpanningSeveralBlocks) {
  using Source = Coord (*)(int x, int y, int w, int h);
  const Source sources[9] = {
      nullptr,
      [](int x, int y, int, int) { return Coord{x, y}; },                      // 1: as stored
      [](int x, int y, int w, int) { return Coord{w - 1 - x, y}; },            // 2: mirrored
      [](int x, int y, int w, int h) { return Coord{w - 1 - x, h - 1 - y}; },  // 3: half turn
      [](int x, int y, int, int h) { return Coord{x, h - 1 - y}; },            // 4: upside down mirrored
      [](int x, int y, int, int) { return Coord{y, x}; },                      // 5: transposed
      [](int x, int y, int, int h) { return Coord{y, h - 1 - x}; },            // 6: turned right
      [](int x, int y, int w, int h) { return Coord{w - 1 - y, h - 1 - x}; },  // 7: transversed
      [](int x, int y, int w, int) { return Coord{w - 1 - y, x}; },            // 8: turned left
  };
  const std::pair<int, int> sizes[] = {{70, 45}, {1, 130}, {130, 1}, {64, 64}, {1100, 9}, {17, 1030}, {600, 200}};
  for (const auto& [w, h] : sizes) {
    CImage source;
    ASSERT_TRUE(source.Create(w, h));
    ASSERT_TRUE(source.AlphaCreate());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = source.Row(y) + 3 * x;
        p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x >> 8);
        source.AlphaRow(y)[x] = static_cast<uint8_t>(y >> 8);
      }
    }
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(::testing::Message() << w << " x " << h << ", orientation " << orientation);
      CImage image = source;
      ASSERT_TRUE(image.ApplyOrientation(orientation));
      const bool turned = orientation >= 5;
      ASSERT_EQ(image.GetWidth(), turned ? h : w);
      ASSERT_EQ(image.GetHeight(), turned ? w : h);
      int wrong = 0;
      for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
          const auto [sx, sy] = sources[orientation](x, y, w, h);
          const uint8_t* p = image.Row(y) + 3 * x;
          const uint8_t* q = source.Row(sy) + 3 * sx;
          if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || image.AlphaRow(y)[x] != source.AlphaRow(sy)[sx]) {
            if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " is not source " << sx << "," << sy;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(Rotate, KeepsResolutionAndBitDepth) {
  CImage image;
  ASSERT_TRUE(image.Create(5, 3, 8));
  image.SetXDpi(300);
  image.SetYDpi(72);
  ASSERT_TRUE(image.RotateRight());
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.GetXDpi(), 300);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetHeight(), 5);
}

TEST(Resample, NearestDuplicatesAndDecimates) {
  CImage image = Labelled(2, 2);
  ASSERT_TRUE(image.ResampleNearest(4, 4));
  ExpectSources(image, {{{0, 0}, {0, 0}, {1, 0}, {1, 0}},
                        {{0, 0}, {0, 0}, {1, 0}, {1, 0}},
                        {{0, 1}, {0, 1}, {1, 1}, {1, 1}},
                        {{0, 1}, {0, 1}, {1, 1}, {1, 1}}});
  CImage big = Labelled(4, 4);
  ASSERT_TRUE(big.ResampleNearest(2, 2));
  ExpectSources(big, {{{0, 0}, {2, 0}}, {{0, 2}, {2, 2}}});
  EXPECT_FALSE(big.ResampleNearest(0, 2));
}

TEST(Resample, AreaAveragesBlocksWithRounding) {
  CImage image;
  ASSERT_TRUE(image.Create(4, 2));
  // Left 2 x 2 block blue values 10, 20, 30, 41 (mean 25.25); right block 1, 2, 2, 2 (mean 1.75).
  const uint8_t blue[2][4] = {{10, 20, 1, 2}, {30, 41, 2, 2}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) image.Row(y)[3 * x] = blue[y][x];
  }
  ASSERT_TRUE(image.ResampleArea(2, 1));
  ASSERT_EQ(image.GetWidth(), 2);
  ASSERT_EQ(image.GetHeight(), 1);
  EXPECT_EQ(image.Row(0)[0], 25);
  EXPECT_EQ(image.Row(0)[3], 2);
  // Uneven split: 3 columns into 2 takes column 0, then the mean of columns 1 and 2.
  CImage row;
  ASSERT_TRUE(row.Create(3, 1));
  row.Row(0)[0] = 9, row.Row(0)[3] = 100, row.Row(0)[6] = 201;
  ASSERT_TRUE(row.ResampleArea(2, 1));
  EXPECT_EQ(row.Row(0)[0], 9);
  EXPECT_EQ(row.Row(0)[3], 151);
}

// 4200 x 4200 white pixels in one block sum past 2^32.
TEST(Resample, AreaAveragesBlocksLargerThan32BitSums) {
  CImage image;
  ASSERT_TRUE(image.Create(4200, 4200));
  std::memset(image.Bits(), 255, image.Stride() * image.GetHeight());
  ASSERT_TRUE(image.ResampleArea(1, 1));
  EXPECT_EQ(Rgb(image, 0, 0), 0xFFFFFFu);
}

struct ThumbCase {
  int width, height;       // source
  int left, top, w, h;     // where the picture lands in the 10 x 10 box
};

TEST(Thumbnail, FitsInsideBoxKeepingAspectCentredOnGrey) {
  const ThumbCase cases[] = {
      {20, 10, 0, 2, 10, 5},   // wide: full width, centred vertically
      {10, 20, 2, 0, 5, 10},   // tall: full height, centred horizontally
      {40, 40, 0, 0, 10, 10},  // square fills the box
      {3, 3, 0, 0, 10, 10},    // small pictures are enlarged to fit
  };
  for (const ThumbCase& c : cases) {
    CImage image;
    ASSERT_TRUE(image.Create(c.width, c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) image.Row(y)[3 * x + 2] = 255;  // pure red
    }
    ASSERT_TRUE(image.AlphaCreate());
    ASSERT_TRUE(image.Thumbnail(10, 10));
    ASSERT_EQ(image.GetWidth(), 10);
    ASSERT_EQ(image.GetHeight(), 10);
    EXPECT_FALSE(image.HasAlpha());
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h;
        EXPECT_EQ(Rgb(image, x, y), inside ? 0xFF0000u : 0xC8C8C8u)
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
    }
  }
}

TEST(FlattenAlpha, BlendsOntoWhiteAndDropsThePlane) {
  CImage image;
  ASSERT_TRUE(image.Create(3, 1));
  ASSERT_TRUE(image.AlphaCreate());
  const uint8_t alpha[3] = {0, 128, 255};
  for (int x = 0; x < 3; ++x) {
    uint8_t* p = image.Row(0) + 3 * x;
    p[0] = 0, p[1] = 50, p[2] = 100;  // blue, green, red
    image.AlphaRow(0)[x] = alpha[x];
  }
  image.FlattenAlphaOnWhite();
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(Rgb(image, 0, 0), 0xFFFFFFu);                    // transparent: white
  EXPECT_EQ(Rgb(image, 1, 0), (177u << 16) | (152u << 8) | 127u);  // half: (v * 128 + 255 * 127) / 255 rounded
  EXPECT_EQ(Rgb(image, 2, 0), (100u << 16) | (50u << 8) | 0u);     // opaque: unchanged
}

}  // namespace
}  // namespace imagekit
