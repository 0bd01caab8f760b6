// Photos are loaded upright: the EXIF orientation a camera records (turns and mirrors,
// all eight values) is applied by the full decode and by the thumbnail decode, and a
// JPEG written from such a photo records Orientation 1 and its own pixel size.
#include <algorithm>
#include <cstring>
#include <functional>

#include <exiv2/exiv2.hpp>

#include "tests/imagekit/image_test_support.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using Bytes = std::vector<uint8_t>;

// An EXIF APP1 segment holding `orientation` (and the pixel size of the stored image).
Bytes ExifSegment(long orientation, Exiv2::ByteOrder order, int width, int height) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Olympus";
  exif["Exif.Image.Orientation"] = uint16_t(orientation);
  exif["Exif.Photo.DateTimeOriginal"] = "2015:06:01 12:30:45";
  exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
  exif["Exif.Photo.PixelYDimension"] = uint16_t(height);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, exif);
  Bytes segment(6 + blob.size());
  std::memcpy(segment.data(), "Exif\0\0", 6);
  std::copy(blob.begin(), blob.end(), segment.begin() + 6);
  return segment;
}

// The JPEG with the EXIF segment put straight after SOI, as a camera writes it.
Bytes WithExif(const Bytes& jpeg, const Bytes& segment) {
  const std::size_t length = segment.size() + 2;
  Bytes out = {jpeg[0], jpeg[1], 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length & 0xFF)};
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Blocks of distinct colours, no symmetry: every turn and mirror gives another image.
CImage Asymmetric(int width, int height) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(20 + 200 * x / width);
      p[1] = static_cast<uint8_t>(20 + 200 * y / height);
      p[2] = static_cast<uint8_t>(x < width / 4 && y < height / 3 ? 240 : 60);
    }
  return image;
}

// What a viewer shows for each orientation, from the EXIF standard's wording ("the 0th
// row is the visual top/bottom/left/right, the 0th column the visual left/right/top/
// bottom"): the stored pixel shown at (x, y) of the upright image, whose width is w.
struct OrientationCase {
  int orientation;
  bool turned;  // width and height change places
  std::function<std::pair<int, int>(int x, int y, int w, int h)> stored;  // w, h of the stored image
};

const OrientationCase kCases[] = {
    {1, false, [](int x, int y, int, int) { return std::pair{x, y}; }},
    {2, false, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; }},          // row 0 top, column 0 right
    {3, false, [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},  // row 0 bottom, column 0 right
    {4, false, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},          // row 0 bottom, column 0 left
    {5, true, [](int x, int y, int, int) { return std::pair{y, x}; }},                      // row 0 left, column 0 top
    {6, true, [](int x, int y, int, int h) { return std::pair{y, h - 1 - x}; }},            // row 0 right, column 0 top
    {7, true, [](int x, int y, int w, int h) { return std::pair{w - 1 - y, h - 1 - x}; }},  // row 0 right, column 0 bottom
    {8, true, [](int x, int y, int w, int) { return std::pair{w - 1 - y, x}; }},            // row 0 left, column 0 bottom
};

// The stored image as a viewer shows it under `c`.
CImage Shown(const CImage& stored, const OrientationCase& c) {
  const int w = stored.GetWidth(), h = stored.GetHeight();
  CImage out;
  EXPECT_TRUE(out.Create(c.turned ? h : w, c.turned ? w : h));
  for (int y = 0; y < out.GetHeight(); ++y)
    for (int x = 0; x < out.GetWidth(); ++x) {
      const auto [sx, sy] = c.stored(x, y, w, h);
      std::memcpy(out.Row(y) + 3 * x, stored.Row(sy) + 3 * sx, 3);
    }
  return out;
}

class JpegOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(JpegOrientation, FullDecodeIsUpright) {
  const OrientationCase& c = GetParam();
  const Bytes plain = testing::EncodeJpegBytes(Asymmetric(24, 16));
  CImage stored;
  ASSERT_TRUE(stored.Decode(plain.data(), plain.size(), kFormatJpeg));
  for (Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    const Bytes photo = WithExif(plain, ExifSegment(c.orientation, order, 24, 16));
    CImage loaded;
    ASSERT_TRUE(loaded.Decode(photo.data(), photo.size(), kFormatJpeg)) << loaded.GetLastError();
    EXPECT_TRUE(kittest::SamePixels(loaded, Shown(stored, c))) << (order == Exiv2::bigEndian ? "MM" : "II");
    EXPECT_EQ(loaded.GetBpp(), 24);
    EXPECT_EQ(loaded.Exif().cameraMake, "Olympus");
  }
}

