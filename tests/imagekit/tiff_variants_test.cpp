// TIFF photometrics, depths and layouts written with libtiff directly, decoded to B,G,R.
#include <tiffio.h>

#include <fstream>
#include <iterator>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using kittest::MakePattern;
using kittest::Rgb;
using kittest::SamePixels;
using kittest::TempFolder;

// Describes one fixture for WriteTiff. The defaults give a 2x2, 8-bit, contiguous RGB image with
// no colour map, extra samples or resolution.
struct TiffRecipe {
  uint32_t width = 2, height = 2;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 8, samples = 3;
  uint16_t planar = PLANARCONFIG_CONTIG;
  std::vector<uint16_t> extraSamples;
  std::vector<std::vector<uint8_t>> strips;  // one strip per plane, native byte order for 16 bits
  std::vector<uint16_t> red, green, blue;    // colour map
  // Zero leaves the resolution tags out. Any positive value is written for both axes, in
  // resolutionUnit.
  float resolution = 0;
  uint16_t resolutionUnit = RESUNIT_INCH;
};

// TIFFOpen takes a path, so the fixture is written to a temporary file and read back as bytes. The
// folder is removed on return, after the read.
std::vector<uint8_t> WriteTiff(const TiffRecipe& recipe) {
  TempFolder folder;
  const std::string path = folder.File("fixture.tif");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // An empty result trips the caller's ASSERT_FALSE(bytes.empty()).
  if (tif == nullptr) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, recipe.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, recipe.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, recipe.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, recipe.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, recipe.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, recipe.planar);
  // Rows per strip equal to the height gives one strip per plane. strips[i] is then all of plane i
  // for separate planes, or the whole image for contiguous ones.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, recipe.height);
  // Deflate makes every case go through the decoder's decompression path.
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  if (!recipe.extraSamples.empty()) {
    // This tag takes a count followed by the array.
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(recipe.extraSamples.size()), recipe.extraSamples.data());
  }
  // The colour map takes three arrays of 2^bits entries each, so the palette cases fill 256 and 16
  // entries.
  if (!recipe.red.empty()) TIFFSetField(tif, TIFFTAG_COLORMAP, recipe.red.data(), recipe.green.data(), recipe.blue.data());
  if (recipe.resolution > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, recipe.resolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, recipe.resolution);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, recipe.resolutionUnit);
  }
  for (std::size_t i = 0; i < recipe.strips.size(); ++i) {
    // The strip is copied because TIFFWriteEncodedStrip takes a non-const buffer while the recipe
    // is const.
    auto strip = recipe.strips[i];
    EXPECT_GE(TIFFWriteEncodedStrip(tif, static_cast<uint32_t>(i), strip.data(), static_cast<tmsize_t>(strip.size())), 0);
  }
  // The file is complete only after TIFFClose, so it is read back after this.
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 16-bit samples in the machine's byte order, as libtiff expects them from the writer.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> values) {
  // On a little-endian machine, 0x1234 is stored as 34 12. The TIFF header records the writer's
  // byte order, so the decoder must follow it.
  std::vector<uint8_t> out(values.size() * 2);
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

struct TiffCase {
  const char* name;
  TiffRecipe recipe;
  int bpp;
  std::vector<uint32_t> rgb;   // expected 0xRRGGBB, row by row
  std::vector<uint8_t> alpha;  // empty: no alpha plane
};

