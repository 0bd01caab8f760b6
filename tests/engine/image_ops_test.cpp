/*
 * Checks the basic image operations: copy, paste, fill, nearest-neighbour resize in place and from
 * a source, crop, rectangle outline, and single-pixel access. Each test builds small images with
 * the shared helpers, checks the pixels a successful call produces, and checks that invalid
 * arguments return false. Where it matters, it also checks that the destination is left as it was.
 */
#include "engine/image_ops.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"

namespace {

using namespace enginetest;

TEST(ImageOps, CopyTakesSizeAndPixels) {
  CImage src = Random(7, 5, 1), dst = Solid(2, 2, {1, 2, 3});
  ASSERT_TRUE(engine::CopyImage(src, dst));
  EXPECT_TRUE(SamePixels(src, dst));
  CImage empty;
  // A failed copy returns false and leaves dst holding the earlier copy, as the next check
  // confirms.
  EXPECT_FALSE(engine::CopyImage(empty, dst));
  EXPECT_TRUE(SamePixels(src, dst));
}

TEST(ImageOps, PasteChecksTheFitAndCopiesRows) {
  const CImage src = Random(3, 2, 2);
  struct Case {
    int x, y;
    bool ok;
  } cases[] = {{0, 0, true}, {2, 3, true}, {3, 3, false}, {2, 4, false}, {-1, 0, false}, {0, -1, false}};
  for (const Case& c : cases) {
    CImage dst = Solid(5, 5, {9, 9, 9});
    const CImage before = dst;
    EXPECT_EQ(engine::PasteImage(dst, src, c.x, c.y), c.ok) << c.x << "," << c.y;
    if (!c.ok) {
      EXPECT_TRUE(SamePixels(dst, before));
      continue;
    }
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool inside = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 2;
        // Pixels inside the pasted rectangle come from src shifted by the origin, and every other
        // pixel keeps its 9, 9, 9.
        EXPECT_EQ(At(dst, x, y), inside ? At(src, x - c.x, y - c.y) : (Bgr{9, 9, 9}));
      }
  }
  // Pasting an image of the same size at the origin replaces every pixel.
  CImage same = Solid(3, 2, {0, 0, 0});
  ASSERT_TRUE(engine::PasteImage(same, src, 0, 0));
  EXPECT_TRUE(SamePixels(same, src));
}

TEST(ImageOps, FillSetsBlueGreenRedFromTheLowByteUp) {
  CImage img = Solid(3, 3, {0, 0, 0});
  // 0x00112233 puts its low byte 0x33 in blue, 0x22 in green and 0x11 in red. The top byte is not
  // checked.
  ASSERT_TRUE(engine::FillImage(img, 0x00112233u));
  EXPECT_EQ(At(img, 2, 2), (Bgr{0x33, 0x22, 0x11}));
  CImage empty;
  // Filling an empty image succeeds rather than failing.
  EXPECT_TRUE(engine::FillImage(empty, 0));
}