// The turn is applied while the rows are decoded: every kind of JPEG, with sides that end
// inside the blocks of rows and columns the decode moves at once, comes out as the stored
// image shown under the orientation, with the resolutions changing places when turned.
// The screen-sized picture: decoded at the smallest DCT scale that covers the upright
// box, upright, and exactly the stored picture at that scale shown under the orientation.
TEST_P(JpegOrientation, PreviewIsUprightAtTheSmallestCoveringScale) {
  const OrientationCase& c = GetParam();
  const Bytes plain = testing::EncodeJpegBytes(Asymmetric(256, 128));
  const Bytes photo = WithExif(plain, ExifSegment(c.orientation, Exiv2::littleEndian, 256, 128));
  struct Box {
    int width, height;  // upright
    int scale;          // 1/scale expected; 0: refused (only the full size covers it)
  };
  const int uw = c.turned ? 128 : 256, uh = c.turned ? 256 : 128;
  const Box boxes[] = {
      {uw / 8, uh / 8, 8}, {uw / 8 + 1, uh / 8, 4}, {uw / 4, uh / 4 + 1, 2}, {uw / 2, uh / 2, 2},
      {uw / 2 + 1, 1, 0}, {uw, uh, 0},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(std::to_string(box.width) + " x " + std::to_string(box.height));
    CImage preview;
    ASSERT_EQ(DecodeJpegPreview(photo.data(), photo.size(), box.width, box.height, preview), box.scale != 0);
    if (box.scale == 0) {
      EXPECT_FALSE(preview.IsValid());
      continue;
    }
    CImage stored;  // the orientation-1 file at the same scale
    ASSERT_TRUE(DecodeJpegPreview(plain.data(), plain.size(), 256 / box.scale, 128 / box.scale, stored));
    ASSERT_EQ(stored.GetWidth(), 256 / box.scale);
    EXPECT_EQ(preview.GetWidth(), uw / box.scale);
    EXPECT_EQ(preview.GetHeight(), uh / box.scale);
    EXPECT_EQ(preview.GetBpp(), 24);
    EXPECT_TRUE(kittest::SamePixels(preview, Shown(stored, c)));
  }
}

TEST_P(JpegOrientation, FullDecodeTurnsEveryLayout) {
  const OrientationCase& c = GetParam();
  auto colours = [](int x, int y, uint8_t* out) {
    out[0] = static_cast<uint8_t>(x * 7 + y), out[1] = static_cast<uint8_t>(y * 5 + 3 * x);
    out[2] = static_cast<uint8_t>((x ^ y) * 3);
  };
  auto grey = [](int x, int y, uint8_t* out) { out[0] = static_cast<uint8_t>(x * 3 + y * 11); };
  auto inks = [](int x, int y, uint8_t* out) {
    out[0] = static_cast<uint8_t>(x * 9), out[1] = static_cast<uint8_t>(y * 13), out[2] = 40;
    out[3] = static_cast<uint8_t>(200 - x - y);
  };
  struct Layout {
    const char* name;
    Bytes jpeg;
  };
  const Layout layouts[] = {
      {"ours 530 x 37", testing::EncodeJpegBytes(Asymmetric(530, 37))},
      {"ours 37 x 530", testing::EncodeJpegBytes(Asymmetric(37, 530))},
      {"grey 21 x 19", testing::EncodeWithLibjpeg({21, 19, 1, JCS_GRAYSCALE, false, 1, 72, 72, grey})},
      {"cmyk 13 x 11", testing::EncodeWithLibjpeg({13, 11, 4, JCS_CMYK, false, 1, 72, 72, inks})},
      {"progressive 600 x 20, 300 x 72 dpi",
       testing::EncodeWithLibjpeg({600, 20, 3, JCS_RGB, true, 1, 300, 72, colours})},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    CImage stored;
    ASSERT_TRUE(stored.Decode(layout.jpeg.data(), layout.jpeg.size(), kFormatJpeg)) << stored.GetLastError();
    const Bytes photo =
        WithExif(layout.jpeg, ExifSegment(c.orientation, Exiv2::littleEndian, stored.GetWidth(), stored.GetHeight()));
    CImage loaded;
    ASSERT_TRUE(loaded.Decode(photo.data(), photo.size(), kFormatJpeg)) << loaded.GetLastError();
    EXPECT_TRUE(kittest::SamePixels(loaded, Shown(stored, c)));
    EXPECT_EQ(loaded.GetBpp(), stored.GetBpp());
    EXPECT_EQ(loaded.GetXDpi(), c.turned ? stored.GetYDpi() : stored.GetXDpi());
    EXPECT_EQ(loaded.GetYDpi(), c.turned ? stored.GetXDpi() : stored.GetYDpi());
  }
}

// The thumbnail decode turns the photo as the full decode does. Sizes divide evenly, so
// shrinking and turning may come in either order with the same result.
TEST_P(JpegOrientation, ThumbnailDecodeIsUpright) {
  const OrientationCase& c = GetParam();
  const Bytes plain = testing::EncodeJpegBytes(Asymmetric(64, 32));
  CImage storedThumb;
  ASSERT_TRUE(DecodeThumbnail(plain.data(), plain.size(), kFormatJpeg, 16, 8, storedThumb));
  const Bytes photo = WithExif(plain, ExifSegment(c.orientation, Exiv2::littleEndian, 64, 32));
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, c.turned ? 8 : 16, c.turned ? 16 : 8, thumb));
  EXPECT_TRUE(kittest::SamePixels(thumb, Shown(storedThumb, c)));
}

