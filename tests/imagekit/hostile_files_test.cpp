// A table of damaged and hostile files, each small and named for its fault. Every one
// must fail to load: false, an empty image, nothing printed, nothing leaked.
#include <zlib.h>

#include <random>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encoded(int format, int width = 48, int height = 32) {
  CImage image = kittest::MakePattern(width, height);
  Bytes out;
  EXPECT_TRUE(image.Encode(format, out)) << image.GetLastError();
  return out;
}

Bytes Cut(Bytes b, std::size_t keep) {
  b.resize(std::min(keep, b.size()));
  return b;
}

void PutLe32(Bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
void PutBe32(Bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (24 - 8 * i)) & 0xFF;
}

// The smallest GIF: 1 x 1, two-colour global map, one LZW data block.
const Bytes kTinyGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};

// PNG whose IHDR claims width x height, with a correct CRC so only the size is wrong.
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = Encoded(kFormatPng, 8, 8);
  PutBe32(b, 16, width);
  PutBe32(b, 20, height);
  PutBe32(b, 29, static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));
  return b;
}

// A little-endian TIFF with one 8-bit grey strip and the given declared size.
Bytes TiffClaiming(uint32_t width, uint32_t height) {
  Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const uint16_t tags[][3] = {{256, 4, 0}, {257, 4, 0}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                              {273, 4, 0}, {278, 4, 0}, {279, 4, 16}};
  const std::size_t count = std::size(tags);
  b.push_back(count & 0xFF), b.push_back(0);
  const uint32_t dataAt = static_cast<uint32_t>(10 + 12 * count + 4);
  for (const auto& t : tags) {
    uint32_t value = t[2];
    if (t[0] == 256) value = width;
    if (t[0] == 257 || t[0] == 278) value = height;
    if (t[0] == 273) value = dataAt;
    const std::size_t at = b.size();
    b.resize(at + 12, 0);
    b[at] = t[0] & 0xFF, b[at + 1] = t[0] >> 8, b[at + 2] = static_cast<uint8_t>(t[1]), b[at + 4] = 1;
    PutLe32(b, at + 8, value);
  }
  b.resize(b.size() + 4 + 16, 0x80);  // next IFD offset (patched to 0) and 16 pixel bytes
  PutLe32(b, 10 + 12 * count, 0);
  return b;
}

Bytes BmpWith(std::size_t at, uint32_t value) {
  Bytes b = Encoded(kFormatBmp, 8, 4);
  PutLe32(b, at, value);
  return b;
}

// RLE8, 4 x 2, two rows of runs; without the end-of-bitmap marker the data stops short.
Bytes Rle8Bmp(bool withEnd) {
  Bytes b = Encoded(kFormatBmp, 4, 3);
  b.resize(54);
  b[28] = 8, b[30] = 1;
  b.insert(b.end(), {0, 0, 0, 0, 255, 255, 255, 0});  // two palette entries
  PutLe32(b, 10, 62);
  b.insert(b.end(), {4, 1, 0, 0, 4, 1, 0, 0});
  if (withEnd) b.insert(b.end(), {0, 1});
  return b;
}

Bytes Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<uint8_t>(random());
  return b;
}

struct HostileCase {
  std::string name;
  int format;
  Bytes bytes;
};

