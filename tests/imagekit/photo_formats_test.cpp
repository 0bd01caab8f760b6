// The read-only photo formats (HEIF, AVIF, WebP, camera RAW) over the small fixtures made
// by tests/data/formats/make_fixtures.py: sizes, upright pixels, the camera record, the
// fast thumbnails, the EXIF carried into a JPEG copy, and damaged or oversized files.
#include <algorithm>
#include <cstring>

#include "platform/imagekit/image_info.h"
#include "platform/imagekit/raw_previews.h"
#include "platform/lazylib/lazy_library.h"
#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Fixture(const std::string& name) { return std::string(TANDREL_FORMAT_FIXTURES) + "/" + name; }

Bytes Read(const std::string& name) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(Fixture(name), bytes)) << name;
  return bytes;
}

struct PhotoCase {
  const char* file;
  int format;  // what the name says
  int width, height, bpp;
  bool camera;  // carries the fixtures' camera record
};

const PhotoCase kPhotos[] = {
    {"photo.heic", kFormatHeif, 160, 96, 24, true},
    {"photo_irot90.heic", kFormatHeif, 96, 160, 24, true},
    {"photo_imir.heic", kFormatHeif, 160, 96, 24, true},
    {"photo.avif", kFormatAvif, 160, 96, 24, true},
    {"photo_o1.webp", kFormatWebp, 160, 96, 24, true},
    {"photo_o6.webp", kFormatWebp, 96, 160, 24, true},
    {"small_lossless.webp", kFormatWebp, 40, 25, 24, false},
    {"photo_o1.dng", kFormatRaw, 160, 96, 48, true},
    {"photo_o6.dng", kFormatRaw, 96, 160, 48, true},
};

class PhotoFormats : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(PhotoFormats, DecodesUprightWithItsSizeDepthAndCameraRecord) {
  const PhotoCase& c = GetParam();
  CImage image;
  ASSERT_TRUE(image.Load(Fixture(c.file), c.format)) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), c.width);
  EXPECT_EQ(image.GetHeight(), c.height);
  EXPECT_EQ(image.GetBpp(), c.bpp);
  EXPECT_EQ(image.GetType(), c.format);
  const ExifInfo& exif = image.Exif();
  EXPECT_EQ(exif.isExif, c.camera);
  if (c.camera) {
    EXPECT_EQ(exif.cameraMake, "Tandrel Test Camera");
    EXPECT_EQ(exif.cameraModel, "TC-1");
    EXPECT_EQ(exif.dateTime, "2024:06:01 10:20:30");
    EXPECT_EQ(exif.isoEquivalent, 400);
    EXPECT_EQ(exif.flashUsed, 1);
    EXPECT_FLOAT_EQ(exif.apertureFNumber, 2.8f);
    EXPECT_FLOAT_EQ(exif.exposureTime, 1.0f / 125);
    EXPECT_FLOAT_EQ(exif.focalLength, 35.0f);
  }
  // The same record through the path reader File Properties uses.
  ExifInfo byPath;
  EXPECT_EQ(ReadExif(Fixture(c.file), byPath), c.camera);
  EXPECT_EQ(byPath.cameraModel, exif.cameraModel);
}

TEST_P(PhotoFormats, HeaderAndPixelCheckAgreeWithTheDecode) {
  const PhotoCase& c = GetParam();
  const Bytes bytes = Read(c.file);
  ImageInfo info;
  std::string error;
  ASSERT_TRUE(ReadImageInfo(bytes.data(), bytes.size(), c.format, info, error)) << error;
  EXPECT_EQ(info.format, c.format);
  EXPECT_EQ(info.width, c.width);
  EXPECT_EQ(info.height, c.height);
  EXPECT_EQ(info.bpp, c.bpp);
  EXPECT_TRUE(CheckImagePixels(bytes.data(), bytes.size(), c.format, error)) << error;
}

