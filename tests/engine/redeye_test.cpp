#include "engine/redeye.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"

namespace {

using namespace enginetest;

TEST(RemoveRedEye, PupilGoesGraySkinStays) {
  // Skin (r, g, b) = (200, 150, 130), q = 0.42; a 5 x 5 pupil (200, 40, 40), q = 0.71 = qmax.
  // Skin scores at most 0.25 + 0.42 / 0.71 x 0.75 = 0.69 < 0.72 and stays; the pupil scores
  // at least 0.75 and becomes (40, 40, 40).
  CImage img = Solid(40, 40, {130, 150, 200});
  for (int y = 18; y < 23; ++y)
    for (int x = 18; x < 23; ++x) Put(img, x, y, {40, 40, 200});
  ASSERT_TRUE(engine::RemoveRedEye(img, 10, 10, 30, 30));
  EXPECT_EQ(At(img, 20, 20), (Bgr{40, 40, 40}));
  EXPECT_EQ(At(img, 18, 22), (Bgr{40, 40, 40}));
  EXPECT_EQ(At(img, 25, 20), (Bgr{130, 150, 200}));
  EXPECT_EQ(At(img, 5, 5), (Bgr{130, 150, 200}));  // outside the rectangle
}

TEST(RemoveRedEye, FewRedPixelsUseTheRectangleCentre) {
  // No share above 0.5: centre ((0 + 21) / 2, (0 + 11) / 2) = (10, 5). Every q equals qmax,
  // so score = 0.75 + 0.25 x (30 - d) / 30, above 0.95 only for d < 6.
  CImage img = Solid(30, 12, {60, 60, 100});
  ASSERT_TRUE(engine::RemoveRedEye(img, 0, 0, 21, 11, 0.95f));
  EXPECT_EQ(At(img, 10, 5).r, 60);
  EXPECT_EQ(At(img, 15, 5).r, 60);  // d = 5
  EXPECT_EQ(At(img, 17, 5).r, 100);  // d = 7
  EXPECT_EQ(At(img, 10, 0).r, 60);   // d = 5
}

TEST(RemoveRedEye, NoRedNoChangeAndOutsidePixelsSkipped) {
  CImage img = Solid(6, 6, {50, 50, 0});  // no red at all: qmax 0
  const CImage before = img;
  EXPECT_TRUE(engine::RemoveRedEye(img, -5, -5, 20, 20));
  EXPECT_TRUE(SamePixels(img, before));
  CImage red = Solid(6, 6, {10, 10, 200});
  EXPECT_TRUE(engine::RemoveRedEye(red, -5, -5, 20, 20));
  EXPECT_EQ(At(red, 5, 5), (Bgr{10, 10, 10}));
  CImage empty;
  EXPECT_FALSE(engine::RemoveRedEye(empty, 0, 0, 2, 2));
}

}  // namespace
