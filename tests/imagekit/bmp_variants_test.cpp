// BMP headers, depths and compressions built byte by byte, decoded to B,G,R.
#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::Rgb;

void Put16(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
  v[at] = x & 0xFF, v[at + 1] = (x >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
}

struct BmpRecipe {
  uint32_t headerSize = 40;  // 12 (OS/2 core), 40, 108, 124
  int32_t width = 2, height = 2;
  uint16_t bits = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint32_t> masks;    // red, green, blue[, alpha]: after a 40-byte header, else inside
  uint32_t pixelsPerMetre = 0;
  std::vector<std::vector<uint8_t>> rows;  // file order, unpadded; padded to 4 bytes here
  std::vector<uint8_t> rle;                // compressed data instead of rows
};

std::vector<uint8_t> MakeBmp(const BmpRecipe& s) {
  const bool core = s.headerSize == 12;
  const std::size_t maskBytes = s.headerSize == 40 ? 4 * s.masks.size() : 0;
  const std::size_t entry = core ? 3 : 4;
  const std::size_t offset = 14 + s.headerSize + maskBytes + entry * s.palette.size();
  std::vector<uint8_t> v(offset, 0);
  v[0] = 'B', v[1] = 'M';
  Put32(v, 10, static_cast<uint32_t>(offset));
  Put32(v, 14, s.headerSize);
  if (core) {
    Put16(v, 18, s.width), Put16(v, 20, s.height), Put16(v, 22, 1), Put16(v, 24, s.bits);
  } else {
    Put32(v, 18, s.width), Put32(v, 22, s.height), Put16(v, 26, 1), Put16(v, 28, s.bits);
    Put32(v, 30, s.compression), Put32(v, 38, s.pixelsPerMetre), Put32(v, 42, s.pixelsPerMetre);
    for (std::size_t i = 0; i < s.masks.size(); ++i) Put32(v, 14 + 40 + 4 * i, s.masks[i]);
  }
  std::size_t at = 14 + s.headerSize + maskBytes;
  for (uint32_t c : s.palette) {
    v[at] = c & 0xFF, v[at + 1] = (c >> 8) & 0xFF, v[at + 2] = (c >> 16) & 0xFF;
    at += entry;
  }
  for (const auto& row : s.rows) {
    v.insert(v.end(), row.begin(), row.end());
    v.resize(v.size() + (4 - row.size() % 4) % 4, 0);
  }
  v.insert(v.end(), s.rle.begin(), s.rle.end());
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  return v;
}

struct BmpCase {
  const char* name;
  BmpRecipe recipe;
  int bpp;
  std::vector<uint32_t> rgb;   // expected 0xRRGGBB, top row first
  std::vector<uint8_t> alpha;  // empty: no alpha plane
};

class BmpVariants : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpVariants, DecodeToTheStoredColours) {
  const BmpCase& c = GetParam();
  const std::vector<uint8_t> bytes = MakeBmp(c.recipe);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatBmp)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), c.bpp);
  const int w = c.recipe.width, h = std::abs(c.recipe.height);
  ASSERT_EQ(image.GetWidth(), w);
  ASSERT_EQ(image.GetHeight(), h);
  EXPECT_EQ(image.HasAlpha(), !c.alpha.empty());
  for (int i = 0; i < w * h; ++i) {
    EXPECT_EQ(Rgb(image, i % w, i / w), c.rgb[i]) << "pixel " << i % w << "," << i / w;
    if (image.HasAlpha() && !c.alpha.empty()) {
      EXPECT_EQ(image.AlphaRow(i / w)[i % w], c.alpha[i]);
    }
  }
  if (c.bpp <= 8) {
    EXPECT_EQ(image.Palette().size(), c.recipe.palette.size());
  }
}

BmpRecipe Recipe(uint16_t bits, int32_t width, int32_t height, std::vector<std::vector<uint8_t>> rows) {
  BmpRecipe s;
  s.bits = bits, s.width = width, s.height = height, s.rows = std::move(rows);
  return s;
}