TEST_P(PhotoFormats, ThumbnailFillsTheBox) {
  const PhotoCase& c = GetParam();
  for (const auto& [w, h] : {std::pair{128, 96}, std::pair{32, 20}, std::pair{300, 200}}) {
    CImage thumb;
    ASSERT_TRUE(LoadThumbnail(Fixture(c.file), c.format, w, h, thumb)) << c.file << " " << thumb.GetLastError();
    EXPECT_EQ(thumb.GetWidth(), w);
    EXPECT_EQ(thumb.GetHeight(), h);
    EXPECT_EQ(thumb.GetType(), c.format);
  }
}

TEST_P(PhotoFormats, RefusedPastThePixelLimit) {
  const PhotoCase& c = GetParam();
  const std::size_t saved = MaxPixels();
  SetMaxPixels(static_cast<std::size_t>(c.width) * c.height - 1);
  CImage image;
  CImage thumb;
  ImageInfo info;
  std::string error;
  const Bytes bytes = Read(c.file);
  EXPECT_FALSE(image.Decode(bytes.data(), bytes.size(), c.format));
  EXPECT_FALSE(image.GetLastError().empty());
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(ReadImageInfo(bytes.data(), bytes.size(), c.format, info, error));
  EXPECT_FALSE(DecodeThumbnail(bytes.data(), bytes.size(), c.format, 32, 24, thumb));
  SetMaxPixels(saved);
}

