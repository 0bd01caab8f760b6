// tandrel-cli thumbnails, run as a program on a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "tests/browser/temp_folder.h"
#include "tests/cli/cli_run.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteText;

// Runs "tandrel-cli thumbnails ARGS..." (no shell) with a registry, home and cache of the
// test's own in scratch.
clitest::Result RunCli(const TempFolder& scratch, std::vector<std::string> args) {
  args.insert(args.begin(), "thumbnails");
  return clitest::RunCli(args, {},
                         {"TANDREL_REGISTRY_DIR=" + (scratch / "registry"), "HOME=" + scratch.Path(),
                          "XDG_CONFIG_HOME=" + (scratch / ".config"), "XDG_CACHE_HOME=" + (scratch / ".cache")});
}

TEST(CliThumbnails, BuildsThenReusesTheCache) {
  if (!fs::exists(std::string(TANDREL_BIN_DIR) + "/tandrel-cli")) GTEST_SKIP() << "tandrel-cli not built";
  TempFolder tmp, scratch;
  imagekit::CImage image;
  ASSERT_TRUE(image.Create(40, 30));
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(image.Save(tmp / name, imagekit::kFormatJpeg));
  WriteText(tmp / "bad.png", "no picture");
  const std::string folder = tmp.Path();

  clitest::Result run = RunCli(scratch, {folder});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 3 decoded, 0 from cache, 1 failed\n");
  run = RunCli(scratch, {"--small", folder});
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 0 decoded, 3 from cache, 1 failed\n");

  // A folder that cannot be read fails the run; the others are still done.
  run = RunCli(scratch, {tmp / "missing", folder});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 0 decoded, 3 from cache, 1 failed\n");

  EXPECT_EQ(RunCli(scratch, {}).exitCode, 2);
  EXPECT_EQ(RunCli(scratch, {"--help"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(scratch / "registry/registry.db"));  // the test's own registry was used
}

}  // namespace
}  // namespace browser