std::vector<BmpCase> Cases() {
  std::vector<BmpCase> cases;
  const std::vector<uint32_t> four = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  {  // bottom-up: the first stored row is the bottom one
    BmpRecipe s = Recipe(1, 3, 2, {{0xA0}, {0x40}});
    s.palette = {0x112233, 0xFFFFFF};
    cases.push_back({"OneBit", s, 1, {0x112233, 0xFFFFFF, 0x112233, 0xFFFFFF, 0x112233, 0xFFFFFF}, {}});
  }
  {
    BmpRecipe s = Recipe(4, 3, 2, {{0x12, 0x30}, {0x01, 0x20}});
    s.palette = four;
    cases.push_back({"FourBit", s, 4, {0x000000, 0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00, 0x0000FF}, {}});
  }
  {  // negative height: top-down rows; index 9 is beyond the palette and reads as black
    BmpRecipe s = Recipe(8, 3, -2, {{3, 2, 1}, {0, 9, 3}});
    s.palette = four;
    cases.push_back({"EightBitTopDown", s, 8, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x000000, 0x0000FF}, {}});
  }
  cases.push_back({"TwentyFourBit", Recipe(24, 2, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}), 24,
                   {0x090807, 0x0C0B0A, 0x030201, 0x060504}, {}});
  // 5-5-5: red 0x7C00 full, green 0x03E0 full, blue 0x001F, and 0x4210 (16 of 31 each: 132).
  cases.push_back({"SixteenBit555", Recipe(16, 2, 1, {{0x00, 0x7C, 0xE0, 0x03}}), 16, {0xFF0000, 0x00FF00}, {}});
  cases.back().recipe.rows = {{0x1F, 0x00, 0x10, 0x42}};
  cases.back().rgb = {0x0000FF, 0x848484};
  {  // 5-6-5 through bit fields after a 40-byte header
    BmpRecipe s = Recipe(16, 2, 1, {{0x00, 0xF8, 0xE0, 0x07}});
    s.compression = 3, s.masks = {0xF800, 0x07E0, 0x001F};
    cases.push_back({"SixteenBit565", s, 16, {0xFF0000, 0x00FF00}, {}});
  }
  // 32-bit B,G,R,X with a zero fourth byte: no alpha plane.
  cases.push_back({"ThirtyTwoBitNoAlpha", Recipe(32, 2, 1, {{1, 2, 3, 0, 4, 5, 6, 0}}), 32, {0x030201, 0x060504}, {}});
  {  // 32-bit with an alpha mask in a version 5 header
    BmpRecipe s = Recipe(32, 2, 1, {{1, 2, 3, 128, 4, 5, 6, 255}});
    s.headerSize = 124, s.compression = 3, s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    cases.push_back({"ThirtyTwoBitAlphaV5", s, 32, {0x030201, 0x060504}, {128, 255}});
  }
  {  // RLE8: a run, an absolute run, end of line, a delta, end of bitmap
    BmpRecipe s = Recipe(8, 4, 3, {});
    s.compression = 1, s.palette = four;
    s.rle = {2, 1, 0, 3, 2, 3, 1, 0, /*EOL*/ 0, 0, /*delta +1,+1*/ 0, 2, 1, 1, 1, 3, /*EOB*/ 0, 1};
    // Bottom row: 1 1 2 3 | middle row: 0 0 0 0 | top row: 0 3 0 0 (skipped pixels: index 0)
    cases.push_back({"Rle8", s, 8,
                     {0x000000, 0x0000FF, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,
                      0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF}, {}});
  }
  {  // RLE4: alternating run of 1,2,1 then absolute 3,0,3
    BmpRecipe s = Recipe(4, 3, 2, {});
    s.compression = 2, s.palette = four;
    s.rle = {3, 0x12, 0, 0, 0, 3, 0x30, 0x30, 0, 1};
    cases.push_back({"Rle4", s, 4, {0x0000FF, 0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0xFF0000}, {}});
  }
  {  // OS/2 core header with 3-byte palette entries
    BmpRecipe s = Recipe(8, 2, 1, {{1, 0}});
    s.headerSize = 12, s.palette = {0x102030, 0x405060};
    cases.push_back({"Os2Core", s, 8, {0x405060, 0x102030}, {}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpVariants, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDecode, ResolutionFromPixelsPerMetre) {
  BmpRecipe s = Recipe(24, 1, 1, {{0, 0, 0}});
  s.pixelsPerMetre = 11811;  // 300 dpi
  const auto bytes = MakeBmp(s);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatBmp));
  EXPECT_EQ(image.GetXDpi(), 300);
  s.pixelsPerMetre = 0;  // none given: the default
  const auto plain = MakeBmp(s);
  ASSERT_TRUE(image.Decode(plain.data(), plain.size(), kFormatBmp));
  EXPECT_EQ(image.GetXDpi(), 96);
}

// The writer's header: 24-bit, uncompressed, bottom-up, 96 dpi as 3780 pixels per metre.
TEST(BmpEncode, WritesBottomUp24BitAt96Dpi) {
  CImage image;
  ASSERT_TRUE(image.Create(1, 2));
  image.Row(0)[0] = 0xAA;  // top pixel blue
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(image.Encode(kFormatBmp, bytes));
  ASSERT_EQ(bytes.size(), 14u + 40 + 2 * 4);
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(bytes[30], 0);                      // BI_RGB
  EXPECT_EQ(bytes[38] | (bytes[39] << 8), 3780);
  EXPECT_EQ(bytes[54], 0);                      // first stored row is the bottom one
  EXPECT_EQ(bytes[58], 0xAA);
}

}  // namespace
}  // namespace imagekit