TEST(ImageOps, ResizeNearestPicksTruncatedSourcePositions) {
  CImage img = Random(4, 4, 3);
  const CImage src = img;
  ASSERT_TRUE(engine::ResizeNearest(img, 2, 2));
  ASSERT_EQ(img.GetWidth(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(At(img, x, y), At(src, 2 * x, 2 * y));

  CImage same = src;
  ASSERT_TRUE(engine::ResizeNearest(same, 4, 4));
  EXPECT_TRUE(SamePixels(same, src));

  // 3 -> 7 columns: fx = float(3 / 7), source column trunc(j x fx) = 0 0 0 1 1 2 2.
  CImage wide = Random(3, 1, 4);
  const CImage narrow = wide;
  ASSERT_TRUE(engine::ResizeNearest(wide, 7, 1));
  const int expected[] = {0, 0, 0, 1, 1, 2, 2};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(At(wide, j, 0), At(narrow, expected[j], 0)) << j;

  EXPECT_FALSE(engine::ResizeNearest(wide, 0, 1));
  EXPECT_FALSE(engine::ResizeNearest(wide, 1, -1));
}

// The display copy made straight from the full-size image is what a copy and then an
// in-place resize make: shrinking, enlarging, the same size, odd ratios and one row.
TEST(ImageOps, ResizeNearestFromMatchesACopyResizedInPlace) {
  struct Case {
    int width, height, newWidth, newHeight;
  } cases[] = {{600, 400, 97, 61}, {640, 480, 320, 240}, {31, 17, 31, 17}, {5, 3, 13, 11},
               {6000, 4, 1919, 3}, {1, 300, 1, 7}, {257, 129, 256, 128}};
  for (const Case& c : cases) {
    const CImage src = Random(c.width, c.height, c.width + c.height);
    CImage expected;
    ASSERT_TRUE(engine::CopyImage(src, expected));
    ASSERT_TRUE(engine::ResizeNearest(expected, c.newWidth, c.newHeight));
    // made starts as an unrelated 3x3 image, so the call has to give it the new size as well as
    // the pixels.
    CImage made = Solid(3, 3, {1, 2, 3});
    ASSERT_TRUE(engine::ResizeNearestFrom(src, made, c.newWidth, c.newHeight)) << c.newWidth;
    EXPECT_TRUE(SamePixels(made, expected)) << c.width << "x" << c.height << " -> " << c.newWidth;
  }
  const CImage src = Random(4, 4, 9);
  CImage out;
  EXPECT_FALSE(engine::ResizeNearestFrom(src, out, 0, 1));
  EXPECT_FALSE(engine::ResizeNearestFrom(CImage{}, out, 2, 2));
  CImage self = src;
  // Using one image as both source and target is rejected.
  EXPECT_FALSE(engine::ResizeNearestFrom(self, self, 2, 2));
}

TEST(ImageOps, CropCopiesTheHalfOpenRectangle) {
  const CImage src = Random(6, 5, 5);
  CImage dst;
  // The corners are (left, top) = (1, 2) and (right, bottom) = (4, 5), exclusive at the far edges.
  // That gives a 3x3 result whose (0, 0) is src (1, 2) and whose (2, 2) is src (3, 4).
  ASSERT_TRUE(engine::CropImage(src, dst, 1, 2, 4, 5));
  ASSERT_EQ(dst.GetWidth(), 3);
  ASSERT_EQ(dst.GetHeight(), 3);
  EXPECT_EQ(At(dst, 0, 0), At(src, 1, 2));
  EXPECT_EQ(At(dst, 2, 2), At(src, 3, 4));
  EXPECT_FALSE(engine::CropImage(src, dst, 2, 2, 2, 4));  // empty
  EXPECT_FALSE(engine::CropImage(src, dst, 0, 0, 7, 2));  // past the right edge
}

TEST(ImageOps, OutlineIsYellowAndLeavesTheFarCorner) {
  CImage img = Solid(6, 5, {0, 0, 0});
  // The arguments are left, top, right, bottom, then the image. Yellow here is blue 0, green 255,
  // red 255.
  ASSERT_TRUE(engine::DrawRectOutline(1, 1, 5, 4, img));  // right == width - 1
  const Bgr yellow{0, 255, 255}, black{0, 0, 0};
  EXPECT_EQ(At(img, 1, 1), yellow);
  EXPECT_EQ(At(img, 4, 4), yellow);   // bottom edge
  EXPECT_EQ(At(img, 5, 3), yellow);   // right edge
  EXPECT_EQ(At(img, 5, 4), black);    // (right, bottom)
  EXPECT_EQ(At(img, 2, 2), black);
  // right must stay below the width and bottom below the height.
  EXPECT_FALSE(engine::DrawRectOutline(1, 1, 6, 4, img));  // right == width
  EXPECT_FALSE(engine::DrawRectOutline(1, 1, 5, 5, img));
}

TEST(ImageOps, PixelAccessUsesRgbquadAndChecksBounds) {
  CImage img = Solid(2, 2, {0, 0, 0});
  // The arguments run x, image, y. MakeRgbquad takes red, green, blue, then alpha, so pixel (1, 0)
  // reads back as blue 30, green 20, red 10.
  ASSERT_TRUE(engine::SetPixelRGB(1, img, 0, engine::MakeRgbquad(10, 20, 30, 99)));
  EXPECT_EQ(At(img, 1, 0), (Bgr{30, 20, 10}));
  uint32_t c = 0;
  ASSERT_TRUE(engine::GetPixelRGBA(1, img, 0, c));
  // Without an alpha channel the colour reads back with alpha 0, not the 99 that was passed in.
  // After AlphaCreate the top byte reads 255.
  EXPECT_EQ(c, engine::MakeRgbquad(10, 20, 30, 0));
  img.AlphaCreate();
  ASSERT_TRUE(engine::GetPixelRGBA(1, img, 0, c));
  EXPECT_EQ(c >> 24, 255u);
  EXPECT_FALSE(engine::SetPixelRGB(2, img, 0, 0));
  EXPECT_FALSE(engine::GetPixelRGBA(0, img, -1, c));
}

}  // namespace
