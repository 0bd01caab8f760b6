// Photos a camera stored sideways (EXIF Orientation 6) are shown, measured and enhanced
// upright by tandrel-cli, and the enhanced copy records Orientation 1.
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "platform/imagekit/image.h"

namespace {

using clitest::RunCli;
using clitest::TempDir;

// A ramp with texture and no symmetry, so AutoImage has work and a turn shows.
imagekit::CImage Photo(int width, int height) {
  imagekit::CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(40 + 150 * x / width + (x * 7 + y * 13) % 9);
      p[1] = static_cast<uint8_t>(50 + 120 * y / height);
      p[2] = static_cast<uint8_t>(x < width / 3 && y < height / 4 ? 220 : 90);
    }
  return image;
}

void SetOrientation(const std::string& path, uint16_t orientation) {
  auto file = Exiv2::ImageFactory::open(path);
  file->readMetadata();
  file->exifData()["Exif.Image.Make"] = "Canon";
  file->exifData()["Exif.Photo.DateTimeOriginal"] = "2008:01:22 03:28:22";
  file->exifData()["Exif.Image.Orientation"] = orientation;
  file->writeMetadata();
}

long Orientation(const std::string& path) {
  auto file = Exiv2::ImageFactory::open(path);
  file->readMetadata();
  const auto it = file->exifData().findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  return it == file->exifData().end() ? -1 : it->toLong();
}

// A quarter turn clockwise, done here pixel by pixel: what a viewer shows for Orientation 6.
imagekit::CImage TurnedClockwise(const imagekit::CImage& stored) {
  const int w = stored.GetWidth(), h = stored.GetHeight();
  imagekit::CImage out;
  EXPECT_TRUE(out.Create(h, w));
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x) std::memcpy(out.Row(y) + 3 * x, stored.Row(h - 1 - x) + 3 * y, 3);
  return out;
}

bool SamePixels(const imagekit::CImage& a, const imagekit::CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), a.Stride()) != 0) return false;
  return true;
}

class OrientationCli : public ::testing::Test {
 protected:
  TempDir dir_;
  std::vector<std::string> env_{"TANDREL_REGISTRY_DIR=" + (dir_ / "registry")};
};

TEST_F(OrientationCli, InfoShowsTheUprightSize) {
  const std::string path = dir_ / "portrait.jpg";
  ASSERT_TRUE(Photo(12, 8).Save(path, imagekit::kFormatJpeg));
  SetOrientation(path, 6);
  const auto r = RunCli({"info", path}, {}, env_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Width: 8\nHeight: 12\n"), std::string::npos) << r.out;
}

// The batch enhances the upright photo: its output equals the output for the same pixels
// turned beforehand and given losslessly, once that is written as the batch writes JPEG.
TEST_F(OrientationCli, AutoImageOfASidewaysPhotoIsTheTurnedPhotoEnhanced) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "in");
  fs::create_directories(dir_ / "ref");
  const std::string sideways = dir_ / "in/sideways.jpg";
  ASSERT_TRUE(Photo(48, 32).Save(sideways, imagekit::kFormatJpeg));
  imagekit::CImage stored;  // the pixels as the file stores them, before any orientation
  ASSERT_TRUE(stored.Load(sideways, imagekit::kFormatJpeg));
  SetOrientation(sideways, 6);
  ASSERT_TRUE(TurnedClockwise(stored).Save(dir_ / "ref/turned.png", imagekit::kFormatPng));

  auto r = RunCli({"autoimage", "--quality", "90", sideways}, {}, env_);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunCli({"autoimage", dir_ / "ref/turned.png"}, {}, env_);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  imagekit::CImage enhanced, reference;
  ASSERT_TRUE(enhanced.Load(dir_ / "in/sideways_tdv.jpg", imagekit::kFormatJpeg));
  ASSERT_TRUE(reference.Load(dir_ / "ref/turned_tdv.png", imagekit::kFormatPng));
  EXPECT_EQ(enhanced.GetWidth(), 32);
  EXPECT_EQ(enhanced.GetHeight(), 48);
  reference.SetJpegQuality(90);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(reference.Encode(imagekit::kFormatJpeg, jpeg));
  imagekit::CImage expected;
  ASSERT_TRUE(expected.Decode(jpeg.data(), jpeg.size(), imagekit::kFormatJpeg));
  EXPECT_TRUE(SamePixels(enhanced, expected));
  EXPECT_EQ(Orientation(dir_ / "in/sideways_tdv.jpg"), 1);
  EXPECT_EQ(Orientation(sideways), 6);  // the source is never changed
}

}  // namespace