TEST_P(PhotoFormats, CutFilesFailCleanly) {
  const PhotoCase& c = GetParam();
  const Bytes whole = Read(c.file);
  for (const std::size_t keep : {std::size_t{0}, std::size_t{16}, whole.size() / 3, whole.size() * 2 / 3}) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    CImage image;
    std::string error;
    EXPECT_FALSE(image.Decode(cut.data(), cut.size(), c.format)) << c.file << " cut to " << keep;
    EXPECT_FALSE(image.IsValid());
    // The reason is one line (the command line prints it as one).
    EXPECT_FALSE(image.GetLastError().empty());
    EXPECT_EQ(image.GetLastError().find_first_of("\r\n"), std::string::npos) << image.GetLastError();
    EXPECT_FALSE(CheckImagePixels(cut.data(), cut.size(), c.format, error)) << c.file << " cut to " << keep;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PhotoFormats, ::testing::ValuesIn(kPhotos),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// Each turned or mirrored fixture shows the plain one's pixels turned upright.
struct TurnCase {
  const char* turned;
  const char* plain;
  int format;
  int orientation;  // what ApplyOrientation does to the plain decode to give the turned one
};

TEST(PhotoOrientation, TurnedFilesComeUpright) {
  const TurnCase cases[] = {
      {"photo_irot90.heic", "photo.heic", kFormatHeif, 8},  // irot 1: a quarter turn anti-clockwise
      // imir axis 0: libheif 1.15 mirrors it top to bottom.
      {"photo_imir.heic", "photo.heic", kFormatHeif, 4},
      {"photo_o6.webp", "photo_o1.webp", kFormatWebp, 6},
      {"photo_o6.dng", "photo_o1.dng", kFormatRaw, 6},
  };
  for (const TurnCase& c : cases) {
    CImage turned, plain;
    ASSERT_TRUE(turned.Load(Fixture(c.turned), c.format)) << c.turned;
    ASSERT_TRUE(plain.Load(Fixture(c.plain), c.format)) << c.plain;
    ASSERT_TRUE(plain.ApplyOrientation(c.orientation));
    EXPECT_TRUE(kittest::SamePixels(turned, plain)) << c.turned;
    // The thumbnail turns the same way.
    CImage turnedThumb, plainThumb;
    ASSERT_TRUE(LoadThumbnail(Fixture(c.turned), c.format, 20, 32, turnedThumb));
    ASSERT_TRUE(LoadThumbnail(Fixture(c.plain), c.format, 32, 20, plainThumb));
    ASSERT_TRUE(plainThumb.ApplyOrientation(c.orientation));
    ASSERT_TRUE(plainThumb.ResampleArea(20, 32));
    // Pictures turned before or after shrinking differ by rounding only (a thumbnail
    // turned the wrong way differs by far more: about 40 on these).
    long total = 0;
    for (int y = 0; y < 32; ++y) {
      for (int i = 0; i < 20 * 3; ++i) total += std::abs(turnedThumb.Row(y)[i] - plainThumb.Row(y)[i]);
    }
    EXPECT_LE(total / (20 * 32 * 3), 8) << c.turned;
  }
}

// The RAW thumbnail is the camera's embedded preview, never a demosaic of the sensor data.
TEST(PhotoThumbnails, RawThumbnailIsTheEmbeddedPreview) {
  const Bytes dng = Read("photo_o1.dng");
  static constexpr uint8_t kSoi[] = {0xFF, 0xD8, 0xFF};
  const auto at = std::search(dng.begin(), dng.end(), std::begin(kSoi), std::end(kSoi));
  ASSERT_NE(at, dng.end());
  const std::size_t offset = static_cast<std::size_t>(at - dng.begin());
  CImage fromPreview, fromRaw, demosaiced;
  ASSERT_TRUE(DecodeThumbnail(dng.data() + offset, dng.size() - offset, kFormatJpeg, 80, 50, fromPreview));
  ASSERT_TRUE(DecodeThumbnail(dng.data(), dng.size(), kFormatRaw, 80, 50, fromRaw));
  EXPECT_TRUE(kittest::SamePixels(fromRaw, fromPreview));
  // Read from the file (headers and preview only), the same thumbnail.
  CImage fromFile;
  ASSERT_TRUE(LoadThumbnail(Fixture("photo_o1.dng"), kFormatRaw, 80, 50, fromFile));
  EXPECT_TRUE(kittest::SamePixels(fromFile, fromPreview));
  // A JPEG named as a RAW is shown as the JPEG it is.
  kittest::TempFolder folder;
  CImage pattern = kittest::MakePattern(40, 30);
  ASSERT_TRUE(pattern.Save(folder.File("not_raw.nef"), kFormatJpeg));
  CImage jpegThumb;
  ASSERT_TRUE(LoadThumbnail(folder.File("not_raw.nef"), kFormatRaw, 20, 15, jpegThumb));
  EXPECT_EQ(jpegThumb.GetType(), kFormatJpeg);
  ASSERT_TRUE(demosaiced.Decode(dng.data(), dng.size(), kFormatRaw));
  ASSERT_TRUE(demosaiced.ResampleArea(80, 50));
  EXPECT_FALSE(kittest::SamePixels(fromRaw, demosaiced));
}

// A DNG as converters write it holds a small RGB thumbnail (the fixtures' is one colour)
// beside its JPEG preview: a thumbnail takes the smallest picture that covers the box and
// has the photo's shape, from memory and from the file alike, turned upright.
TEST(PhotoThumbnails, RawThumbnailTakesTheSmallestCoveringPicture) {
  struct Case {
    const char* file;
    int width, height;  // the box, upright
    bool fromThumbnail;
  };
  const Case cases[] = {
      {"photo_thumb_o1.dng", 80, 48, true},    // the 80 x 48 thumbnail covers it
      {"photo_thumb_o1.dng", 64, 30, true},
      {"photo_thumb_o1.dng", 120, 72, false},  // too small: the 160 x 96 preview
      {"photo_boxed_o1.dng", 64, 30, false},   // 80 x 60: letter-boxed, not the photo's shape
      {"photo_thumb_o6.dng", 48, 80, true},    // stored across, shown upright
      {"photo_thumb_o6.dng", 72, 120, false},
  };
  auto oneColour = [](const CImage& image) {
    for (int y = 0; y < image.GetHeight(); ++y) {
      const uint8_t* p = image.Row(y);
      for (int x = 0; x < image.GetWidth(); ++x, p += 3) {
        if (p[0] != 30 || p[1] != 200 || p[2] != 10) return false;
      }
    }
    return true;
  };
  for (const Case& c : cases) {
    const Bytes bytes = Read(c.file);
    CImage fromMemory, fromFile;
    ASSERT_TRUE(DecodeThumbnail(bytes.data(), bytes.size(), kFormatRaw, c.width, c.height, fromMemory)) << c.file;
    ASSERT_TRUE(LoadThumbnail(Fixture(c.file), kFormatRaw, c.width, c.height, fromFile)) << c.file;
    EXPECT_TRUE(kittest::SamePixels(fromMemory, fromFile)) << c.file << " " << c.width;
    EXPECT_EQ(oneColour(fromMemory), c.fromThumbnail) << c.file << " " << c.width;
    EXPECT_GE(fromMemory.GetWidth(), c.width) << c.file;
    EXPECT_GE(fromMemory.GetHeight(), c.height) << c.file;
    EXPECT_EQ(fromMemory.GetWidth() > fromMemory.GetHeight(), c.width > c.height) << c.file;  // upright
  }
}

// The walk over a RAW's IFDs trusts nothing it reads: a chain that loops ends, a picture
// outside the file is not offered, an entry count past the limits refuses the file.
TEST(PhotoThumbnails, RawLayoutWalkIsBounded) {
  const Bytes good = Read("photo_thumb_o1.dng");
  auto u16 = [](const Bytes& b, std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
  auto u32 = [](const Bytes& b, std::size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24);
  };
  auto put32 = [](Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  const uint32_t ifd0 = u32(good, 4);
  const unsigned count = u16(good, ifd0);
  auto entry = [&](unsigned tag) {
    for (unsigned i = 0; i < count; ++i) {
      if (u16(good, ifd0 + 2 + 12 * i) == tag) return static_cast<std::size_t>(ifd0 + 2 + 12 * i);
    }
    ADD_FAILURE() << "no tag " << tag;
    return std::size_t{0};
  };
  Bytes loop = good;
  put32(loop, ifd0 + 2 + 12 * count, ifd0);  // IFD0's next IFD is itself
  Bytes outside = good;
  put32(outside, entry(273) + 8, static_cast<uint32_t>(good.size()) - 16);  // the thumbnail runs past the end
  Bytes crowded = good;
  crowded[ifd0] = crowded[ifd0 + 1] = 0xFF;  // 65535 entries
  struct Case {
    const char* name;
    const Bytes* bytes;
    bool read;
    std::size_t pictures;
  };
  const Case cases[] = {{"good", &good, true, 2}, {"loop", &loop, true, 2}, {"outside", &outside, true, 1},
                        {"crowded", &crowded, false, 0}};
  for (const Case& c : cases) {
    const Bytes& b = *c.bytes;
    const codec::ReadAt read = [&b](uint64_t offset, std::size_t length, uint8_t* out) {
      if (offset > b.size() || length > b.size() - offset) return false;
      std::memcpy(out, b.data() + offset, length);
      return true;
    };
    codec::RawLayout layout;
    EXPECT_EQ(codec::ReadRawLayout(read, b.size(), layout), c.read) << c.name;
    EXPECT_EQ(layout.pictures.size(), c.pictures) << c.name;
    for (const codec::EmbeddedPicture& p : layout.pictures) EXPECT_LE(p.offset + p.length, b.size()) << c.name;
  }
  // A decoder library that is not installed is named in the message.
  std::string error;
  EXPECT_EQ(lazylib::OpenLibrary("libtandrel-not-installed.so.0", error), nullptr);
  EXPECT_NE(error.find("libtandrel-not-installed.so.0"), std::string::npos) << error;
}

// A JPEG copy carries the camera record, upright: Orientation 1.
TEST(PhotoExifCopy, JpegCopyKeepsTheCameraRecordWithOrientationOne) {
  for (const auto& [file, format] : {std::pair{"photo.heic", kFormatHeif}, std::pair{"photo.avif", kFormatAvif},
                                     std::pair{"photo_o6.webp", kFormatWebp}, std::pair{"photo_o6.dng", kFormatRaw}}) {
    const Bytes bytes = Read(file);
    JpegSection app1;
    ASSERT_TRUE(CameraExifSection(bytes.data(), bytes.size(), format, app1)) << file;
    EXPECT_EQ(app1.marker, 0xE1);
    CImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), format)) << file;
    Bytes jpeg;
    const std::vector<JpegSection> sections{app1};
    ASSERT_TRUE(image.Encode(kFormatJpeg, jpeg, &sections));
    EXPECT_EQ(ReadJpegOrientation(jpeg.data(), jpeg.size()), 1) << file;
    ExifInfo exif;
    ASSERT_TRUE(ReadExifFromMemory(jpeg.data(), jpeg.size(), exif)) << file;
    EXPECT_EQ(exif.cameraMake, "Tandrel Test Camera") << file;
    EXPECT_EQ(exif.dateTime, "2024:06:01 10:20:30") << file;
    EXPECT_EQ(exif.isoEquivalent, 400) << file;
    EXPECT_FLOAT_EQ(exif.exposureTime, 1.0f / 125) << file;
    CImage back;
    ASSERT_TRUE(back.Decode(jpeg.data(), jpeg.size(), kFormatJpeg));
    EXPECT_EQ(back.GetWidth(), image.GetWidth()) << file;  // not turned a second time
  }
  const Bytes plain = Read("small_lossless.webp");
  JpegSection none;
  EXPECT_FALSE(CameraExifSection(plain.data(), plain.size(), kFormatWebp, none));
}

