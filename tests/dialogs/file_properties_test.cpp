/*
 * Tests how the dialogs turn camera numbers into display text, how ApplyExif copies an
 * imagekit::ExifInfo into FileProperties, and how ReadFileProperties fills FileProperties from
 * real files. The formatting tests run tables of inputs against exact expected strings, including
 * values that are not finite or whose tenths overflow an int. The file tests use a fixture that
 * gives each test its own temporary folder and writes a 10 x 6 image with imagekit. Some tests
 * then edit that image's Exif record with Exiv2 before reading it back, or cut or empty the file.
 */
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/file_properties.h"
#include "platform/imagekit/image.h"

namespace {

using dialogs::FileProperties;

// One input and the exact string expected for it; the shutter, aperture and focal length tables
// all use it.
struct FormatCase {
  float value;
  const char* expected;
};

TEST(FilePropertiesFormat, ShutterSpeed) {
  // Exposures under one second are expected as a fraction (0.004 gives 1/250, 0.0166 gives 1/60),
  // while 1 second and longer show one decimal. Zero and negative values are Not Available, and
  // both 0.3 and 0.9 expect 1/5.
  const FormatCase cases[] = {
      {0.004f, "1/250  secs"}, {0.0166f, "1/60  secs"}, {0.3f, "1/5  secs"},  {1.5f, "1.5  secs"},
      {1.0f, "1.0  secs"},     {0.0f, "Not Available"}, {-1.0f, "Not Available"},
      {0.0001f, "1/5000  secs"},  // beyond the table: the fastest entry
      {0.9f, "1/5  secs"},
  };
  // Streaming c.value puts the failing input into the failure message, since a loop gives no other
  // way to tell the rows apart.
  for (const auto& c : cases) EXPECT_EQ(dialogs::FormatShutterSpeed(c.value), c.expected) << c.value;
}

TEST(FilePropertiesFormat, ApertureAndFocalLengthTruncateTenthsOfTheFloat) {
  // The tenths are truncated, not rounded: 5.6f is stored as about 5.5999999, so its tenths are 55
  // and the text is f/5.5. An aperture of 0.95 is expected as Not Available, while 4.0 and 11.0
  // are shown.
  const FormatCase apertures[] = {
      {4.0f, "f/4.0"}, {2.8f, "f/2.7"},  // 2.8f lies just below 2.8
      {0.95f, "Not Available"}, {0.0f, "Not Available"}, {11.0f, "f/11.0"}, {5.6f, "f/5.5"},
  };
  for (const auto& c : apertures) EXPECT_EQ(dialogs::FormatFStop(c.value), c.expected) << c.value;
  // 7.1f also lies just below 7.1, so it truncates to 7.0; 200.5 is exact in binary and stays
  // 200.5.
  const FormatCase focals[] = {
      {35.0f, "35.0  mm"}, {7.1f, "7.0  mm"}, {0.0f, "Not Available"}, {200.5f, "200.5  mm"},
  };
  for (const auto& c : focals) EXPECT_EQ(dialogs::FormatFocalLength(c.value), c.expected) << c.value;
}

// Values a hostile file can hold: not finite, or too large for the tenths to fit an int.
TEST(FilePropertiesFormat, ValuesThatAreNotFiniteOrDoNotFitAreNotAvailable) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 214748368.0f is the smallest float whose tenths overflow an int: 2147483680 is above INT_MAX
  // (2147483647), while the next float down, 214748352, gives 2147483520, which fits. The other
  // finite entries overflow by far more, and the negative one overflows the other way.
  const float hostile[] = {inf, -inf, nan, 4294967295.0f, 3.4e38f, -4294967295.0f, 214748368.0f};
  for (const float v : hostile) {
    EXPECT_EQ(dialogs::FormatFStop(v), dialogs::kNotAvailable) << v;
    EXPECT_EQ(dialogs::FormatFocalLength(v), dialogs::kNotAvailable) << v;
    EXPECT_EQ(dialogs::FormatShutterSpeed(v), dialogs::kNotAvailable) << v;
  }
  // The largest values that still fit are shown.
  EXPECT_EQ(dialogs::FormatFStop(100000.0f), "f/100000.0");
  // 100000.0 has 1000000 tenths, well inside an int, so the range check must not reject large
  // values that still fit.
  EXPECT_EQ(dialogs::FormatShutterSpeed(30.0f), "30.0  secs");
}

