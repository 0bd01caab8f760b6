// tandrel-cli autoimage, run as a program: output files, the failure lines and the last
// line, exit codes, usage errors, and settings taken from the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "platform/imagekit/image.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;
using clitest::TempDir;

// A grey ramp with a slight cast and fine texture, so every AutoImage stage has work.
imagekit::CImage Photo(int width, int height) {
  imagekit::CImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      // The values stay within a byte without clamping: 160 * x / width is below 160 and the
      // texture term is 0 to 8, so v runs from 50 to 217. The first channel is then at least 44
      // and the last at most v + 2 = 219; for example, x = 0 and y = 0 gives v = 50 and the pixel
      // (44, 50, 50).
      const int v = 50 + 160 * x / width + ((x * 7 + y * 13) % 9);
      row[3 * x] = static_cast<uint8_t>(v - 6);
      row[3 * x + 1] = static_cast<uint8_t>(v);
      row[3 * x + 2] = static_cast<uint8_t>(v + 3 * y / height);
    }
  }
  return image;
}

// A file that cannot be opened yields an empty string, so a comparison against expected bytes
// fails rather than throwing.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Members are initialised in the order they are declared, so dir_ must come first for env_, in_
// and out_ to build on it. Pointing the registry into the test's own folder keeps a setting stored
// by one test from reaching another.
class AutoImageCli : public ::testing::Test {
 protected:
  TempDir dir_;
  std::vector<std::string> env_{"TANDREL_REGISTRY_DIR=" + (dir_ / "registry")};
  std::string in_ = dir_ / "in";
  std::string out_ = dir_ / "out";
  void SetUp() override {
    fs::create_directories(in_);
    fs::create_directories(out_);
  }
  // Every run gets empty stdin and the fixture's environment, so all runs share one registry.
  clitest::Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), "autoimage");
    return RunCli(args, {}, env_);
  }
};

// The folder holds five files, but only bad.jpg counts as a failure. When a folder is scanned,
// notes.txt and the extensionless file are skipped silently. Each copy is written beside its
// photo, with _tdv inserted before the last extension and the extension's case kept.
TEST_F(AutoImageCli, FolderRunWithOneUnreadablePhoto) {
  ASSERT_TRUE(Photo(64, 48).Save(in_ + "/photo.JPG", imagekit::kFormatJpeg));
  ASSERT_TRUE(Photo(40, 30).Save(in_ + "/a.b.png", imagekit::kFormatPng));
  std::ofstream(in_ + "/bad.jpg") << "not a picture";
  std::ofstream(in_ + "/notes.txt") << "text";
  std::ofstream(in_ + "/noext") << "x";

  const auto r = Run({in_});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "processed 2, failed 1\n");
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  // The failure line must start the output, with the command prefix and the full path, and must
  // carry the bracketed error name after the reason.
  EXPECT_EQ(r.err.rfind("tandrel-cli autoimage: " + in_ + "/bad.jpg: cannot read the photo", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("[File Not Found]"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(in_ + "/photo_tdv.JPG"));
  EXPECT_TRUE(fs::exists(in_ + "/a.b_tdv.png"));
  EXPECT_FALSE(fs::exists(in_ + "/bad_tdv.jpg"));
}

// The enhanced copy's name is 4 bytes longer than the photo's; up to the system's name
// limit (255 bytes) it is written beside the photo.
TEST_F(AutoImageCli, CopiesOfLongNamedPhotos) {
  const std::string stem(247, 's');  // "<stem>.jpg" 251 bytes, "<stem>_tdv.jpg" 255
  ASSERT_TRUE(Photo(16, 12).Save(in_ + "/" + stem + ".jpg", imagekit::kFormatJpeg));
  const auto r = Run({in_});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "processed 1, failed 0\n");
  EXPECT_TRUE(fs::exists(in_ + "/" + stem + "_tdv.jpg"));
  // Exactly two entries remain, the photo and its copy, so nothing else is left in the folder
  // after the write.
  EXPECT_EQ(std::distance(fs::directory_iterator(in_), fs::directory_iterator()), 2);
}

