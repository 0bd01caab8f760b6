// PNG colour types and depths written with libpng directly, decoded to B,G,R (plus alpha).
#include <png.h>

#include <csetjmp>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::MakePattern;
using kittest::Rgb;
using kittest::SamePixels;

// Describes one fixture for WritePng. Each field becomes an IHDR, PLTE, tRNS or pHYs setting, and
// the defaults give a 2x2, 8-bit, non-interlaced RGB picture with no extra chunks.
struct PngRecipe {
  int width = 2, height = 2;
  int colorType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  int interlace = PNG_INTERLACE_NONE;
  // The bytes of each row must match the width, depth and colour type. There must be one entry per
  // image row, since png_write_image reads that many row pointers.
  std::vector<std::vector<uint8_t>> rows;  // raw rows as the file stores them (16-bit: big-endian)
  std::vector<png_color> palette;
  std::vector<uint8_t> trnsAlpha;  // palette transparency
  png_color_16 trnsColor{};        // grey/RGB transparency
  bool hasTrnsColor = false;
  // Zero leaves pHYs out. Any other value is written for both axes, in pixels per metre.
  png_uint_32 pixelsPerMetre = 0;
};

// Builds a PNG in memory with libpng, so the decoder is checked against files it did not write
// itself.
std::vector<uint8_t> WritePng(const PngRecipe& recipe) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to here. The fixture is freed, the test is marked
  // failed, and an empty buffer is returned, so the caller's Decode then has nothing to read.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the fixture";
    return {};
  }
  // Output is appended to the vector reached through the io pointer. No flush callback is given,
  // since the data already sits in memory.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, recipe.width, recipe.height, recipe.depth, recipe.colorType, recipe.interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!recipe.palette.empty()) png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
  // The palette alpha list may be shorter than the palette; entries past its end stay opaque.
  // Palette4WithTrns relies on this for indices 2 and 3.
  if (!recipe.trnsAlpha.empty()) {
    png_set_tRNS(png, info, recipe.trnsAlpha.data(), static_cast<int>(recipe.trnsAlpha.size()), nullptr);
  }
  // For grey or RGB images, tRNS names one colour key instead, and pixels equal to it decode as
  // fully transparent.
  if (recipe.hasTrnsColor) png_set_tRNS(png, info, nullptr, 0, &recipe.trnsColor);
  if (recipe.pixelsPerMetre) png_set_pHYs(png, info, recipe.pixelsPerMetre, recipe.pixelsPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // The const_cast only satisfies libpng's row pointer type. The rows stay owned by the recipe,
  // which outlives the write.
  std::vector<png_bytep> rows;
  for (const auto& r : recipe.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// One parameterised case: the fixture, the bits per pixel the decoder must report, and the
// expected colour of every pixel.
struct PngCase {
  const char* name;
  PngRecipe recipe;
  int bpp;
  std::vector<uint32_t> rgb;    // expected 0xRRGGBB, row by row
  std::vector<uint8_t> alpha;   // expected alpha, empty when the image must have none
};

class PngVariants : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngVariants, DecodeToTheStoredColours) {
  const PngCase& c = GetParam();
  const std::vector<uint8_t> bytes = WritePng(c.recipe);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatPng)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), c.bpp);
  ASSERT_EQ(image.GetWidth(), c.recipe.width);
  ASSERT_EQ(image.GetHeight(), c.recipe.height);
  EXPECT_EQ(image.HasAlpha(), !c.alpha.empty());
  for (int i = 0; i < c.recipe.width * c.recipe.height; ++i) {
    const int x = i % c.recipe.width, y = i / c.recipe.width;
    EXPECT_EQ(Rgb(image, x, y), c.rgb[i]) << "pixel " << x << "," << y;
    // Alpha is compared only when both sides have it. A mismatch in presence is already reported
    // once by the HasAlpha check above.
    if (image.HasAlpha() && !c.alpha.empty()) {
      EXPECT_EQ(image.AlphaRow(y)[x], c.alpha[i]) << "alpha " << x << "," << y;
    }
  }
  // For palette files the decoded palette keeps exactly the PLTE entry count, for example 4 in the
  // 4-bit case rather than 16.
  if (c.recipe.colorType == PNG_COLOR_TYPE_PALETTE) {
    EXPECT_EQ(image.Palette().size(), c.recipe.palette.size());
  }
}

// Sets only colour type, depth and rows. The 2x2 size comes from PngRecipe's defaults, so cases
// whose rows differ set width and height afterwards.
PngRecipe Recipe(int colorType, int depth, std::vector<std::vector<uint8_t>> rows) {
  PngRecipe s;
  s.colorType = colorType;
  s.depth = depth;
  s.rows = std::move(rows);
  return s;
}

