// tandrel-cli thumbnails, run as a program on a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/imagekit/image.h"
#include "tests/browser/temp_folder.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteText;

struct CliRun {
  int exitCode = -1;
  std::string out;
};

CliRun RunCli(const std::string& args) {
  CliRun run;
  const std::string command = std::string(TANDREL_BIN_DIR) + "/tandrel-cli thumbnails " + args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CliThumbnails, BuildsThenReusesTheCache) {
  if (!fs::exists(std::string(TANDREL_BIN_DIR) + "/tandrel-cli")) GTEST_SKIP() << "tandrel-cli not built";
  TempFolder tmp;
  imagekit::CImage image;
  ASSERT_TRUE(image.Create(40, 30));
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(image.Save(tmp / name, imagekit::kFormatJpeg));
  WriteText(tmp / "bad.png", "no picture");
  const std::string folder = "'" + tmp.Path() + "'";

  CliRun run = RunCli(folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 3 decoded, 0 from cache, 1 failed\n");
  run = RunCli("--small " + folder);
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 0 decoded, 3 from cache, 1 failed\n");

  // A folder that cannot be read fails the run; the others are still done.
  run = RunCli("'" + (tmp / "missing") + "' " + folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, tmp.Path() + ": 4 images, 0 decoded, 3 from cache, 1 failed\n");

  EXPECT_EQ(RunCli("").exitCode, 2);
  EXPECT_EQ(RunCli("--help").exitCode, 0);
}

}  // namespace
}  // namespace browser
