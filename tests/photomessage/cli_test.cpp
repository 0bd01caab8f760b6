// tandrel-cli message, run as a program on encoded files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/photomessage/test_support.h"

namespace {

namespace fs = std::filesystem;
using testenc::MessageRecipe;

// Runs "tandrel-cli message ARGS..." (no shell) with stdinText as its standard input.
clitest::Result RunCli(std::vector<std::string> args, const std::string& stdinText = "") {
  // The subcommand goes first, and clitest::RunCli passes the list on as separate arguments.
  args.insert(args.begin(), "message");
  return clitest::RunCli(args, stdinText);
}

// The message has no attachment and follows 100 fake image bytes.
MessageRecipe Recipe(int type, const std::string& text) {
  MessageRecipe recipe;
  recipe.prefix = testenc::FakeImageBytes(100);
  recipe.type = type;
  recipe.text = text;
  return recipe;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test skips instead of failing when the tool has not been built into the binary folder.
    if (!fs::exists(std::string(TANDREL_BIN_DIR) + "/tandrel-cli"))
      GTEST_SKIP() << "tandrel-cli not built";
  }
  testenc::ScratchDir dir;
};

// The output gives the type, then "Message:", then the text on its own lines. An image without a
// message prints "No message" and exits with 1.
TEST_F(CliTest, PrintsTypeAndMessageOrNoMessage) {
  EXPECT_EQ(RunCli({dir.Write("m.jpg", Recipe(3, "line one\nline two"))}).out,
            "Type: 3\nMessage:\nline one\nline two\n");
  EXPECT_EQ(RunCli({dir.Write("m.jpg", Recipe(3, "line one\nline two"))}).exitCode, 0);

  const std::string none = dir.File("none.jpg");
  testenc::WriteFile(none, testenc::FakeImageBytes(500));
  const clitest::Result run = RunCli({none});
  EXPECT_EQ(run.out, "No message\n");
  EXPECT_EQ(run.exitCode, 1);
}

// The password is taken from standard input and matched exactly: "open sesame" fails in the same
// way as having no message, and empty input also exits with 1.
TEST_F(CliTest, LockedMessageWithPasswordFromStdin) {
  MessageRecipe recipe = Recipe(0, "hidden");
  recipe.locked = true;
  recipe.password = "Open Sesame";
  const std::string path = dir.Write("l.jpg", recipe);
  EXPECT_EQ(RunCli({"--password-stdin", path}, "Open Sesame\n").out, "Type: 0\nMessage:\nhidden\n");
  const clitest::Result wrong = RunCli({"--password-stdin", path}, "open sesame\n");
  EXPECT_EQ(wrong.out, "No message\n");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(RunCli({"--password-stdin", path}, "").exitCode, 1);
}

TEST_F(CliTest, SenderCheckedPrintsTheSender) {
  MessageRecipe recipe = Recipe(1, "from me");
  recipe.senderCheck = true;
  recipe.autoRegister = true;
  // The 16 sender id bytes print as 32 lowercase hex digits after "Sender:".
  recipe.senderId = {0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(RunCli({dir.Write("s.jpg", recipe)}).out,
            "Type: 1\nSender: deadbeef000102030405060708090a0b\nMessage:\nfrom me\n");
  // Registered by the first run: now shown without auto-register too.
  recipe.autoRegister = false;
  // Only the exit code is checked for the file without auto-register.
  EXPECT_EQ(RunCli({dir.Write("s2.jpg", recipe)}).exitCode, 0);
}

// Both names are cut to their last component, so the data lands as out/site.zip and the start file
// prints as index.htm.
TEST_F(CliTest, ExtractWritesTheAttachmentUnderItsPlainName) {
  MessageRecipe recipe = Recipe(3, "web");
  recipe.attachment =
      testenc::Attachment{"../../site.zip", {'P', 'K'}, "sub\\index.htm", {1, 2, 3}, {}};
  const std::string out = dir.File("out");
  fs::create_directories(out);
  const clitest::Result run = RunCli({"--extract", out, dir.Write("x.jpg", recipe)});
  EXPECT_EQ(run.out, "Type: 3\nAttachment: site.zip\nStart file: index.htm\nMessage:\nweb\n");
  EXPECT_EQ(testenc::ReadFile(out + "/site.zip"), (std::vector<uint8_t>{'P', 'K'}));
  // Exactly one entry in out shows that no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

// The attachment's name is the message writer's choice: a file of that name in DIR (or a
// link, or a folder) is never replaced or written through; the error names it.
TEST_F(CliTest, ExtractNeverReplacesAFileInDir) {
  MessageRecipe recipe = Recipe(1, "hello");
  recipe.attachment = testenc::Attachment{".bashrc", {'r', 'm'}, "s", {1, 2, 3}, {}};
  const std::string image = dir.Write("x.jpg", recipe);
  const std::string mine = dir.File("mine.txt");
  const struct {
    const char* what;
    void (*plant)(const std::string& at, const std::string& mine);
  } cases[] = {
      {"file", [](const std::string& at, const std::string&) { testenc::WriteFile(at, {'o', 'w', 'n'}); }},
      {"link to the user's file", [](const std::string& at, const std::string& m) { fs::create_symlink(m, at); }},
      {"dangling link", [](const std::string& at, const std::string& m) { fs::create_symlink(m + ".new", at); }},
      {"folder", [](const std::string& at, const std::string&) { fs::create_directory(at); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir.File(std::string("out-") + c.what);
    fs::create_directories(out);
    testenc::WriteFile(mine, {'m', 'i', 'n', 'e'});
    // Before each run, something is placed at the target name: a file, a link to the user's file,
    // a link to a missing file, or a folder.
    c.plant(out + "/.bashrc", mine);
    // symlink_status looks at the link itself rather than its target, so a replaced link would
    // show up as a changed type.
    const fs::file_type before = fs::symlink_status(out + "/.bashrc").type();

    const clitest::Result run = RunCli({"--extract", out, image});
    EXPECT_EQ(run.exitCode, 1);
    // Without a written attachment there is no Attachment line, but the start file and text still
    // print.
    EXPECT_EQ(run.out, "Type: 1\nStart file: s\nMessage:\nhello\n");
    EXPECT_NE(run.err.find(out + "/.bashrc"), std::string::npos) << run.err;
    EXPECT_EQ(fs::symlink_status(out + "/.bashrc").type(), before);
    EXPECT_EQ(testenc::ReadFile(mine), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    // Nothing may be created through the dangling link at its missing target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mine + ".new")));
    if (std::string(c.what) == "file") {
      EXPECT_EQ(testenc::ReadFile(out + "/.bashrc"), (std::vector<uint8_t>{'o', 'w', 'n'}));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);  // nothing left over
  }
}

// No arguments or an unknown option exits with 2, while --help exits with 0.
TEST_F(CliTest, UsageErrors) {
  EXPECT_EQ(RunCli({}).exitCode, 2);
  EXPECT_EQ(RunCli({"--bogus", "x"}).exitCode, 2);
  EXPECT_EQ(RunCli({"--help"}).exitCode, 0);
}

}  // namespace
