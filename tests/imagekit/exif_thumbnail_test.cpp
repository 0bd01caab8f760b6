// The thumbnail decode takes a JPEG's stored EXIF thumbnail when it covers the box and
// shows the photo's shape, and falls back to decoding the photo otherwise; damaged or
// hostile EXIF blocks never lead outside their segment.
#include <cstring>
#include <functional>

#include "platform/imagekit/exif_thumbnail.h"
#include "tests/imagekit/image_test_support.h"
#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPhotoColour = 0xC82828;  // red: pixels that came from the photo
constexpr uint32_t kThumbColour = 0x283CC8;  // blue: pixels that came from the stored thumbnail
constexpr uint32_t kThumbOther = 0x28C83C;   // green: the right half of the turned thumbnail

CImage Filled(int width, int height, uint32_t left, uint32_t right) {
  CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = x < width / 2 ? left : right;
      uint8_t* p = image.Row(y) + 3 * x;
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
  return image;
}

Bytes Jpeg(int width, int height, uint32_t colour) {
  return testing::EncodeJpegBytes(Filled(width, height, colour, colour));
}

void Put(Bytes& b, std::size_t at, uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) b[at + (bigEndian ? bytes - 1 - i : i)] = uint8_t(value >> (8 * i));
}

// Positions in the TIFF structure ExifPayload writes, for the cases that damage it.
constexpr std::size_t kIfd1 = 8 + 2 + 12 + 4;
constexpr std::size_t kOffsetEntry = kIfd1 + 2 + 12;
constexpr std::size_t kLengthEntry = kIfd1 + 2 + 24;
constexpr std::size_t kThumbAt = kIfd1 + 2 + 36 + 4;

// "Exif\0\0" and a TIFF structure as cameras write it: IFD0 holding the orientation and
// linking to IFD1, which points at the thumbnail's JPEG stream stored after it.
Bytes ExifPayload(int orientation, const Bytes& thumbnail, bool bigEndian = false,
                  const std::function<void(Bytes& tiff)>& damage = {}) {
  Bytes tiff(kThumbAt);
  std::memcpy(tiff.data(), bigEndian ? "MM\0*" : "II*\0", 4);
  Put(tiff, 4, 8, 4, bigEndian);
  auto entry = [&](std::size_t at, uint16_t tag, uint16_t type, uint32_t value) {
    Put(tiff, at, tag, 2, bigEndian);
    Put(tiff, at + 2, type, 2, bigEndian);
    Put(tiff, at + 4, 1, 4, bigEndian);
    Put(tiff, at + 8, value, type == 3 ? 2 : 4, bigEndian);
  };
  Put(tiff, 8, 1, 2, bigEndian);
  entry(10, 0x0112, 3, uint32_t(orientation));
  Put(tiff, 22, kIfd1, 4, bigEndian);
  Put(tiff, kIfd1, 3, 2, bigEndian);
  entry(kIfd1 + 2, 0x0103, 3, 6);  // Compression: JPEG
  entry(kOffsetEntry, 0x0201, 4, uint32_t(kThumbAt));
  entry(kLengthEntry, 0x0202, 4, uint32_t(thumbnail.size()));
  tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
  if (damage) damage(tiff);
  Bytes payload(6 + tiff.size());
  std::memcpy(payload.data(), "Exif\0\0", 6);
  std::memcpy(payload.data() + 6, tiff.data(), tiff.size());
  return payload;
}

// The JPEG with an APP1 segment put straight after SOI.
Bytes WithApp1(const Bytes& jpeg, const Bytes& payload) {
  const std::size_t length = payload.size() + 2;
  Bytes out = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length & 0xFF)};
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// The same JPEG carrying only the orientation: what the thumbnail decode gives for a
// photo that has no stored thumbnail.
Bytes Oriented(const Bytes& jpeg, int orientation) {
  return WithApp1(jpeg, ExifPayload(orientation, {}, false, [](Bytes& tiff) {
                    Put(tiff, 22, 0, 4, false);  // no IFD1
                  }));
}

enum class Source { kThumbnail, kPhoto };

