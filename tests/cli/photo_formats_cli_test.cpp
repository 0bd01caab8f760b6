// tandrel-cli on HEIC, AVIF, WebP and RAW photos: info shows the upright size and the
// camera record, thumbnails caches them like any photo, autoimage writes JPEG copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "platform/imagekit/image.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;
using clitest::TempDir;

// Joins the fixture folder given by the TANDREL_FORMAT_FIXTURES macro with a file name.
std::string Fixture(const std::string& name) { return std::string(TANDREL_FORMAT_FIXTURES) + "/" + name; }

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Expected upright width and height and bits per pixel of one fixture, and the name it is copied
// under; "b.AVIF" and "d.DNG" keep upper-case extensions.
struct Case {
  const char* fixture;
  const char* name;
  int width, height, bpp;
};

// The HEIC and WebP fixtures carry a rotation, so their expected size is the upright 96 by 160;
// the DNG reports 48 bits per pixel.
const Case kCases[] = {
    {"photo_irot90.heic", "a.heic", 96, 160, 24},
    {"photo.avif", "b.AVIF", 160, 96, 24},
    {"photo_o6.webp", "c.webp", 96, 160, 24},
    {"photo_o1.dng", "d.DNG", 160, 96, 48},
};

class PhotoFormatsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from fresh copies, so truncating files in one test cannot affect another.
    for (const Case& c : kCases) fs::copy_file(Fixture(c.fixture), dir_ / c.name);
  }
  TempDir dir_;
  std::vector<std::string> env_{"TANDREL_REGISTRY_DIR=" + (dir_ / "registry")};
};

TEST_F(PhotoFormatsCli, InfoShowsTheUprightSizeAndTheCameraRecord) {
  for (const Case& c : kCases) {
    const auto r = RunCli({"info", dir_ / c.name}, {}, env_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared line by line in order, so any extra, missing or reformatted
    // field fails.
    EXPECT_EQ(r.out, std::string("File Name: ") + c.name + "\n" +
                         "Width: " + std::to_string(c.width) + "\n" +
                         "Height: " + std::to_string(c.height) + "\n" +
                         "Bits Per Pixel: " + std::to_string(c.bpp) + "\n" +
                         "Date/Time Taken: 2024:06:01 10:20:30\n"
                         "Camera Made: Tandrel Test Camera\n"
                         "Camera Model: TC-1\n"
                         "F-Stop: f/2.7\n"
                         "Shutter Speed: 1/125  secs\n"
                         "Focal Length: 35.0  mm\n"
                         "ISO Rating: 400\n"
                         "Flash Used: Yes\n");
  }
}

TEST_F(PhotoFormatsCli, ThumbnailsAreCachedLikeAnyPhoto) {
  const auto first = RunCli({"thumbnails", dir_.path()}, {}, env_);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  // The first run decodes all four and writes the pv.tn cache into the folder; the second run must
  // take all four from it.
  EXPECT_EQ(first.out, dir_.path() + ": 4 images, 4 decoded, 0 from cache, 0 failed\n");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "pv.tn"));
  const auto second = RunCli({"thumbnails", dir_.path()}, {}, env_);
  EXPECT_EQ(second.out, dir_.path() + ": 4 images, 0 decoded, 4 from cache, 0 failed\n");
}

TEST_F(PhotoFormatsCli, AutoImageWritesJpegCopies) {
  const auto r = RunCli({"autoimage", "--quality", "90", dir_.path()}, {}, env_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "processed 4, failed 0\n");
  for (const Case& c : kCases) {
    const std::string name = c.name;
    // The copy takes the name up to the first dot plus "_tdv.jpg", e.g. "b.AVIF" gives
    // "b_tdv.jpg".
    const std::string copy = dir_ / (name.substr(0, name.find('.')) + "_tdv.jpg");
    const std::string bytes = Slurp(copy);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_EQ(imagekit::DetectFormat(data, bytes.size()), imagekit::kFormatJpeg) << copy;
    // The pixels are already upright, so the copy records Orientation 1 and decodes at the upright
    // size.
    EXPECT_EQ(imagekit::ReadJpegOrientation(data, bytes.size()), 1) << copy;
    imagekit::CImage back;
    ASSERT_TRUE(back.Decode(data, bytes.size(), imagekit::kFormatJpeg));
    EXPECT_EQ(back.GetWidth(), c.width) << copy;
    EXPECT_EQ(back.GetHeight(), c.height) << copy;
    EXPECT_EQ(back.Exif().cameraMake, "Tandrel Test Camera") << copy;
  }
}

// A damaged photo of each format is one error line, not a crash.
TEST_F(PhotoFormatsCli, DamagedPhotosAreReportedOneLineEach) {
  // Cuts each copy to its first third in place, e.g. 3000 bytes to 1000.
  for (const Case& c : kCases) {
    const std::string whole = Slurp(dir_ / c.name);
    std::ofstream(dir_ / c.name, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 3);
  }
  const auto r = RunCli({"autoimage", dir_.path()}, {}, env_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "processed 0, failed 4\n");
  // Exit code 1 and exactly one stderr line per failed photo, four in all.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
}

}  // namespace
