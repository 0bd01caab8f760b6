// tandrel-cli message, run as a program on encoded files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "tests/photomessage/test_support.h"

namespace {

namespace fs = std::filesystem;
using testenc::MessageSpec;

struct CliRun {
  int exitCode = -1;
  std::string out;
};

// Runs the command line through sh (all paths are the test's own, without quotes);
// stdinText is a printf format ("\\n" for a line end).
CliRun RunCli(const std::string& args, const std::string& stdinText = "") {
  const std::string cli = std::string(TANDREL_BIN_DIR) + "/tandrel-cli";
  const std::string command =
      "printf '" + stdinText + "' | '" + cli + "' message " + args + " 2>/dev/null";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

MessageSpec Spec(int type, const std::string& text) {
  MessageSpec spec;
  spec.prefix = testenc::FakeImageBytes(100);
  spec.type = type;
  spec.text = text;
  return spec;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(TANDREL_BIN_DIR) + "/tandrel-cli"))
      GTEST_SKIP() << "tandrel-cli not built";
  }
  testenc::ScratchDir dir;
};

TEST_F(CliTest, PrintsTypeAndMessageOrNoMessage) {
  EXPECT_EQ(RunCli(dir.Write("m.jpg", Spec(3, "line one\nline two"))).out,
            "Type: 3\nMessage:\nline one\nline two\n");
  EXPECT_EQ(RunCli(dir.Write("m.jpg", Spec(3, "line one\nline two"))).exitCode, 0);

  const std::string none = dir.File("none.jpg");
  testenc::WriteFile(none, testenc::FakeImageBytes(500));
  const CliRun run = RunCli(none);
  EXPECT_EQ(run.out, "No message\n");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(CliTest, LockedMessageWithPasswordFromStdin) {
  MessageSpec spec = Spec(0, "hidden");
  spec.locked = true;
  spec.password = "Open Sesame";
  const std::string path = dir.Write("l.jpg", spec);
  EXPECT_EQ(RunCli("--password-stdin " + path, "Open Sesame\\n").out,
            "Type: 0\nMessage:\nhidden\n");
  const CliRun wrong = RunCli("--password-stdin " + path, "open sesame\\n");
  EXPECT_EQ(wrong.out, "No message\n");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(RunCli("--password-stdin " + path, "").exitCode, 1);
}

TEST_F(CliTest, SenderCheckedPrintsTheSender) {
  MessageSpec spec = Spec(1, "from me");
  spec.senderCheck = true;
  spec.autoRegister = true;
  spec.senderId = {0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(RunCli(dir.Write("s.jpg", spec)).out,
            "Type: 1\nSender: deadbeef000102030405060708090a0b\nMessage:\nfrom me\n");
  // Registered by the first run: now shown without auto-register too.
  spec.autoRegister = false;
  EXPECT_EQ(RunCli(dir.Write("s2.jpg", spec)).exitCode, 0);
}

TEST_F(CliTest, ExtractWritesTheAttachmentUnderItsPlainName) {
  MessageSpec spec = Spec(3, "web");
  spec.attachment =
      testenc::Attachment{"../../site.zip", {'P', 'K'}, "sub\\index.htm", {1, 2, 3}, {}};
  const std::string out = dir.File("out");
  fs::create_directories(out);
  const CliRun run = RunCli("--extract " + out + " " + dir.Write("x.jpg", spec));
  EXPECT_EQ(run.out, "Type: 3\nAttachment: site.zip\nStart file: index.htm\nMessage:\nweb\n");
  EXPECT_EQ(testenc::ReadFile(out + "/site.zip"), (std::vector<uint8_t>{'P', 'K'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(CliTest, UsageErrors) {
  EXPECT_EQ(RunCli("").exitCode, 2);
  EXPECT_EQ(RunCli("--bogus x").exitCode, 2);
  EXPECT_EQ(RunCli("--help").exitCode, 0);
}

}  // namespace
