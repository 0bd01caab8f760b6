// Header reading, the pixel check and banded thumbnails, each against the full decode.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <limits>

#include "platform/imagekit/image_info.h"
#include "tests/imagekit/huge_png.h"
#include "tests/imagekit/image_test_support.h"

namespace imagekit::kittest {
namespace {

struct Sample {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Encoded(const CImage& image, int format) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(image.Encode(format, out)) << image.GetLastError();
  return out;
}

void AppendTo(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// libpng's part alone, so that nothing with a destructor lives where it may longjmp.
void WriteInterlaced(std::vector<uint8_t>* out, png_bytepp rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, out, AppendTo, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
}

// An interlaced R,G,B,A PNG written through libpng, larger than any corpus file.
std::vector<uint8_t> InterlacedPng(const CImage& image) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.GetHeight()));
  for (int y = 0; y < image.GetHeight(); ++y) {
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * image.GetWidth() * 4;
    for (int x = 0; x < image.GetWidth(); ++x) {
      rows[y][4 * x] = image.Row(y)[3 * x + 2];
      rows[y][4 * x + 1] = image.Row(y)[3 * x + 1];
      rows[y][4 * x + 2] = image.Row(y)[3 * x];
      rows[y][4 * x + 3] = image.AlphaRow(y)[x];
    }
  }
  std::vector<uint8_t> out;
  WriteInterlaced(&out, rows.data(), image.GetWidth(), image.GetHeight());
  EXPECT_FALSE(out.empty());
  return out;
}

// Every corpus file of the decoder fuzzer and patterned images of each writable format,
// with and without alpha, sized so that area blocks are uneven.
std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TANDREL_IMAGEKIT_CORPUS)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    Sample s{path.filename().string(), {}};
    EXPECT_TRUE(ReadFileBytes(path.string(), s.bytes));
    samples.push_back(std::move(s));
  }
  const CImage plain = MakePattern(37, 23), alpha = MakePattern(41, 29, true);
  for (const int format : {kFormatBmp, kFormatPng, kFormatTiff, kFormatJpeg}) {
    samples.push_back({"pattern." + std::to_string(format), Encoded(plain, format)});
  }
  samples.push_back({"pattern_alpha.png", Encoded(alpha, kFormatPng)});
  samples.push_back({"pattern_alpha.tif", Encoded(alpha, kFormatTiff)});
  samples.push_back({"pattern_interlaced.png", InterlacedPng(alpha)});
  return samples;
}

int FormatOf(const Sample& s) {
  const int found = DetectFormat(s.bytes.data(), s.bytes.size());
  return found != kFormatNone ? found : kFormatJpeg;
}

TEST(ImageInfo, HeaderGivesWhatTheFullDecodeReports) {
  for (const Sample& s : Samples()) {
    CImage decoded;
    ASSERT_TRUE(decoded.Decode(s.bytes.data(), s.bytes.size(), FormatOf(s))) << s.name;
    ImageInfo info;
    std::string error;
    ASSERT_TRUE(ReadImageInfo(s.bytes.data(), s.bytes.size(), FormatOf(s), info, error)) << s.name << ": " << error;
    EXPECT_EQ(info.format, decoded.GetType()) << s.name;
    EXPECT_EQ(info.width, decoded.GetWidth()) << s.name;
    EXPECT_EQ(info.height, decoded.GetHeight()) << s.name;
    EXPECT_EQ(info.bpp, decoded.GetBpp()) << s.name;
    EXPECT_TRUE(CheckImagePixels(s.bytes.data(), s.bytes.size(), FormatOf(s), error)) << s.name << ": " << error;
  }
}

// Cut and damaged copies: the pixel check fails exactly where the full decode fails.
TEST(ImageInfo, PixelCheckAgreesWithTheFullDecodeOnDamagedFiles) {
  for (const Sample& s : Samples()) {
    std::vector<std::vector<uint8_t>> damaged;
    for (int eighth = 1; eighth < 8; ++eighth) {
      damaged.emplace_back(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(s.bytes.size() * eighth / 8));
    }
    for (const std::size_t at : {s.bytes.size() / 2, s.bytes.size() * 3 / 4, s.bytes.size() - 12}) {
      damaged.push_back(s.bytes);
      damaged.back()[at] ^= 0x5A;
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
      const std::vector<uint8_t>& bytes = damaged[i];
      CImage decoded;
      const bool decodes = decoded.Decode(bytes.data(), bytes.size(), FormatOf(s));
      std::string error;
      EXPECT_EQ(CheckImagePixels(bytes.data(), bytes.size(), FormatOf(s), error), decodes) << s.name << " copy " << i;
      ImageInfo info;
      if (decodes) {
        ASSERT_TRUE(ReadImageInfo(bytes.data(), bytes.size(), FormatOf(s), info, error)) << s.name << " copy " << i;
        EXPECT_EQ(info.width, decoded.GetWidth()) << s.name << " copy " << i;
        EXPECT_EQ(info.height, decoded.GetHeight()) << s.name << " copy " << i;
        EXPECT_EQ(info.bpp, decoded.GetBpp()) << s.name << " copy " << i;
      }
    }
  }
}