// A complete record with every camera field set and isExif true; the tests below copy it and
// change one or two fields to see their effect alone.
imagekit::ExifInfo CameraRecord() {
  imagekit::ExifInfo exif;
  exif.cameraMake = "Canon";
  exif.cameraModel = "EOS 350D";
  exif.dateTime = "2006:07:01 10:20:30";
  exif.flashUsed = 1;
  exif.focalLength = 35.0f;
  exif.exposureTime = 0.004f;
  exif.apertureFNumber = 4.0f;
  exif.isoEquivalent = 400;
  exif.isExif = true;
  return exif;
}

// The numbers pass through the same formatters tested above (4.0 gives f/4.0, 0.004 gives 1/250),
// and flashUsed 1 gives Yes.
TEST(FilePropertiesFormat, ApplyExifFillsEveryCameraField) {
  FileProperties props;
  dialogs::ApplyExif(CameraRecord(), props);
  EXPECT_EQ(props.dateTime, "2006:07:01 10:20:30");
  EXPECT_EQ(props.cameraMake, "Canon");
  EXPECT_EQ(props.cameraModel, "EOS 350D");
  EXPECT_EQ(props.fStop, "f/4.0");
  EXPECT_EQ(props.shutterSpeed, "1/250  secs");
  EXPECT_EQ(props.focalLength, "35.0  mm");
  EXPECT_EQ(props.iso, 400u);
  EXPECT_EQ(props.flash, "Yes");
}

// With an empty dateTime, ApplyExif leaves every camera field at Not Available and ISO at 0, even
// though make, model, aperture and flash are all set in the record.
TEST(FilePropertiesFormat, RecordWithoutDateShowsNothing) {
  imagekit::ExifInfo exif = CameraRecord();
  exif.dateTime.clear();
  FileProperties props;
  dialogs::ApplyExif(exif, props);
  EXPECT_EQ(props.cameraMake, dialogs::kNotAvailable);
  EXPECT_EQ(props.cameraModel, dialogs::kNotAvailable);
  EXPECT_EQ(props.fStop, dialogs::kNotAvailable);
  EXPECT_EQ(props.flash, dialogs::kNotAvailable);
  EXPECT_EQ(props.iso, 0u);
}

// Nineteen spaces fill the width of a "YYYY:MM:DD HH:MM:SS" stamp. Unlike an empty date, this
// hides only the date, make and model: the aperture is still formatted, and flashUsed 0 shows No.
TEST(FilePropertiesFormat, BlankedDateHidesDateMakeAndModelOnly) {
  imagekit::ExifInfo exif = CameraRecord();
  exif.dateTime = std::string(19, ' ');
  exif.flashUsed = 0;
  FileProperties props;
  dialogs::ApplyExif(exif, props);
  EXPECT_EQ(props.dateTime, dialogs::kNotAvailable);
  EXPECT_EQ(props.cameraMake, dialogs::kNotAvailable);
  EXPECT_EQ(props.cameraModel, dialogs::kNotAvailable);
  EXPECT_EQ(props.flash, "No");
  EXPECT_EQ(props.fStop, "f/4.0");
}

