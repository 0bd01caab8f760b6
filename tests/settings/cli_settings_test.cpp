// tandrel-cli at start (the registry self-test) and its settings command, run as a
// user runs them.
#include <gtest/gtest.h>

#include "settings/program_settings.h"
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/registry/temp_registry_dir.h"

namespace {

// exitCode stays -1 when popen fails or the program did not exit normally.
struct CliRun {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

class CliSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TANDREL_BIN_DIR is set at build time; GTEST_SKIP in SetUp skips the test body when the
    // binary is absent.
    cli = std::string(TANDREL_BIN_DIR) + "/tandrel-cli";
    if (!std::filesystem::exists(cli)) GTEST_SKIP() << "tandrel-cli is not built";
  }

  CliRun Cli(const std::string& args) {
    CliRun run;
    // Only the binary path is quoted; args reach the shell as given, so tests quote multi-word
    // names themselves, as with 'Directory Path'.
    const std::string command = "'" + cli + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) run.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, decoded as for waitpid.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // A fresh registry for each test, so every run starts from default values.
  testing_registry::TempRegistryDir dir;
  std::string cli;
};

TEST_F(CliSettingsTest, ListsEveryValueWithDefaultsMarked) {
  const CliRun list = Cli("settings");
  ASSERT_EQ(list.exitCode, 0) << list.out;
  EXPECT_NE(list.out.find("RedRef         = 0.325000 (default)\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Directory Path = "), std::string::npos);
  EXPECT_NE(list.out.find("JPEGQuality    = 90 (default)\n"), std::string::npos);
  EXPECT_NE(list.out.find("PassPhrase     = (hidden) (default)\n"), std::string::npos);
  // The default pass phrase text itself must never appear, only "(hidden)".
  EXPECT_EQ(list.out.find(settings::ProgramSettings::Defaults().passPhrase), std::string::npos);
  // Exactly 23 lines of output, so an added or dropped entry fails.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 23);
}

TEST_F(CliSettingsTest, SetStoresInTheProgramsFormatAndGetPrintsIt) {
  ASSERT_EQ(Cli("settings set redref 0.3").exitCode, 0);
  ASSERT_EQ(Cli("settings set JPEGQuality 85").exitCode, 0);
  ASSERT_EQ(Cli("settings set 'Directory Path' '&*Home*Computer*&'").exitCode, 0);
  // Names match without case, and a decimal is printed with six places, so 0.3 comes back as
  // 0.300000.
  EXPECT_EQ(Cli("settings get RedRef").out, "0.300000\n");
  EXPECT_EQ(Cli("settings get jpegquality").out, "85\n");
  // Never set, so the default value is printed.
  EXPECT_EQ(Cli("settings get Language").out, "English\n");
  const CliRun list = Cli("settings");
  EXPECT_NE(list.out.find("RedRef         = 0.300000\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Directory Path = &*Home*Computer*&\n"), std::string::npos) << list.out;
}

TEST_F(CliSettingsTest, RefusesUnknownNamesAndWrongKinds) {
  struct Case { const char* args; const char* message; };
  const Case cases[] = {
      {"settings set Colour red", "unknown setting 'Colour'"},
      {"settings get Colour", "unknown setting 'Colour'"},
      {"settings set RedRef abc", "RedRef takes a decimal number"},
      {"settings set JPEGQuality 8.5", "JPEGQuality takes a whole number"},
      {"settings set Scene", "wrong arguments"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    // Usage errors exit with 2, distinct from the 1 used when the registry check fails.
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
  }
  EXPECT_EQ(Cli("settings get RedRef").out, "0.325000\n");  // nothing was written
}

TEST_F(CliSettingsTest, StartsOnlyWhenTheRegistryWorks) {
  ASSERT_EQ(Cli("settings get Scene").exitCode, 0);
  // After one working run the folder is made unreachable; any command using settings then exits 1
  // with only that message, while --help still works without the registry.
  dir.MakeUnwritable();
  const CliRun run = Cli("settings");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Cannot access Windows Registry. Please check security settings.\n");
  EXPECT_EQ(Cli("--help").exitCode, 0);
  EXPECT_EQ(Cli("settings --help").exitCode, 0);
}

}  // namespace