// The copies go into --dest and the source photo stays byte for byte the same. In "two.gif.png"
// only the last extension takes the suffix.
TEST_F(AutoImageCli, PhotosInTheOrderGivenIntoTheDestination) {
  ASSERT_TRUE(Photo(64, 48).Save(in_ + "/one.jpg", imagekit::kFormatJpeg));
  ASSERT_TRUE(Photo(64, 48).Save(in_ + "/two.gif.png", imagekit::kFormatPng));
  const std::string before = Slurp(in_ + "/one.jpg");
  const auto r = Run({"--dest", out_, in_ + "/two.gif.png", in_ + "/one.jpg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "processed 2, failed 0\n");
  EXPECT_TRUE(fs::exists(out_ + "/one_tdv.jpg"));
  EXPECT_TRUE(fs::exists(out_ + "/two.gif_tdv.png"));
  EXPECT_EQ(Slurp(in_ + "/one.jpg"), before);
}

TEST_F(AutoImageCli, OutputOptions) {
  ASSERT_TRUE(Photo(1600, 1200).Save(in_ + "/big.png", imagekit::kFormatPng));
  ASSERT_TRUE(Photo(40, 30).Save(in_ + "/anim.gif", imagekit::kFormatBmp));  // any decodable data
  // Size mode 2 on a 1600 x 1200 photo is checked by area only, 320 * 240 pixels, so either
  // orientation passes.
  auto r = Run({"--size-mode", "2", "--dest", out_, in_ + "/big.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  imagekit::CImage back;
  ASSERT_TRUE(back.Load(out_ + "/big_tdv.png", imagekit::kFormatPng));
  EXPECT_EQ(back.GetWidth() * back.GetHeight(), 320 * 240);

  // With --format=0 the copy's extension follows the chosen format, .bmp, not the input's .gif.
  r = Run({"--format=0", "--dest", out_, in_ + "/anim.gif"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(out_ + "/anim_tdv.bmp"));
  EXPECT_FALSE(fs::exists(out_ + "/anim_tdv.gif"));
}

// Every run overwrites the same out_/p_tdv.png, so each read takes the bytes of the run just
// before it.
TEST_F(AutoImageCli, SettingsComeFromTheRegistryUnlessOverridden) {
  ASSERT_TRUE(Photo(96, 64).Save(in_ + "/p.png", imagekit::kFormatPng));
  ASSERT_EQ(Run({"--dest", out_, in_ + "/p.png"}).exitCode, 0);
  const std::string byDefault = Slurp(out_ + "/p_tdv.png");
  ASSERT_EQ(Run({"--scene", "All Scenes", "--dest", out_, in_ + "/p.png"}).exitCode, 0);
  EXPECT_EQ(Slurp(out_ + "/p_tdv.png"), byDefault) << "All Scenes equals the defaults";
  ASSERT_EQ(Run({"--sat", "20", "--dest", out_, in_ + "/p.png"}).exitCode, 0);
  const std::string saturated = Slurp(out_ + "/p_tdv.png");
  EXPECT_NE(saturated, byDefault);

  // This is the settings subcommand, so it calls RunCli directly. It passes the same env_, which
  // makes the stored Sat land in the registry that later autoimage runs read.
  ASSERT_EQ(RunCli({"settings", "set", "Sat", "20"}, {}, env_).exitCode, 0);
  ASSERT_EQ(Run({"--dest", out_, in_ + "/p.png"}).exitCode, 0);
  EXPECT_EQ(Slurp(out_ + "/p_tdv.png"), saturated) << "the registry's Sat was not used";
  // A scene overrides the stored values.
  ASSERT_EQ(Run({"--scene", "all scenes", "--dest", out_, in_ + "/p.png"}).exitCode, 0);
  EXPECT_EQ(Slurp(out_ + "/p_tdv.png"), byDefault);
}

TEST_F(AutoImageCli, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // None of these runs gets as far as x.jpg, which does not exist. Usage errors must therefore be
  // found before any path is looked at, or the exit code would be 1 rather than 2.
  const Case cases[] = {
      {{}, "no photo or folder given"},
      {{"--mode", "fast", "x.jpg"}, "--mode takes automatic, contrast or levels, not 'fast'"},
      {{"--scene", "Beach", "x.jpg"}, "--scene: unknown scene 'Beach'"},
      {{"--quality", "5", "x.jpg"}, "--quality takes a whole number from 10 to 100, not '5'"},
      {{"--size-mode", "2x", "x.jpg"}, "--size-mode takes a whole number from 0 to 4"},
      {{"--radius", "abc", "x.jpg"}, "--radius takes a number from 1 to 5, not 'abc'"},
      {{"--redref", "1.5", "x.jpg"}, "--redref takes a number from 0 to 1"},
      {{"--dest", "/nonexistent/folder", "x.jpg"}, "--dest: not a folder"},
      {{"--bogus", "x.jpg"}, "unknown option '--bogus'"},
      {{"x.jpg", "--sat"}, "--sat needs a value"},
  };
  for (const Case& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.out, "");
    // The message is searched for, not compared, so stderr may carry more text around it.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: tandrel-cli autoimage", 0), 0u);
}

// Named explicitly, the text file counts as a failure, unlike the same file found in a folder
// scan. A missing folder and a missing photo each fail with their own line.
TEST_F(AutoImageCli, MissingAndUnsupportedPathsAreFailures) {
  std::ofstream(in_ + "/notes.txt") << "text";
  ASSERT_TRUE(Photo(20, 20).Save(in_ + "/ok.png", imagekit::kFormatPng));
  const auto r = Run({in_ + "/notes.txt", dir_ / "missing", in_ + "/gone.jpg", in_ + "/ok.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "processed 1, failed 3\n");
  EXPECT_EQ(Lines(r.err), 3) << r.err;
  EXPECT_NE(r.err.find(in_ + "/notes.txt: not a supported image file\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find((dir_ / "missing") + ": no such file or folder\n"), std::string::npos) << r.err;
}

TEST_F(AutoImageCli, UnwritableDestinationReportsCannotSaveFileOncePerPhoto) {
  ASSERT_TRUE(Photo(20, 20).Save(in_ + "/a.png", imagekit::kFormatPng));
  ASSERT_TRUE(Photo(20, 20).Save(in_ + "/b.png", imagekit::kFormatPng));
  // Every output name is taken by a folder, so each write fails at its rename.
  fs::create_directory(out_ + "/a_tdv.png");
  fs::create_directory(out_ + "/b_tdv.png");
  // The file inside keeps each folder non-empty. The last check finds it still there, so the
  // failed save left the folder as it was.
  std::ofstream(out_ + "/a_tdv.png/keep") << "x";
  std::ofstream(out_ + "/b_tdv.png/keep") << "x";
  const auto r = Run({"--dest", out_, in_});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "processed 0, failed 2\n");
  EXPECT_EQ(Lines(r.err), 2) << r.err;
  // The line names the photo, then the output path it could not write, then a reason; the
  // bracketed error name follows.
  EXPECT_NE(r.err.find(in_ + "/a.png: cannot save " + out_ + "/a_tdv.png: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[Cannot Save File]"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(out_ + "/a_tdv.png/keep"));
}

}  // namespace