std::vector<HostileCase> Cases() {
  const Bytes png = Encoded(kFormatPng);
  const Bytes tiff = Encoded(kFormatTiff);
  const Bytes bmp = Encoded(kFormatBmp);
  std::vector<HostileCase> c;
  // --- PNG
  c.push_back({"PngTruncatedInsideIdat", kFormatPng, Cut(png, png.size() / 2)});
  c.push_back({"PngSignatureOnly", kFormatPng, Cut(png, 8)});
  {
    Bytes b = png;
    b[29] ^= 0xFF;  // IHDR's CRC: a critical chunk, so the file is rejected
    c.push_back({"PngBadCrcInIhdr", kFormatPng, b});
  }
  c.push_back({"PngAbsurdSize", kFormatPng, PngClaiming(1000000, 1000000)});
  // 30000 x 30000 is allowed, but 8 x 8 pixels of data cannot fill it: a bomb.
  c.push_back({"PngBombWithinSizeLimit", kFormatPng, PngClaiming(30000, 30000)});
  c.push_back({"PngZeroWidth", kFormatPng, PngClaiming(0, 8)});
  // --- TIFF
  c.push_back({"TiffAbsurdSize", kFormatTiff, TiffClaiming(1000000, 1000000)});
  c.push_back({"TiffZeroHeight", kFormatTiff, TiffClaiming(4, 0)});
  c.push_back({"TiffStripBeyondEndOfFile", kFormatTiff, TiffClaiming(64, 64)});
  c.push_back({"TiffTruncatedStrip", kFormatTiff, Cut(tiff, tiff.size() / 2)});
  c.push_back({"TiffHeaderOnly", kFormatTiff, Cut(tiff, 8)});
  // --- BMP (offsets: 10 pixel offset, 18 width, 22 height)
  c.push_back({"BmpHeightIntMin", kFormatBmp, BmpWith(22, 0x80000000u)});  // -height overflows int32
  c.push_back({"BmpHugeHeight", kFormatBmp, BmpWith(22, 1000000)});
  c.push_back({"BmpHugeNegativeHeight", kFormatBmp, BmpWith(22, static_cast<uint32_t>(-1000000))});
  c.push_back({"BmpNegativeWidth", kFormatBmp, BmpWith(18, static_cast<uint32_t>(-8))});
  // Within the size limit, but the file holds 128 bytes of pixels: rejected before allocating.
  c.push_back({"BmpLargeSizeTinyData", kFormatBmp, [] {
                 Bytes b = BmpWith(18, 30000);
                 PutLe32(b, 22, 30000);
                 return b;
               }()});
  c.push_back({"BmpOffsetBeyondFile", kFormatBmp, BmpWith(10, 0x7FFFFFF0u)});
  c.push_back({"BmpOffsetInsideHeader", kFormatBmp, BmpWith(10, 20)});
  c.push_back({"BmpTruncatedPixels", kFormatBmp, Cut(bmp, bmp.size() - 1)});
  c.push_back({"BmpUnknownHeaderSize", kFormatBmp, BmpWith(14, 41)});
  c.push_back({"BmpBitDepth7", kFormatBmp, [] {
                 Bytes b = Encoded(kFormatBmp, 8, 4);
                 b[28] = 7;
                 return b;
               }()});
  c.push_back({"BmpRle8EndsEarly", kFormatBmp, Rle8Bmp(false)});
  c.push_back({"BmpFileHeaderOnly", kFormatBmp, Cut(bmp, 14)});
  // --- GIF
  c.push_back({"GifTruncatedBeforeImageData", kFormatGif, Cut(kTinyGif, 29)});
  c.push_back({"GifTruncatedInsideImageData", kFormatGif, Cut(kTinyGif, 32)});
  c.push_back({"GifNoImage", kFormatGif, [] {
                 Bytes b = Cut(kTinyGif, 19);
                 b.push_back(0x3B);
                 return b;
               }()});
  c.push_back({"GifHugeScreenTinyData", kFormatGif, [] {
                 Bytes b = kTinyGif;
                 b[6] = 0x30, b[7] = 0x75, b[8] = 0x30, b[9] = 0x75;  // 30000 x 30000
                 return b;
               }()});
  c.push_back({"GifNoColourMap", kFormatGif, [] {
                 Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
                 const Bytes rest = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
                 b.insert(b.end(), rest.begin(), rest.end());
                 return b;
               }()});
  // --- Any format
  for (const int format : {kFormatBmp, kFormatGif, kFormatJpeg, kFormatPng, kFormatTiff}) {
    const std::string suffix = std::to_string(format);
    c.push_back({"ZeroLengthAsFormat" + suffix, format, {}});
    c.push_back({"RandomGarbageAsFormat" + suffix, format, Garbage(2048, 7 + format)});
  }
  // Garbage behind each signature reaches the decoders themselves.
  const std::pair<int, Bytes> signatures[] = {{kFormatBmp, {'B', 'M'}},
                                              {kFormatGif, {'G', 'I', 'F', '8', '9', 'a'}},
                                              {kFormatPng, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
                                              {kFormatTiff, {'I', 'I', 42, 0}},
                                              {kFormatTiff, {'M', 'M', 0, 42}}};
  for (const auto& [format, signature] : signatures) {
    Bytes b = signature;
    const Bytes tail = Garbage(1024, 100 + static_cast<unsigned>(c.size()));
    b.insert(b.end(), tail.begin(), tail.end());
    c.push_back({"GarbageAfterSignature" + std::to_string(c.size()), format, b});
  }
  return c;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, FailCleanlyAndSilently) {
  const HostileCase& c = GetParam();
  ::testing::internal::CaptureStderr();
  CImage image;
  const bool loaded = image.Decode(c.bytes.data(), c.bytes.size(), c.format);
  CImage thumb;
  const bool thumbnailed = DecodeThumbnail(c.bytes.data(), c.bytes.size(), c.format, 16, 16, thumb);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.GetLastError().empty());
  EXPECT_FALSE(thumbnailed);
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The same fixtures, repaired, load: the faults above are what make them fail.
TEST(HostileFiles, UndamagedFixturesLoad) {
  CImage image;
  for (const int format : {kFormatBmp, kFormatPng, kFormatTiff}) {
    const Bytes b = Encoded(format);
    EXPECT_TRUE(image.Decode(b.data(), b.size(), format)) << format;
  }
  EXPECT_TRUE(image.Decode(kTinyGif.data(), kTinyGif.size(), kFormatGif)) << image.GetLastError();
  const Bytes tiff = TiffClaiming(4, 4);
  EXPECT_TRUE(image.Decode(tiff.data(), tiff.size(), kFormatTiff)) << image.GetLastError();
  const Bytes rle = Rle8Bmp(true);
  EXPECT_TRUE(image.Decode(rle.data(), rle.size(), kFormatBmp)) << image.GetLastError();
  const Bytes png = PngClaiming(8, 8);
  EXPECT_TRUE(image.Decode(png.data(), png.size(), kFormatPng)) << image.GetLastError();
}

// A bad CRC in an ancillary chunk only drops that chunk.
TEST(HostileFiles, BadCrcInAncillaryChunkIsIgnored) {
  CImage picture = kittest::MakePattern(5, 5);
  Bytes b;
  ASSERT_TRUE(picture.Encode(kFormatPng, b));
  // The writer puts pHYs right after IHDR: 8 signature + 25 IHDR, then 4+4+9 bytes and its CRC.
  ASSERT_EQ(std::string(b.begin() + 37, b.begin() + 41), "pHYs");
  b[33 + 8 + 9] ^= 0xFF;
  CImage image;
  ASSERT_TRUE(image.Decode(b.data(), b.size(), kFormatPng)) << image.GetLastError();
  EXPECT_TRUE(kittest::SamePixels(picture, image));
}

}  // namespace
}  // namespace imagekit