INSTANTIATE_TEST_SUITE_P(AllEight, JpegOrientation, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Orientation" + std::to_string(info.param.orientation); });

// Values outside the standard's eight, or a tag of the wrong type, leave the pixels as stored.
TEST(JpegOrientationValues, UnknownValuesLeaveThePixelsAsStored) {
  const Bytes plain = testing::EncodeJpegBytes(Asymmetric(24, 16));
  CImage stored;
  ASSERT_TRUE(stored.Decode(plain.data(), plain.size(), kFormatJpeg));
  Bytes wrongType = ExifSegment(6, Exiv2::littleEndian, 24, 16);
  // Exiv2 wrote the orientation as IFD0's second entry (tags sorted: Make 0x010F first).
  const std::size_t ifd0 = 6 + (wrongType[10] | wrongType[11] << 8);
  ASSERT_EQ(wrongType[ifd0 + 2 + 12] | wrongType[ifd0 + 2 + 13] << 8, 0x0112);
  wrongType[ifd0 + 2 + 14] = 4;  // LONG
  for (const Bytes& segment : {ExifSegment(0, Exiv2::littleEndian, 24, 16), ExifSegment(9, Exiv2::bigEndian, 24, 16),
                               ExifSegment(65535, Exiv2::littleEndian, 24, 16), wrongType}) {
    const Bytes photo = WithExif(plain, segment);
    CImage loaded;
    ASSERT_TRUE(loaded.Decode(photo.data(), photo.size(), kFormatJpeg));
    EXPECT_TRUE(kittest::SamePixels(loaded, stored));
  }
  EXPECT_EQ(ReadJpegOrientation(plain.data(), plain.size()), 1);
  const Bytes six = WithExif(plain, ExifSegment(6, Exiv2::bigEndian, 24, 16));
  EXPECT_EQ(ReadJpegOrientation(six.data(), six.size()), 6);
}

long Tag(const Bytes& segment, const char* key) {
  Exiv2::ExifData exif;
  Exiv2::ExifParser::decode(exif, segment.data() + 6, static_cast<uint32_t>(segment.size() - 6));
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  return it == exif.end() ? -1 : it->toLong();
}

// Saving a loaded sideways photo with its own sections (what every save of a JPEG source
// does): the new file says Orientation 1 and the upright size, and loads as it was saved.
TEST(JpegOrientationValues, SavedPhotoRecordsOrientationOneAndItsSize) {
  for (Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    testing::TempFolder folder;
    const std::string source = folder.File("sideways.jpg");
    ASSERT_TRUE(testing::WriteBytes(
        source, WithExif(testing::EncodeJpegBytes(Asymmetric(40, 24)), ExifSegment(6, order, 40, 24))));
    CImage photo;
    ASSERT_TRUE(photo.Load(source, kFormatJpeg));
    ASSERT_EQ(photo.GetWidth(), 24);
    ASSERT_EQ(photo.GetHeight(), 40);
    std::vector<JpegSection> sections;
    ASSERT_TRUE(ReadJpegSections(source, sections));
    const std::string target = folder.File("upright.jpg");
    ASSERT_TRUE(photo.Save(target, kFormatJpeg, &sections));

    std::vector<JpegSection> written;
    ASSERT_TRUE(ReadJpegSections(target, written));
    const auto exif = std::find_if(written.begin(), written.end(), [](const JpegSection& s) { return s.marker == 0xE1; });
    ASSERT_NE(exif, written.end());
    EXPECT_EQ(Tag(exif->data, "Exif.Image.Orientation"), 1);
    EXPECT_EQ(Tag(exif->data, "Exif.Photo.PixelXDimension"), 24);
    EXPECT_EQ(Tag(exif->data, "Exif.Photo.PixelYDimension"), 40);
    CImage reloaded;
    ASSERT_TRUE(reloaded.Load(target, kFormatJpeg));
    EXPECT_EQ(reloaded.GetWidth(), 24);
    EXPECT_EQ(reloaded.GetHeight(), 40);
  }
}

}  // namespace
namespace {

// What the preview decode leaves to the full read: other formats, damaged or empty data.
TEST(JpegPreview, RefusesWhatItCannotShrink) {
  const Bytes jpeg = testing::EncodeJpegBytes(Asymmetric(256, 128));
  Bytes png;
  ASSERT_TRUE(Asymmetric(256, 128).Encode(kFormatPng, png));
  const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  struct Case {
    const char* name;
    const Bytes* data;
    int width, height;
  } cases[] = {
      {"a PNG", &png, 32, 16},
      {"a JPEG cut in half", &cut, 32, 16},
      {"an empty box", &jpeg, 0, 0},
  };
  for (const Case& c : cases) {
    CImage out;
    EXPECT_FALSE(DecodeJpegPreview(c.data->data(), c.data->size(), c.width, c.height, out)) << c.name;
    EXPECT_FALSE(out.IsValid()) << c.name;
  }
  CImage out;
  EXPECT_FALSE(DecodeJpegPreview(nullptr, 0, 32, 16, out));
  EXPECT_TRUE(DecodeJpegPreview(jpeg.data(), jpeg.size(), 32, 16, out));
}

}  // namespace
}  // namespace imagekit