TEST(PhotoFormatDetection, SignaturesAndNames) {
  struct Case {
    Bytes head;
    int asked;
    int resolved;
  };
  auto b = [](const char* text, std::size_t n) { return Bytes(text, text + n); };
  const Case cases[] = {
      {b("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), kFormatJpeg, kFormatHeif},
      {b("\0\0\0\x18" "ftypmif1\0\0\0\0mif1heic", 24), kFormatNone, kFormatHeif},
      {b("\0\0\0\x1c" "ftypavif\0\0\0\0avifmif1miaf", 28), kFormatHeif, kFormatAvif},
      {b("\0\0\0\x18" "ftypmif1\0\0\0\0mif1avif", 24), kFormatNone, kFormatAvif},
      {b("\0\0\0\x18" "ftypcrx \0\0\0\x01" "crx isom", 24), kFormatNone, kFormatRaw},
      {b("\0\0\0\x14" "ftypisom\0\0\0\0isom", 20), kFormatHeif, kFormatHeif},  // unknown brand: as named
      {b("RIFF\x10\0\0\0WEBPVP8 ", 16), kFormatJpeg, kFormatWebp},
      {b("RIFF\x10\0\0\0WAVEfmt ", 16), kFormatWebp, kFormatWebp},  // not WebP: as named, the decoder refuses
      {b("IIRO\x08\0\0\0", 8), kFormatNone, kFormatRaw},
      {b("IIU\0\x08\0\0\0", 8), kFormatNone, kFormatRaw},
      {b("FUJIFILMCCD-RAW 0201", 20), kFormatNone, kFormatRaw},
      {b("II*\0\x08\0\0\0", 8), kFormatRaw, kFormatRaw},    // a DNG, NEF or CR2 named so
      {b("II*\0\x08\0\0\0", 8), kFormatTiff, kFormatTiff},
      {b("MM\0*\0\0\0\x08", 8), kFormatRaw, kFormatRaw},
      {b("\xFF\xD8\xFF\xE0", 4), kFormatRaw, kFormatJpeg},  // a JPEG named .nef is a JPEG
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveFormat(c.asked, c.head.data(), c.head.size()), c.resolved)
        << std::string(c.head.begin(), c.head.begin() + 12);
  }
  EXPECT_FALSE(IsWritableFormat(kFormatHeif));
  EXPECT_FALSE(IsWritableFormat(kFormatRaw));
  EXPECT_TRUE(IsWritableFormat(kFormatTiff));
  EXPECT_TRUE(IsReadOnlyPhotoFormat(kFormatWebp));
  EXPECT_FALSE(IsReadOnlyPhotoFormat(kFormatGif));
}

// Garbage behind each new signature, and a HEIF declaring a picture beyond the limits.
TEST(PhotoHostile, DamagedFilesAreRefusedCleanly) {
  Bytes heic = Read("photo.heic");
  // The ispe box gives the declared size: claim 40000 x 40000.
  static constexpr uint8_t kIspe[] = {'i', 's', 'p', 'e'};
  for (auto it = heic.begin(); (it = std::search(it, heic.end(), std::begin(kIspe), std::end(kIspe))) != heic.end(); ++it) {
    const std::size_t at = static_cast<std::size_t>(it - heic.begin()) + 8;  // after the version and flags
    for (int i = 0; i < 8; ++i) heic[at + i] = i % 4 == 0 ? 0 : (i % 4 == 1 ? 0 : (i % 4 == 2 ? 0x9C : 0x40));
  }
  Bytes webp = Read("photo_o1.webp");
  for (std::size_t i = 40; i < webp.size(); i += 7) webp[i] ^= 0x5A;
  Bytes dng = Read("photo_o1.dng");
  dng[4] = 0xF0;  // IFD0 beyond the end of the file
  const std::pair<Bytes, int> cases[] = {
      {heic, kFormatHeif},
      {webp, kFormatWebp},
      {dng, kFormatRaw},
      {Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, kFormatWebp},
      {Bytes{0, 0, 0, 16, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0}, kFormatHeif},
      {Bytes{'F', 'U', 'J', 'I', 'F', 'I', 'L', 'M', 'C', 'C', 'D', '-', 'R', 'A', 'W', ' '}, kFormatRaw},
      {Bytes(300, 0xAB), kFormatRaw},
  };
  for (const auto& [bytes, format] : cases) {
    CImage image, thumb;
    ImageInfo info;
    std::string error;
    EXPECT_FALSE(image.Decode(bytes.data(), bytes.size(), format)) << format;
    EXPECT_FALSE(image.GetLastError().empty());
    EXPECT_FALSE(DecodeThumbnail(bytes.data(), bytes.size(), format, 32, 24, thumb)) << format;
    EXPECT_FALSE(CheckImagePixels(bytes.data(), bytes.size(), format, error)) << format;
  }
}

// A few hundred bytes in ISO boxes behind a RIFF tag (found by fuzzing) kept exiv2's video
// reader busy for minutes: the camera record of a RAW that is not a TIFF-like container
// comes from LibRaw alone, which refuses this one at once, and no file named as a photo
// is handed to exiv2's video readers.
TEST(PhotoHostile, RawCameraRecordOfABoxedFileReturns) {
  const Bytes bytes = Read("hostile_crx_riff.cr3");
  for (int format : {kFormatRaw, kFormatHeif, kFormatPng, kFormatNone}) {
    ExifInfo exif;
    EXPECT_FALSE(ReadExifFromMemoryAs(bytes.data(), bytes.size(), format, exif)) << format;
    EXPECT_TRUE(exif.cameraMake.empty());
    CImage thumb;
    EXPECT_FALSE(DecodeThumbnail(bytes.data(), bytes.size(), format, 32, 24, thumb)) << format;
  }
}

}  // namespace
}  // namespace imagekit