struct Case {
  const char* name;
  int photoWidth, photoHeight;
  std::function<Bytes()> thumbnail;  // the stored thumbnail's JPEG stream
  int boxWidth, boxHeight;
  Source expected;
  bool bigEndian = false;
  std::function<void(Bytes& tiff)> damage = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Bytes Thumb(int width, int height) { return Jpeg(width, height, kThumbColour); }

const Case kCases[] = {
    {"covers_the_box", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kThumbnail},
    {"big_endian", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kThumbnail, true},
    {"exactly_the_box", 64, 48, [] { return Thumb(16, 12); }, 16, 12, Source::kThumbnail},
    {"larger_than_the_box_is_scaled", 256, 192, [] { return Thumb(128, 96); }, 16, 12, Source::kThumbnail},
    {"aspect_off_by_one_percent", 200, 150, [] { return Thumb(101, 75); }, 16, 12, Source::kThumbnail},
    {"smaller_than_the_box", 64, 48, [] { return Thumb(12, 9); }, 16, 12, Source::kPhoto},
    {"one_pixel", 64, 48, [] { return Thumb(1, 1); }, 16, 12, Source::kPhoto},
    {"aspect_off_by_three_percent", 200, 150, [] { return Thumb(103, 75); }, 16, 12, Source::kPhoto},
    // A 3:2 photo whose 4:3 thumbnail carries black bars.
    {"letter_boxed", 60, 40, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto},
    {"larger_than_the_photo", 32, 24, [] { return Thumb(64, 48); }, 16, 12, Source::kPhoto},
    {"not_a_jpeg", 64, 48, [] { return Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}; }, 16, 12, Source::kPhoto},
    {"cut_in_its_scan", 64, 48, [] { Bytes b = Thumb(32, 24); b.resize(b.size() * 2 / 3); return b; }, 16, 12,
     Source::kPhoto},
    {"declares_a_huge_size", 64, 48,
     [] { Bytes b = Thumb(32, 24); testing::PatchSofSize(b, 20000, 15000); return b; }, 16, 12, Source::kPhoto},
    // A thumbnail with a thumbnail of its own is not what a camera writes.
    {"nests_another_exif_block", 64, 48, [] { return WithApp1(Thumb(32, 24), ExifPayload(1, Thumb(32, 24))); },
     16, 12, Source::kPhoto},
    {"offset_past_the_segment", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kOffsetEntry + 8, uint32_t(t.size()) + 10, 4, false); }},
    {"offset_and_length_overflow", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kOffsetEntry + 8, 0xFFFFFFF0u, 4, false); }},
    {"length_past_the_segment", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kLengthEntry + 8, uint32_t(t.size()), 4, false); }},
    {"length_zero", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kLengthEntry + 8, 0, 4, false); }},
    {"length_of_another_type", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kLengthEntry + 2, 2, 2, false); }},  // ASCII
    {"ifd1_past_the_segment", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, 22, uint32_t(t.size()) - 1, 4, false); }},
    {"ifd1_entries_past_the_segment", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, kIfd1, 0xFFFF, 2, false); }},
    {"ifd0_past_the_segment", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { Put(t, 4, 0x7FFFFFFF, 4, false); }},
    {"not_tiff", 64, 48, [] { return Thumb(32, 24); }, 16, 12, Source::kPhoto, false,
     [](Bytes& t) { t[0] = 'X'; }},
};

class ExifThumbnailSource : public ::testing::TestWithParam<Case> {};

TEST_P(ExifThumbnailSource, TakesTheStoredThumbnailOnlyWhenItFits) {
  const Case& c = GetParam();
  const Bytes photoJpeg = Jpeg(c.photoWidth, c.photoHeight, kPhotoColour);
  const Bytes thumbJpeg = c.thumbnail();
  const Bytes photo = WithApp1(photoJpeg, ExifPayload(1, thumbJpeg, c.bigEndian, c.damage));
  ASSERT_LE(photo.size() - photoJpeg.size(), 65535u);
  ::testing::internal::CaptureStderr();
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, c.boxWidth, c.boxHeight, thumb))
      << thumb.GetLastError();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // Exactly what the thumbnail decode makes of the chosen source on its own.
  const Bytes& source = c.expected == Source::kThumbnail ? thumbJpeg : photoJpeg;
  CImage expected;
  ASSERT_TRUE(DecodeThumbnail(source.data(), source.size(), kFormatJpeg, c.boxWidth, c.boxHeight, expected));
  EXPECT_TRUE(kittest::SamePixels(thumb, expected));
  const uint32_t colour = kittest::Rgb(thumb, c.boxWidth / 2, c.boxHeight / 2);
  const uint32_t want = c.expected == Source::kThumbnail ? kThumbColour : kPhotoColour;
  for (int shift : {0, 8, 16}) EXPECT_NEAR(int(colour >> shift & 0xFF), int(want >> shift & 0xFF), 12) << shift;
}