class TiffVariants : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffVariants, DecodeToTheStoredColours) {
  const TiffCase& c = GetParam();
  const std::vector<uint8_t> bytes = WriteTiff(c.recipe);
  ASSERT_FALSE(bytes.empty());
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatTiff)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), c.bpp);
  ASSERT_EQ(image.GetWidth(), static_cast<int>(c.recipe.width));
  ASSERT_EQ(image.GetHeight(), static_cast<int>(c.recipe.height));
  EXPECT_EQ(image.HasAlpha(), !c.alpha.empty());
  // Pixels are walked row by row; index i is column i % width of row i / width.
  for (std::size_t i = 0; i < c.rgb.size(); ++i) {
    const int x = static_cast<int>(i % c.recipe.width), y = static_cast<int>(i / c.recipe.width);
    EXPECT_EQ(Rgb(image, x, y), c.rgb[i]) << "pixel " << x << "," << y;
    if (image.HasAlpha() && !c.alpha.empty()) {
      EXPECT_EQ(image.AlphaRow(y)[x], c.alpha[i]) << "alpha " << x << "," << y;
    }
  }
  // A TIFF palette holds 2^bits entries, so the decoded size is checked against that: 256 for 8
  // bits, 16 for 4.
  if (c.recipe.photometric == PHOTOMETRIC_PALETTE) {
    EXPECT_EQ(image.Palette().size(), std::size_t{1} << c.recipe.bits);
  }
}

TiffRecipe Recipe(uint16_t photometric, uint16_t bits, uint16_t samples, std::vector<std::vector<uint8_t>> strips) {
  TiffRecipe s;
  s.photometric = photometric;
  s.bits = bits;
  s.samples = samples;
  s.strips = std::move(strips);
  return s;
}