std::vector<PngCase> Cases() {
  std::vector<PngCase> cases;
  {  // 4-bit palette, index 1 fully transparent through tRNS
    // With width 2 at 4 bits, one byte holds two indices: 0x01 gives indices 0 and 1, and 0x23
    // gives 2 and 3.
    PngRecipe s = Recipe(PNG_COLOR_TYPE_PALETTE, 4, {{0x01}, {0x23}});
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    s.trnsAlpha = {255, 0};
    cases.push_back({"Palette4WithTrns", s, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {255, 0, 255, 255}});
  }
  {  // 8-bit palette, 300 dpi
    // Index rows 2,0 and 1,2 select (70,80,90), (10,20,30), (40,50,60) and (70,80,90) again, hence
    // 0x46505A, 0x0A141E, 0x28323C and 0x46505A.
    PngRecipe s = Recipe(PNG_COLOR_TYPE_PALETTE, 8, {{2, 0}, {1, 2}});
    s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    s.pixelsPerMetre = 11811;
    cases.push_back({"Palette8", s, 8, {0x46505A, 0x0A141E, 0x28323C, 0x46505A}, {}});
  }
  // 0x80 holds the bits 1,0 and 0x40 holds 0,1. A grey of 1 is white and 0 is black.
  cases.push_back({"Grey1", Recipe(PNG_COLOR_TYPE_GRAY, 1, {{0x80}, {0x40}}), 1,
                   {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}, {}});
  cases.push_back({"Grey2", Recipe(PNG_COLOR_TYPE_GRAY, 2, {{0x1B}, {0xE4}}), 2,  // 0,1,2,3 / 3,2,1,0
                   {0x000000, 0x555555}, {}});
  // The case is narrowed to one row of two pixels. 0x10 holds the 2-bit samples 0 and 1, then
  // padding, and these widen by 85 per step to 0x00 and 0x55.
  cases.back().recipe.width = 2, cases.back().recipe.height = 1, cases.back().recipe.rows = {{0x10}};
  cases.push_back({"Grey8", Recipe(PNG_COLOR_TYPE_GRAY, 8, {{0, 77}, {200, 255}}), 8,
                   {0x000000, 0x4D4D4D, 0xC8C8C8, 0xFFFFFF}, {}});
  // Each pixel is a grey, alpha pair: (10,255), (20,0), (30,128), (40,1). The grey goes to all
  // three channels.
  cases.push_back({"GreyAlpha8", Recipe(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 255, 20, 0}, {30, 128, 40, 1}}), 16,
                   {0x0A0A0A, 0x141414, 0x1E1E1E, 0x282828}, {255, 0, 128, 1}});
  {  // 16-bit grey with a transparent grey value
    // The big-endian samples 0x0000, 0xFFFF, 0x8080 and 0x1234 keep their high byte. The tRNS key
    // 0xFFFF makes only the second pixel transparent, so the image gains an alpha plane.
    PngRecipe s = Recipe(PNG_COLOR_TYPE_GRAY, 16, {{0x00, 0x00, 0xFF, 0xFF}, {0x80, 0x80, 0x12, 0x34}});
    s.trnsColor.gray = 0xFFFF;
    s.hasTrnsColor = true;
    cases.push_back({"Grey16WithTrns", s, 16, {0x000000, 0xFFFFFF, 0x808080, 0x121212}, {255, 0, 255, 255}});
  }
  // 16-bit samples scale to 8 bits with rounding: 0xABCD -> 171 (0xAB), 0x80FF -> 128.
  cases.push_back({"Rgb16", Recipe(PNG_COLOR_TYPE_RGB, 16,
                                 {{0xAB, 0xCD, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0xFF, 0x01, 0x01, 0x00, 0x00},
                                  {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56}}),
                   48, {0xAB00FF, 0x800100, 0x00FF00, 0x123456}, {}});
  // Each pixel is four big-endian words. The first pixel is red with alpha 0x8080 (128) and the
  // second is green with alpha 0. Colours stay as stored, not premultiplied, so that transparent
  // pixel still reads green.
  cases.push_back({"Rgba16", Recipe(PNG_COLOR_TYPE_RGB_ALPHA, 16,
                                  {{0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0},
                                   {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 0x78, 0x78}}),
                   64, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {128, 0, 255, 0x78}});
  // R,G,B,A bytes pass straight through: (1,2,3,4) gives 0x010203 with alpha 4.
  cases.push_back({"Rgba8", Recipe(PNG_COLOR_TYPE_RGB_ALPHA, 8,
                                 {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}),
                   32, {0x010203, 0x050607, 0x090A0B, 0x0D0E0F}, {4, 8, 12, 16}});
  return cases;
}

// Each case name becomes the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(ColourTypes, PngVariants, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 11811 pixels per metre times 0.0254 is 299.9994, so the decoder must round rather than truncate
// to report 300.
TEST(PngDecode, ResolutionFromPhys) {
  PngRecipe s = Recipe(PNG_COLOR_TYPE_GRAY, 8, {{0}});
  s.width = s.height = 1;
  s.pixelsPerMetre = 11811;  // 300 dpi
  const auto bytes = WritePng(s);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatPng));
  EXPECT_EQ(image.GetXDpi(), 300);
  EXPECT_EQ(image.GetYDpi(), 300);
}

// Adam7 passes revisit rows; with and without alpha the picture must come out whole.
TEST(PngDecode, InterlacedMatchesThePicture) {
  for (const bool alpha : {false, true}) {
    const CImage picture = MakePattern(11, 9, alpha);
    // Rows reverse the pattern's B,G,R storage into the R,G,B order PNG expects, with the alpha
    // byte appended after each pixel when present.
    PngRecipe s = Recipe(alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, {});
    s.width = 11, s.height = 9, s.interlace = PNG_INTERLACE_ADAM7;
    for (int y = 0; y < 9; ++y) {
      std::vector<uint8_t> row;
      for (int x = 0; x < 11; ++x) {
        const uint8_t* p = picture.Row(y) + 3 * x;
        row.insert(row.end(), {p[2], p[1], p[0]});
        if (alpha) row.push_back(picture.AlphaRow(y)[x]);
      }
      s.rows.push_back(row);
    }
    // png_write_image runs the Adam7 passes itself, so the recipe still holds whole rows.
    const auto bytes = WritePng(s);
    CImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatPng)) << image.GetLastError();
    EXPECT_TRUE(SamePixels(picture, image)) << (alpha ? "with alpha" : "without alpha");
  }
}

}  // namespace
}  // namespace imagekit