// Each test gets a folder named after the random seed and the test name, so tests in one run do
// not share files. TearDown removes the folder with everything in it.
class FilePropertiesFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("fileprops-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Creates a 10 x 6 image. Each row holds 30 bytes, three per pixel, so the inner loop writes
  // every byte; x * 8 + y peaks at 29 * 8 + 5 = 237, which fits a byte. EXPECT rather than ASSERT
  // lets the helper still return the path after a failed save, and the later read then fails.
  std::string SaveSample(const std::string& name, int format) {
    imagekit::CImage image;
    EXPECT_TRUE(image.Create(10, 6));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 30; ++x) image.Row(y)[x] = static_cast<uint8_t>(x * 8 + y);
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(image.Save(path, format)) << image.GetLastError();
    return path;
  }

  std::filesystem::path dir_;
};

// FNumber 28/10 is 2.8 and is expected as f/2.7, the same float truncation as in the format test.
// Flash 16 has its lowest bit clear, the bit Exif uses for "flash fired", so the result is No. The
// upper-case extension is kept in the file name.
TEST_F(FilePropertiesFiles, JpegWithCameraRecord) {
  const std::string path = SaveSample("shot.JPG", imagekit::kFormatJpeg);
  auto file = Exiv2::ImageFactory::open(path);
  file->readMetadata();
  Exiv2::ExifData& exif = file->exifData();
  exif["Exif.Image.Make"] = "OLYMPUS IMAGING CORP.";
  exif["Exif.Image.Model"] = "E-M1";
  exif["Exif.Photo.DateTimeOriginal"] = "2014:05:01 12:00:00";
  exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 60);
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(35, 1);
  exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(200);
  exif["Exif.Photo.Flash"] = uint16_t(16);
  // Rewrites the file with the edited record before ReadFileProperties opens it.
  file->writeMetadata();

  FileProperties props;
  std::string error;
  ASSERT_TRUE(dialogs::ReadFileProperties(path, props, error)) << error;
  EXPECT_EQ(props.fileName, "shot.JPG");
  EXPECT_EQ(props.width, 10);
  EXPECT_EQ(props.height, 6);
  EXPECT_EQ(props.bitsPerPixel, 24);
  EXPECT_EQ(props.dateTime, "2014:05:01 12:00:00");
  EXPECT_EQ(props.cameraMake, "OLYMPUS IMAGING CORP.");
  EXPECT_EQ(props.cameraModel, "E-M1");
  EXPECT_EQ(props.fStop, "f/2.7");
  EXPECT_EQ(props.shutterSpeed, "1/60  secs");
  EXPECT_EQ(props.focalLength, "35.0  mm");
  EXPECT_EQ(props.iso, 200u);
  EXPECT_EQ(props.flash, "No");
}

// A PNG still gives its name and size, but no camera fields: the date stays Not Available and ISO
// 0.
TEST_F(FilePropertiesFiles, NonJpegHasNoCameraFields) {
  const std::string path = SaveSample("scan.png", imagekit::kFormatPng);
  FileProperties props;
  std::string error;
  ASSERT_TRUE(dialogs::ReadFileProperties(path, props, error)) << error;
  EXPECT_EQ(props.fileName, "scan.png");
  EXPECT_EQ(props.width, 10);
  EXPECT_EQ(props.dateTime, dialogs::kNotAvailable);
  EXPECT_EQ(props.iso, 0u);
}

// A camera record a hostile file may carry: every number beyond what an int or a finite
// value holds. The record is read; the fields show "Not Available" and ISO 0.
TEST_F(FilePropertiesFiles, HostileCameraNumbersAreNotAvailable) {
  // Only the date is sensible here, and it is still shown. FNumber and FocalLength of 4294967295/1
  // overflow the int tenths. ShutterSpeedValue is an APEX value, where the exposure is 2 to the
  // power of minus the value, so -2147483647 means 2^2147483647 seconds, which a float cannot
  // hold.
  const std::string path = SaveSample("hostile.jpg", imagekit::kFormatJpeg);
  auto file = Exiv2::ImageFactory::open(path);
  file->readMetadata();
  Exiv2::ExifData& exif = file->exifData();
  exif["Exif.Photo.DateTimeOriginal"] = "2014:05:01 12:00:00";
  exif["Exif.Photo.FNumber"] = Exiv2::URational(4294967295u, 1);
  exif["Exif.Photo.ShutterSpeedValue"] = Exiv2::Rational(-2147483647, 1);  // APEX: 2^2147483647 s
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(4294967295u, 1);
  exif["Exif.Photo.ISOSpeedRatings"] = uint32_t(4294967295u);
  file->writeMetadata();
  FileProperties props;
  std::string error;
  ASSERT_TRUE(dialogs::ReadFileProperties(path, props, error)) << error;
  EXPECT_EQ(props.dateTime, "2014:05:01 12:00:00");
  EXPECT_EQ(props.fStop, dialogs::kNotAvailable);
  EXPECT_EQ(props.shutterSpeed, dialogs::kNotAvailable);
  EXPECT_EQ(props.focalLength, dialogs::kNotAvailable);
  EXPECT_EQ(props.iso, 0u);
}