std::vector<TiffCase> Cases() {
  std::vector<TiffCase> cases;
  {  // 8-bit palette with a 16-bit colour map
    // One strip holds the four indices 0,1,2,0 of the 2x2 image.
    TiffRecipe s = Recipe(PHOTOMETRIC_PALETTE, 8, 1, {{0, 1, 2, 0}});
    s.red.assign(256, 0), s.green.assign(256, 0), s.blue.assign(256, 0);
    // 16-bit map entries keep their high byte: 0xFFFF gives 0xFF, 0x8000 gives 0x80 and 0x1234
    // gives 0x12. Index 0 is thus red, 1 half green and 2 dark blue.
    s.red[0] = 0xFFFF, s.green[1] = 0x8000, s.blue[2] = 0x1234;
    cases.push_back({"Palette8", s, 8, {0xFF0000, 0x008000, 0x000012, 0xFF0000}, {}});
  }
  {  // 4-bit palette, two pixels a byte
    // 0x01 gives indices 0,1 for the first row and 0x10 gives 1,0 for the second. Index 0 is pure
    // blue; index 1 adds full red to make 0xFF00FF.
    TiffRecipe s = Recipe(PHOTOMETRIC_PALETTE, 4, 1, {{0x01, 0x10}});
    s.red.assign(16, 0), s.green.assign(16, 0), s.blue.assign(16, 0xFFFF);
    s.red[1] = 0xFFFF;
    cases.push_back({"Palette4", s, 4, {0x0000FF, 0xFF00FF, 0xFF00FF, 0x0000FF}, {}});
  }
  // Each grey is copied to all three channels: 77 gives 0x4D4D4D.
  cases.push_back({"Grey8", Recipe(PHOTOMETRIC_MINISBLACK, 8, 1, {{0, 77, 200, 255}}), 8,
                   {0x000000, 0x4D4D4D, 0xC8C8C8, 0xFFFFFF}, {}});
  // Min-is-white: a set bit is black. Rows are padded to whole bytes.
  cases.push_back({"MinIsWhite1", Recipe(PHOTOMETRIC_MINISWHITE, 1, 1, {{0x80, 0x40}}), 1,
                   {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}, {}});
  // Native-order words 0x8080 and 0x1234 keep their high bytes, 0x80 and 0x12.
  cases.push_back({"Grey16", Recipe(PHOTOMETRIC_MINISBLACK, 16, 1, {Words({0, 0xFFFF, 0x8080, 0x1234})}), 16,
                   {0x000000, 0xFFFFFF, 0x808080, 0x121212}, {}});
  cases.push_back({"Rgb16", Recipe(PHOTOMETRIC_RGB, 16, 3,
                                 {Words({0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0x1212, 0x3434, 0x5656})}),
                   48, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {}});
  {  // Straight (unassociated) alpha: colours come back as stored, not premultiplied.
    // The pixel with alpha 0 must still read 1,2,3; a premultiplied result would be black.
    TiffRecipe s = Recipe(PHOTOMETRIC_RGB, 8, 4, {{200, 100, 50, 128, 1, 2, 3, 0, 9, 8, 7, 255, 40, 50, 60, 10}});
    s.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    cases.push_back({"RgbaUnassociated", s, 32, {0xC86432, 0x010203, 0x090807, 0x28323C}, {128, 0, 255, 10}});
  }
  {
    // Each pixel is a grey, alpha pair: (10,255), (20,0), (30,128), (40,1).
    TiffRecipe s = Recipe(PHOTOMETRIC_MINISBLACK, 8, 2, {{10, 255, 20, 0, 30, 128, 40, 1}});
    s.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    cases.push_back({"GreyAlpha", s, 16, {0x0A0A0A, 0x141414, 0x1E1E1E, 0x282828}, {255, 0, 128, 1}});
  }
  {  // One plane per colour
    // Strips 0, 1 and 2 are the red, green and blue planes, so pixel 0 takes 1, 5 and 9 and reads
    // 0x010509.
    TiffRecipe s = Recipe(PHOTOMETRIC_RGB, 8, 3, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    s.planar = PLANARCONFIG_SEPARATE;
    cases.push_back({"SeparatePlanes", s, 24, {0x010509, 0x02060A, 0x03070B, 0x04080C}, {}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffVariants, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiffDecode, ResolutionInCentimetres) {
  TiffRecipe s = Recipe(PHOTOMETRIC_MINISBLACK, 8, 1, {{0, 0, 0, 0}});
  // 118.11 times 2.54 is about 299.9994, so the decoder must round to get 300; truncation would
  // give 299.
  s.resolution = 118.11f;  // pixels per centimetre: 300 dpi
  s.resolutionUnit = RESUNIT_CENTIMETER;
  const auto bytes = WriteTiff(s);
  CImage image;
  ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), kFormatTiff));
  EXPECT_EQ(image.GetXDpi(), 300);
  EXPECT_EQ(image.GetYDpi(), 300);
}

TEST(TiffDecode, TiledPictureComesOutWhole) {
  const CImage picture = MakePattern(37, 21);
  TempFolder folder;
  const std::string path = folder.File("tiled.tif");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 37);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 21);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // 16x16 tiles over 37x21 need columns at 0, 16 and 32 and rows at 0 and 16, six tiles in all.
  // The last column and row reach past the image.
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
  std::vector<uint8_t> tile(16 * 16 * 3);
  for (int ty = 0; ty < 21; ty += 16) {
    for (int tx = 0; tx < 37; tx += 16) {
      // Clearing each tile keeps its parts beyond the image edge at zero instead of holding the
      // previous tile's pixels.
      std::fill(tile.begin(), tile.end(), 0);
      for (int y = ty; y < std::min(ty + 16, 21); ++y) {
        for (int x = tx; x < std::min(tx + 16, 37); ++x) {
          const uint8_t* p = picture.Row(y) + 3 * x;
          uint8_t* t = &tile[3 * ((y - ty) * 16 + (x - tx))];
          // Reverses the image's B,G,R storage into the R,G,B order the file holds.
          t[0] = p[2], t[1] = p[1], t[2] = p[0];
        }
      }
      // Depth slice 0 and sample 0 suit a flat image with contiguous samples.
      ASSERT_GE(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
    }
  }
  TIFFClose(tif);
  CImage image;
  ASSERT_TRUE(image.Load(path, kFormatTiff)) << image.GetLastError();
  EXPECT_TRUE(SamePixels(picture, image));
}

}  // namespace
}  // namespace imagekit