INSTANTIATE_TEST_SUITE_P(Table, ExifThumbnailSource, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Orientation 6 (turned a quarter clockwise): the stored thumbnail is turned like the
// photo, and its size is judged upright against the portrait box.
TEST(ExifThumbnail, IsTurnedLikeThePhoto) {
  const Bytes photoJpeg = Jpeg(64, 48, kPhotoColour);
  const Bytes thumbJpeg = testing::EncodeJpegBytes(Filled(32, 24, kThumbColour, kThumbOther));
  const Bytes photo = WithApp1(photoJpeg, ExifPayload(6, thumbJpeg));
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, 12, 16, thumb));
  const Bytes alone = Oriented(thumbJpeg, 6);
  CImage expected;
  ASSERT_TRUE(DecodeThumbnail(alone.data(), alone.size(), kFormatJpeg, 12, 16, expected));
  EXPECT_TRUE(kittest::SamePixels(thumb, expected));
  // The stored left half (blue) is the upright top, the right half (green) the bottom.
  EXPECT_NEAR(int(kittest::Rgb(thumb, 6, 2) & 0xFF), int(kThumbColour & 0xFF), 12);
  EXPECT_NEAR(int(kittest::Rgb(thumb, 6, 13) >> 8 & 0xFF), int(kThumbOther >> 8 & 0xFF), 12);

  // Upright 24 x 32 needs 32 x 24 stored: covered. Upright 32 x 24 needs 24 x 32 stored: the photo decides.
  ASSERT_TRUE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, 24, 32, thumb));
  EXPECT_NEAR(int(kittest::Rgb(thumb, 12, 4) & 0xFF), int(kThumbColour & 0xFF), 12);
  ASSERT_TRUE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, 32, 24, thumb));
  EXPECT_GT(kittest::Rgb(thumb, 16, 12) >> 16, 0x90u) << "the photo's red";
}

// The photo's own size limits still hold when a thumbnail could stand in for it, and a
// photo whose scan is damaged after a sound header still shows its stored thumbnail.
TEST(ExifThumbnail, PhotoHeaderStillCounts) {
  const Bytes thumbJpeg = Thumb(32, 24);
  Bytes oversized = Jpeg(64, 48, kPhotoColour);
  testing::PatchSofSize(oversized, 40000, 30000);
  Bytes photo = WithApp1(oversized, ExifPayload(1, thumbJpeg));
  CImage thumb;
  EXPECT_FALSE(DecodeThumbnail(photo.data(), photo.size(), kFormatJpeg, 16, 12, thumb));

  Bytes cut = WithApp1(Jpeg(64, 48, kPhotoColour), ExifPayload(1, thumbJpeg));
  cut.resize(cut.size() - 100);
  ASSERT_TRUE(DecodeThumbnail(cut.data(), cut.size(), kFormatJpeg, 16, 12, thumb));
  EXPECT_NEAR(int(kittest::Rgb(thumb, 8, 6) & 0xFF), int(kThumbColour & 0xFF), 12);
}

// A JPEG written from an edited photo carries the source's EXIF block but not its stored
// thumbnail, which shows the pixels before the edit.
TEST(ExifThumbnail, IsNotCarriedIntoAWrittenJpeg) {
  const Bytes source = WithApp1(Jpeg(64, 48, kPhotoColour), ExifPayload(1, Thumb(32, 24)));
  std::vector<JpegSection> sections;
  ASSERT_TRUE(ParseJpegSections(source.data(), source.size(), sections));
  const CImage edited = Filled(64, 48, kThumbOther, kThumbOther);
  const Bytes written = testing::EncodeJpegBytes(edited, &sections);
  ExifThumbnail found;
  EXPECT_FALSE(FindExifThumbnail(written.data(), written.size(), found));
  CImage thumb;
  ASSERT_TRUE(DecodeThumbnail(written.data(), written.size(), kFormatJpeg, 16, 12, thumb));
  EXPECT_NEAR(int(kittest::Rgb(thumb, 8, 6) >> 8 & 0xFF), int(kThumbOther >> 8 & 0xFF), 12);
}

// The locator reports the stream and both sizes; every cut of the file stays in bounds.
TEST(ExifThumbnail, LocatorReportsSizesAndSurvivesEveryCut) {
  const Bytes thumbJpeg = Thumb(32, 24);
  const Bytes photo = WithApp1(Jpeg(64, 48, kPhotoColour), ExifPayload(1, thumbJpeg, true));
  ExifThumbnail found;
  ASSERT_TRUE(FindExifThumbnail(photo.data(), photo.size(), found));
  EXPECT_EQ(found.size, thumbJpeg.size());
  EXPECT_EQ(std::memcmp(found.data, thumbJpeg.data(), thumbJpeg.size()), 0);
  EXPECT_EQ(found.width, 32);
  EXPECT_EQ(found.height, 24);
  EXPECT_EQ(found.photoWidth, 64);
  EXPECT_EQ(found.photoHeight, 48);
  for (std::size_t keep = 0; keep < photo.size(); ++keep) {
    // A copy of exactly `keep` bytes, so a read past it is caught by the sanitizer.
    const Bytes cut(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(keep));
    ExifThumbnail partial;
    const bool located = FindExifThumbnail(cut.data(), cut.size(), partial);
    if (located) {
      EXPECT_GE(partial.data, cut.data());
      EXPECT_LE(partial.data + partial.size, cut.data() + cut.size());
    }
  }
}

}  // namespace
}  // namespace imagekit