// Restores the banding threshold however a test ends.
class BandingFrom {
 public:
  explicit BandingFrom(std::size_t bytes) : saved_(BandedThumbnailBytes()) { SetBandedThumbnailBytes(bytes); }
  ~BandingFrom() { SetBandedThumbnailBytes(saved_); }

 private:
  std::size_t saved_;
};

TEST(BandedThumbnail, SamePixelsAsTheWholeDecode) {
  struct Box {
    int width, height;
  };
  // Down to one pixel, uneven blocks, the picture's own size, and larger than the picture
  // one way (the whole decode then stretches it).
  const Box boxes[] = {{1, 1}, {2, 3}, {5, 4}, {9, 7}, {37, 23}, {60, 2}};
  for (const Sample& s : Samples()) {
    for (const Box& box : boxes) {
      CImage whole, banded;
      bool wholeOk = false, bandedOk = false;
      {
        BandingFrom never(std::numeric_limits<std::size_t>::max());
        wholeOk = DecodeThumbnail(s.bytes.data(), s.bytes.size(), FormatOf(s), box.width, box.height, whole);
      }
      {
        BandingFrom always(0);
        bandedOk = DecodeThumbnail(s.bytes.data(), s.bytes.size(), FormatOf(s), box.width, box.height, banded);
      }
      ASSERT_TRUE(wholeOk) << s.name;
      ASSERT_TRUE(bandedOk) << s.name << " " << banded.GetLastError();
      EXPECT_TRUE(SamePixels(whole, banded)) << s.name << " " << box.width << "x" << box.height;
      EXPECT_EQ(banded.GetType(), whole.GetType()) << s.name;
    }
  }
}

// The fitted thumbnail: bands and the whole decode agree, the result is the whole box, and
// the picture keeps its shape (an area of the box's grey on the two short sides).
TEST(BandedThumbnail, FittedSamePixelsAsTheWholeDecodeAndTheWholeBox) {
  struct Box {
    int width, height;
  };
  const Box boxes[] = {{1, 1}, {5, 4}, {37, 23}, {16, 60}};
  const Rgbquad grey{200, 200, 200, 0};
  for (const Sample& s : Samples()) {
    for (const Box& box : boxes) {
      CImage whole, banded;
      bool wholeOk = false, bandedOk = false;
      {
        BandingFrom never(std::numeric_limits<std::size_t>::max());
        wholeOk = DecodeFittedThumbnail(s.bytes.data(), s.bytes.size(), FormatOf(s), box.width, box.height, grey,
                                        whole);
      }
      {
        BandingFrom always(0);
        bandedOk = DecodeFittedThumbnail(s.bytes.data(), s.bytes.size(), FormatOf(s), box.width, box.height, grey,
                                         banded);
      }
      ASSERT_TRUE(wholeOk) << s.name;
      ASSERT_TRUE(bandedOk) << s.name << " " << banded.GetLastError();
      EXPECT_EQ(whole.GetWidth(), box.width) << s.name;
      EXPECT_EQ(whole.GetHeight(), box.height) << s.name;
      EXPECT_TRUE(SamePixels(whole, banded)) << s.name << " " << box.width << "x" << box.height;
    }
  }
}

// 30000 x 30000 one-bit pixels in about 110 KB: the full decode would hold 2.7 GB. The
// header, the pixel check and the thumbnail run within a data limit far below that.
TEST(HugePicture, InfoPixelCheckAndThumbnailStayWithinABand) {
  constexpr int kSide = 30000;
  const std::vector<uint8_t> png = MakeHalfWhitePng(kSide);
  EXPECT_LT(png.size(), 200'000u);
  DataLimit limit(std::size_t{512} << 20);
  ImageInfo info;
  std::string error;
  ASSERT_TRUE(ReadImageInfo(png.data(), png.size(), kFormatPng, info, error)) << error;
  EXPECT_EQ(info.width, kSide);
  EXPECT_EQ(info.height, kSide);
  EXPECT_EQ(info.bpp, 1);
  EXPECT_TRUE(CheckImagePixels(png.data(), png.size(), kFormatPng, error)) << error;
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(png.data(), png.size(), kFormatPng, 160, 120, thumb)) << thumb.GetLastError();
  ASSERT_EQ(thumb.GetWidth(), 160);
  ASSERT_EQ(thumb.GetHeight(), 120);
  for (const int y : {0, 60, 119}) {
    EXPECT_EQ(Rgb(thumb, 0, y), 0xFFFFFFu);
    EXPECT_EQ(Rgb(thumb, 79, y), 0xFFFFFFu);
    EXPECT_EQ(Rgb(thumb, 80, y), 0x000000u);
    EXPECT_EQ(Rgb(thumb, 159, y), 0x000000u);
  }
  // The same file cut short fails the check as the full decode fails it.
  const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  EXPECT_FALSE(CheckImagePixels(cut.data(), cut.size(), kFormatPng, error));
  EXPECT_FALSE(DecodeThumbnail(cut.data(), cut.size(), kFormatPng, 160, 120, thumb));
}

}  // namespace
}  // namespace imagekit::kittest
