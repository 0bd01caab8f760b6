// The camera record, read back from JPEG files whose EXIF this test wrote with exiv2.
#include <exiv2/exiv2.hpp>

#include "tests/imagekit/jpeg_fixtures.h"

namespace imagekit {
namespace {

using Setup = std::function<void(Exiv2::ExifData&)>;

// A small JPEG file carrying the EXIF data that `setup` fills in.
std::string WriteJpegWithExif(const testing::TempFolder& folder, const Setup& setup) {
  const std::string path = folder.File("camera.jpg");
  EXPECT_TRUE(testing::MakeGradient(16, 12).Save(path, kFormatJpeg));
  auto image = Exiv2::ImageFactory::open(path);
  // The file saved just above is opened by path, and readMetadata loads what it already holds
  // before the Exif block is replaced, so only the Exif tags change when writeMetadata runs.
  image->readMetadata();
  // The block starts empty, so the file ends up with exactly the tags `setup` adds and no others.
  Exiv2::ExifData exif;
  setup(exif);
  image->setExifData(exif);
  image->writeMetadata();
  return path;
}

// `name` becomes the test's suffix through the name generator below, `setup` writes the tags, and
// `expected` is compared field by field.
struct ExifCase {
  const char* name;
  Setup setup;
  ExifInfo expected;
};

// The arguments fill the record in the order make, model, date, flash, focal length, exposure,
// aperture, ISO. The final true marks the record as read, which every successful read must report.
ExifInfo Expect(std::string make, std::string model, std::string date, int flash, float focal, float exposure,
                float aperture, int iso) {
  return ExifInfo{std::move(make), std::move(model), std::move(date), flash, focal, exposure, aperture, iso, true};
}

const ExifCase kCases[] = {
    {"all_fields",
     [](Exiv2::ExifData& e) {
       e["Exif.Image.Make"] = "Canon";
       e["Exif.Image.Model"] = "Canon EOS 350D DIGITAL";
       e["Exif.Photo.DateTimeOriginal"] = "2006:05:14 10:31:02";
       // 0x19 has its lowest bit set, so flashUsed reads 1. The 0x18 of the next case has that bit
       // clear and reads 0.
       e["Exif.Photo.Flash"] = uint16_t(0x19);  // fired, auto mode
       // 71/10 is expected as float(7.1), the same double-to-float rounding, so the exact
       // comparison below holds.
       e["Exif.Photo.FocalLength"] = Exiv2::URational(71, 10);
       e["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 60);
       e["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
       e["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
     },
     // Single-precision values as the file properties will format them.
     Expect("Canon", "Canon EOS 350D DIGITAL", "2006:05:14 10:31:02", 1, float(7.1), float(1.0 / 60), float(2.8),
            400)},
    {"flash_not_fired",
     [](Exiv2::ExifData& e) { e["Exif.Photo.Flash"] = uint16_t(0x18); },  // auto mode, did not fire
     Expect("", "", "", 0, 0, 0, 0, 0)},
    {"aperture_only_as_apex",
     [](Exiv2::ExifData& e) { e["Exif.Photo.ApertureValue"] = Exiv2::URational(4, 1); },
     Expect("", "", "", 0, 0, 0, 4.0f, 0)},
    {"aperture_apex_fraction",
     [](Exiv2::ExifData& e) { e["Exif.Photo.ApertureValue"] = Exiv2::URational(3, 1); },
     Expect("", "", "", 0, 0, 0, float(std::exp2(1.5)), 0)},
    {"fnumber_wins_over_apex",
     [](Exiv2::ExifData& e) {
       // FNumber 5.6 is what is expected, though ApertureValue 4 alone gives f/4 (2 to the power
       // 4/2), so FNumber takes precedence.
       e["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
       e["Exif.Photo.ApertureValue"] = Exiv2::URational(4, 1);
     },
     Expect("", "", "", 0, 0, 0, float(5.6), 0)},
    {"shutter_speed_only_as_apex",
     [](Exiv2::ExifData& e) { e["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(6, 1); },
     Expect("", "", "", 0, 0, 1.0f / 64, 0, 0)},
    {"zero_denominators",
     [](Exiv2::ExifData& e) {
       // Each value is expected to read as 0, so a rational with a zero denominator counts as
       // absent instead of dividing to infinity or NaN. This includes 0/0.
       e["Exif.Photo.FocalLength"] = Exiv2::URational(35, 0);
       e["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 0);
       e["Exif.Photo.FNumber"] = Exiv2::URational(0, 0);
     },
     Expect("", "", "", 0, 0, 0, 0, 0)},
    {"long_texts_cut_to_field_size",
     [](Exiv2::ExifData& e) {
       // The values come back cut to 31, 39 and 19 characters.
       e["Exif.Image.Make"] = std::string(40, 'M');
       e["Exif.Image.Model"] = std::string(50, 'X');
       e["Exif.Photo.DateTimeOriginal"] = "2006:05:14 10:31:02 and more";
     },
     Expect(std::string(31, 'M'), std::string(39, 'X'), "2006:05:14 10:31:02", 0, 0, 0, 0, 0)},
    {"padding_nuls_trimmed_blanks_kept",
     [](Exiv2::ExifData& e) {
       // The length argument keeps the four NULs in the string. The expected "NIKON " shows that
       // the trailing NULs are dropped while the blank before them stays.
       Exiv2::AsciiValue make;
       make.read(std::string("NIKON \0\0\0\0", 10));
       e["Exif.Image.Make"] = make;
       // A date made only of blanks and colons is passed through as it stands, not treated as
       // empty.
       e["Exif.Photo.DateTimeOriginal"] = "    :  :     :  :  ";  // a camera without a clock
     },
     Expect("NIKON ", "", "    :  :     :  :  ", 0, 0, 0, 0, 0)},
    {"no_camera_fields", [](Exiv2::ExifData& e) { e["Exif.Image.Software"] = "an editor"; },
     Expect("", "", "", 0, 0, 0, 0, 0)},
};

class ExifRead : public ::testing::TestWithParam<ExifCase> {};

TEST_P(ExifRead, FieldsComeBackAsWritten) {
  testing::TempFolder folder;
  const std::string path = WriteJpegWithExif(folder, GetParam().setup);
  const ExifInfo& want = GetParam().expected;
  ExifInfo got;
  ASSERT_TRUE(ReadExif(path, got));
  EXPECT_TRUE(got.isExif);
  EXPECT_EQ(got.cameraMake, want.cameraMake);
  EXPECT_EQ(got.cameraModel, want.cameraModel);
  EXPECT_EQ(got.dateTime, want.dateTime);
  EXPECT_EQ(got.flashUsed, want.flashUsed);
  EXPECT_EQ(got.focalLength, want.focalLength);  // exact: the same float conversion
  EXPECT_EQ(got.exposureTime, want.exposureTime);
  // The APEX cases go through exp2, so the aperture is compared within a few units in the last
  // place rather than exactly.
  EXPECT_FLOAT_EQ(got.apertureFNumber, want.apertureFNumber);
  EXPECT_EQ(got.isoEquivalent, want.isoEquivalent);

  // Loading the JPEG fills the image's record the same way.
  CImage image;
  // Loading through CImage reads the same file a second way. The aperture is compared with `got`
  // rather than `want`, so both paths must produce the identical float.
  ASSERT_TRUE(image.Load(path, kFormatJpeg));
  EXPECT_TRUE(image.Exif().isExif);
  EXPECT_EQ(image.Exif().cameraMake, want.cameraMake);
  EXPECT_EQ(image.Exif().apertureFNumber, got.apertureFNumber);
}

INSTANTIATE_TEST_SUITE_P(Tags, ExifRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExifReadFailures, NoExifClearsTheWholeRecord) {
  testing::TempFolder folder;
  const std::string plain = folder.File("plain.jpg");
  ASSERT_TRUE(testing::MakeGradient(8, 8).Save(plain, kFormatJpeg));
  const std::string text = folder.File("notes.jpg");
  ASSERT_TRUE(testing::WriteBytes(text, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
  // The three paths are a JPEG with no Exif block, a file that is not an image, and a path with no
  // file behind it.
  for (const std::string& path : {plain, text, folder.File("missing.jpg")}) {
    SCOPED_TRACE(path);
    // A record still holding the previous file's values.
    ExifInfo exif = Expect("Canon", "EOS", "2006:05:14 10:31:02", 1, 7.1f, 0.5f, 2.8f, 100);
    ::testing::internal::CaptureStderr();
    // Each failure must print nothing and reset every field of the prefilled record, not just
    // clear isExif.
    EXPECT_FALSE(ReadExif(path, exif));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(exif.isExif);
    EXPECT_EQ(exif.cameraMake, "");
    EXPECT_EQ(exif.dateTime, "");
    EXPECT_EQ(exif.flashUsed, 0);
    EXPECT_EQ(exif.apertureFNumber, 0);
    EXPECT_EQ(exif.isoEquivalent, 0);
  }
}

TEST(ExifReadPhotos, RealCameraFiles) {
  if (!testing::HavePhoto("plasma_ColorfulCups.jpg")) GTEST_SKIP() << "no sample photos";
  ExifInfo exif;
  ::testing::internal::CaptureStderr();  // this file's XMP is damaged: nothing may be printed
  // The damaged XMP in this file must not stop the Exif read or print anything to stderr.
  ASSERT_TRUE(ReadExif(testing::PhotoPath("plasma_ColorfulCups.jpg"), exif));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(exif.cameraMake, "SONY");
  EXPECT_EQ(exif.cameraModel, "NEX-3N");
  EXPECT_EQ(exif.dateTime, "2014:04:29 14:25:26");
  EXPECT_EQ(exif.flashUsed, 0);
  EXPECT_EQ(exif.focalLength, 28.0f);
  EXPECT_EQ(exif.exposureTime, float(1.0 / 640));
  EXPECT_EQ(exif.apertureFNumber, 8.0f);
  EXPECT_EQ(exif.isoEquivalent, 400);

  // EXIF data without any camera field still counts as read.
  ASSERT_TRUE(ReadExif(testing::PhotoPath("mate_RainDrops.jpg"), exif));
  // `exif` still holds the SONY values from the read above, so the empty make and date show that a
  // successful read also clears the fields the file lacks.
  EXPECT_TRUE(exif.isExif);
  EXPECT_EQ(exif.cameraMake, "");
  EXPECT_EQ(exif.dateTime, "");
}

}  // namespace
}  // namespace imagekit
