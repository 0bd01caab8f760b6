#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <gtest/gtest.h>

#include "cli_run.h"
#include "platform/imagekit/image.h"
#include "tests/imagekit/huge_png.h"

namespace {

using clitest::RunCli;
using clitest::TempDir;

void WriteImage(const std::string& path, int format, int width, int height) {
  imagekit::CImage image;
  ASSERT_TRUE(image.Create(width, height));
  ASSERT_TRUE(image.Save(path, format)) << image.GetLastError();
}

class InfoCli : public ::testing::Test {
 protected:
  TempDir dir_;
  std::vector<std::string> env_{"TANDREL_REGISTRY_DIR=" + (dir_ / "registry")};
};

TEST_F(InfoCli, PrintsEveryFieldAndSeparatesFilesWithABlankLine) {
  const std::string jpeg = dir_ / "shot.jpg";
  WriteImage(jpeg, imagekit::kFormatJpeg, 12, 8);
  auto file = Exiv2::ImageFactory::open(jpeg);
  file->readMetadata();
  file->exifData()["Exif.Image.Make"] = "Canon";
  file->exifData()["Exif.Image.Model"] = "EOS 350D";
  file->exifData()["Exif.Photo.DateTimeOriginal"] = "2008:01:22 03:28:22";
  file->exifData()["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
  file->exifData()["Exif.Photo.ExposureTime"] = Exiv2::URational(3, 2);
  file->exifData()["Exif.Photo.FocalLength"] = Exiv2::URational(71, 10);
  file->exifData()["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
  file->exifData()["Exif.Photo.Flash"] = uint16_t(1);
  file->writeMetadata();
  WriteImage(dir_ / "scan.png", imagekit::kFormatPng, 3, 5);

  const auto r = RunCli({"info", jpeg, dir_ / "scan.png"}, {}, env_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "File Name: shot.jpg\n"
            "Width: 12\n"
            "Height: 8\n"
            "Bits Per Pixel: 24\n"
            "Date/Time Taken: 2008:01:22 03:28:22\n"
            "Camera Made: Canon\n"
            "Camera Model: EOS 350D\n"
            "F-Stop: f/5.5\n"
            "Shutter Speed: 1.5  secs\n"
            "Focal Length: 7.0  mm\n"
            "ISO Rating: 400\n"
            "Flash Used: Yes\n"
            "\n"
            "File Name: scan.png\n"
            "Width: 3\n"
            "Height: 5\n"
            "Bits Per Pixel: 24\n"
            "Date/Time Taken: Not Available\n"
            "Camera Made: Not Available\n"
            "Camera Model: Not Available\n"
            "F-Stop: Not Available\n"
            "Shutter Speed: Not Available\n"
            "Focal Length: Not Available\n"
            "ISO Rating: 0\n"
            "Flash Used: Not Available\n");
}

TEST_F(InfoCli, UnreadableFilesAreNamedOnStderrAndFailTheRun) {
  WriteImage(dir_ / "good.bmp", imagekit::kFormatBmp, 2, 2);
  { std::FILE* f = std::fopen((dir_ / "broken.jpg").c_str(), "wb"); std::fputs("\xFF\xD8\xFF garbage", f); std::fclose(f); }
  const auto r = RunCli({"info", dir_ / "missing.jpg", dir_ / "good.bmp", dir_ / "broken.jpg"}, {}, env_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("File Name: good.bmp\n", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("missing.jpg"), std::string::npos);
  EXPECT_NE(r.err.find("broken.jpg"), std::string::npos);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
  // A photo whose pixels do not decode still shows its name (and what camera data it has).
  EXPECT_NE(r.out.find("\nFile Name: broken.jpg\nWidth: 0\nHeight: 0\n"), std::string::npos) << r.out;
}

// A 110 KB file declaring 30000 x 30000 pixels: its size and depth come from the header and
// its pixels are checked band by band, within a data limit far below the 2.7 GB the whole
// picture takes; its folder's thumbnail is shrunk band by band as well.
TEST_F(InfoCli, HugePictureOfATinyFile) {
  const std::string folder = dir_ / "huge";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/huge.png";
  imagekit::kittest::WriteBytes(path, imagekit::kittest::MakeHalfWhitePng(30000));
  imagekit::kittest::DataLimit limit(std::size_t{768} << 20);
  const auto info = RunCli({"info", path}, {}, env_);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out.substr(0, info.out.find("Date/Time")),
            "File Name: huge.png\nWidth: 30000\nHeight: 30000\nBits Per Pixel: 1\n");
  const auto thumbnails = RunCli({"thumbnails", folder}, {}, env_);
  EXPECT_EQ(thumbnails.exitCode, 0) << thumbnails.err;
  EXPECT_NE(thumbnails.out.find(": 1 images, 1 decoded, 0 from cache, 0 failed"), std::string::npos) << thumbnails.out;
}

// The header is whole but the pixel data is cut: the name and camera fields are shown
// with width, height and depth 0, and the run fails, as for any undecodable file.
TEST_F(InfoCli, CutPixelDataShowsZeroSizes) {
  std::vector<uint8_t> png = imagekit::kittest::MakeHalfWhitePng(64);
  png.resize(png.size() - 20);  // into the IDAT chunk
  imagekit::kittest::WriteBytes(dir_ / "cut.png", png);
  const auto r = RunCli({"info", dir_ / "cut.png"}, {}, env_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.substr(0, r.out.find("Date/Time")), "File Name: cut.png\nWidth: 0\nHeight: 0\nBits Per Pixel: 0\n");
  EXPECT_NE(r.err.find("cut.png"), std::string::npos);
}

TEST_F(InfoCli, UsageAndHelp) {
  EXPECT_EQ(RunCli({"info", "--help"}, {}, env_).exitCode, 0);
  EXPECT_NE(RunCli({"info"}, {}, env_).exitCode, 0);
}

}  // namespace
