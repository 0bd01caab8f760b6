// GIF first frames written with giflib: placement on the logical screen, background,
// transparency, interlacing and local colour maps.
#include <gif_lib.h>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::Rgb;

// With the defaults, a 4 x 3 frame fills a 4 x 3 screen at the origin. A `transparent` of -1
// writes no graphics control extension, and `rows` is indexed by picture row whatever the storage
// order.
struct GifRecipe {
  int screenWidth = 4, screenHeight = 3;
  int background = 0;
  std::vector<GifColorType> global;  // empty: none
  int left = 0, top = 0, width = 4, height = 3;
  bool interlace = false;
  std::vector<GifColorType> local;  // empty: none
  int transparent = -1;
  std::vector<std::vector<GifPixelType>> rows;  // frame rows in picture order
  bool secondFrame = false;                     // a later frame that must be ignored
};

// Returns an empty vector when giflib cannot open the output. Otherwise it returns one screen and
// one frame, plus an optional 1 x 1 second frame.
std::vector<uint8_t> WriteGif(const GifRecipe& s) {
  std::vector<uint8_t> out;
  int error = 0;
  // giflib passes back the GifFileType whose UserData is `&out`. The callback appends the n bytes
  // and returns n to report them all written.
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
    v->insert(v->end(), data, data + n);
    return n;
  }, &error);
  if (gif == nullptr) return {};
  // An empty colour list becomes nullptr, which tells giflib there is no map at that level.
  auto map = [](const std::vector<GifColorType>& colours) -> ColorMapObject* {
    return colours.empty() ? nullptr : GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  };
  ColorMapObject* global = map(s.global);
  ColorMapObject* local = map(s.local);
  // Selects GIF89a, which the graphics control extension below requires.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 8, s.background, global);
  if (s.transparent >= 0) {
    // The block is zero-initialised, so only the transparent index is set: no delay and no
    // disposal.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = s.transparent;
    GifByteType block[4];
    EGifGCBToExtension(&gcb, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlace, local);
  // Interlaced frames are stored in pass order.
  std::vector<int> order;
  if (s.interlace) {
    for (int pass = 0; pass < 4; ++pass) {
      // Passes start at rows 0, 4, 2, 1 and step 8, 8, 4, 2. For 10 rows the stored order is 0, 8,
      // 4, 2, 6, 1, 3, 5, 7, 9.
      for (int y = std::vector<int>{0, 4, 2, 1}[pass]; y < s.height; y += std::vector<int>{8, 8, 4, 2}[pass]) {
        order.push_back(y);
      }
    }
  } else {
    for (int y = 0; y < s.height; ++y) order.push_back(y);
  }
  for (int y : order) EGifPutLine(gif, const_cast<GifPixelType*>(s.rows[y].data()), s.width);
  if (s.secondFrame) {
    // This frame paints index 1 (red) at (0,0). The placement test still expects blue there, so
    // only the first frame may be decoded.
    EGifPutImageDesc(gif, 0, 0, 1, 1, false, nullptr);
    GifPixelType one = 1;
    EGifPutLine(gif, &one, 1);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

// EXPECT rather than ASSERT lets a failed decode still return an image, which the callers' size
// assertions then catch.
CImage Decode(const std::vector<uint8_t>& bytes) {
  CImage image;
  EXPECT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatGif)) << image.GetLastError();
  return image;
}

// Indices 0 to 3 are black, red, green and blue, matching the 0xRRGGBB values the tests expect.
const std::vector<GifColorType> kColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

TEST(GifDecode, FramePlacedOnScreenWithBackgroundAround) {
  GifRecipe s;
  s.global = kColours;
  s.background = 3;  // blue
  s.left = 1, s.top = 1, s.width = 2, s.height = 2;
  // The 2 x 2 frame at (1,1) covers screen columns 1 and 2 in rows 1 and 2. Every other pixel
  // takes background index 3.
  s.rows = {{1, 2}, {2, 1}};
  s.secondFrame = true;
  const CImage image = Decode(WriteGif(s));
  ASSERT_EQ(image.GetWidth(), 4);
  ASSERT_EQ(image.GetHeight(), 3);
  EXPECT_EQ(image.GetBpp(), 4);  // a 4-colour map: 2 bits, reported as the next DIB depth
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(image.Palette().size(), 4u);
  const uint32_t expected[3][4] = {{0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},
                                   {0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF},
                                   {0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(image, x, y), expected[y][x]) << x << "," << y;
  }
  EXPECT_EQ(image.GetType(), kFormatGif);
}

TEST(GifDecode, TransparencyOfTheFirstFrameBecomesAlpha) {
  GifRecipe s;
  s.global = kColours;
  s.width = 3, s.height = 1, s.screenWidth = 4, s.screenHeight = 1;
  s.transparent = 2;
  s.rows = {{1, 2, 3}};
  const CImage image = Decode(WriteGif(s));
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(image.AlphaRow(0)[0], 255);
  EXPECT_EQ(image.AlphaRow(0)[1], 0);    // the transparent index
  EXPECT_EQ(image.AlphaRow(0)[2], 255);
  // Column 3 lies outside the 3-wide frame and is expected fully transparent.
  EXPECT_EQ(image.AlphaRow(0)[3], 0);    // outside the frame
  EXPECT_EQ(Rgb(image, 0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(image, 2, 0), 0x0000FFu);
}

TEST(GifDecode, InterlacedRowsLandInPictureOrder) {
  GifRecipe s;
  s.global = kColours;
  s.width = 1, s.height = 10, s.screenWidth = 1, s.screenHeight = 10;
  s.interlace = true;
  // Row y uses index y % 4, so a row written in the wrong place shows the wrong colour. With 10
  // rows, all four passes carry rows.
  for (int y = 0; y < 10; ++y) s.rows.push_back({static_cast<GifPixelType>(y % 4)});
  const CImage image = Decode(WriteGif(s));
  ASSERT_EQ(image.GetHeight(), 10);
  const uint32_t colours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(Rgb(image, 0, y), colours[y % 4]) << "row " << y;
}

TEST(GifDecode, LocalColourMapWinsOverGlobal) {
  GifRecipe s;
  s.global = kColours;
  s.local = {{10, 20, 30}, {40, 50, 60}};
  s.width = 2, s.height = 1, s.screenWidth = 2, s.screenHeight = 1;
  s.rows = {{1, 0}};
  const CImage image = Decode(WriteGif(s));
  // Local index 1 is {40, 50, 60}, which is 0x28323C, and index 0 is {10, 20, 30}, which is
  // 0x0A141E. The global map would have given red and black.
  EXPECT_EQ(Rgb(image, 0, 0), 0x28323Cu);
  EXPECT_EQ(Rgb(image, 1, 0), 0x0A141Eu);
  EXPECT_EQ(image.GetBpp(), 1);  // two colours
  EXPECT_EQ(image.Palette().size(), 2u);
}

// Some writers declare a 0 x 0 screen; the frame decides the size.
TEST(GifDecode, ScreenSmallerThanFrameGrows) {
  GifRecipe s;
  s.global = kColours;
  s.screenWidth = 0, s.screenHeight = 0;
  s.width = 2, s.height = 2;
  s.rows = {{3, 3}, {3, 1}};
  const CImage image = Decode(WriteGif(s));
  ASSERT_EQ(image.GetWidth(), 2);
  ASSERT_EQ(image.GetHeight(), 2);
  // Index 1 at (1,1) reads red from the global map, so the frame's pixels survive in the grown 2 x
  // 2 image.
  EXPECT_EQ(Rgb(image, 1, 1), 0xFF0000u);
}

}  // namespace
}  // namespace imagekit