// Pixels that do not decode (the file is cut inside its image data, or holds none) leave
// width, height and depth at 0, but the name, size on disk and camera record are shown.
TEST_F(FilePropertiesFiles, UndecodablePixelsStillShowNameSizeAndCamera) {
  // Builds a valid JPEG with a camera record, then a copy cut 40 bytes short of its end and a file
  // of 0 bytes. The Exif segment sits near the start of a JPEG, ahead of the pixel data, so the
  // cut copy keeps it.
  const std::string whole = SaveSample("whole.jpg", imagekit::kFormatJpeg);
  auto file = Exiv2::ImageFactory::open(whole);
  file->readMetadata();
  file->exifData()["Exif.Image.Make"] = "Canon";
  file->exifData()["Exif.Photo.DateTimeOriginal"] = "2008:01:22 03:28:22";
  file->exifData()["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
  file->writeMetadata();
  const auto size = std::filesystem::file_size(whole);
  std::filesystem::copy_file(whole, dir_ / "cut.jpg");
  std::filesystem::resize_file(dir_ / "cut.jpg", size - 40);
  { std::ofstream((dir_ / "empty.jpg").string()); }
  struct Case {
    const char* name;
    unsigned long long size;
    const char* cameraMake;
  };
  // The cut file still yields Canon from its record; the empty file has no record, so its make is
  // Not Available.
  const Case cases[] = {{"cut.jpg", size - 40, "Canon"}, {"empty.jpg", 0, dialogs::kNotAvailable}};
  for (const Case& c : cases) {
    FileProperties props;
    std::string error;
    // The read succeeds even though the pixels fail. pixelsRead is false and error is filled, so
    // the caller can show a partial result.
    ASSERT_TRUE(dialogs::ReadFileProperties((dir_ / c.name).string(), props, error)) << c.name;
    EXPECT_FALSE(props.pixelsRead) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(props.fileName, c.name);
    EXPECT_EQ(props.fileSize, c.size) << c.name;
    EXPECT_EQ(props.width, 0) << c.name;
    EXPECT_EQ(props.height, 0) << c.name;
    EXPECT_EQ(props.bitsPerPixel, 0) << c.name;
    EXPECT_EQ(props.cameraMake, c.cameraMake) << c.name;
  }
}

// The copies under notes.txt and noext hold valid BMP bytes yet are refused, so valid content
// alone is not enough; a missing path and a folder with an image extension also fail. Each failure
// must fill error.
TEST_F(FilePropertiesFiles, UnreadableFilesFail) {
  const std::string bmp = SaveSample("picture.bmp", imagekit::kFormatBmp);
  std::filesystem::copy_file(bmp, dir_ / "notes.txt");
  std::filesystem::copy_file(bmp, dir_ / "noext");
  std::filesystem::create_directory(dir_ / "folder.jpg");
  for (const char* name : {"notes.txt", "noext", "missing.png", "folder.jpg"}) {
    FileProperties props;
    std::string error;
    EXPECT_FALSE(dialogs::ReadFileProperties((dir_ / name).string(), props, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
