// Two programs writing settings at once on a loaded machine: every start passes the
// registry self-test and every value written is kept.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/registry.h"
#include "settings/setting_table.h"
#include "tests/registry/temp_registry_dir.h"

extern char** environ;

namespace {

using testing_registry::CpuLoad;
using testing_registry::StartChild;
using testing_registry::WaitChild;

// Runs tandrel-cli with `args` (no shell), its output and errors appended to `log`.
int RunCli(const std::string& cli, const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(cli.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  return WaitChild(pid);
}

// `rounds` calls of "settings set NAME <prefix><i>"; the number of failed calls.
int SetRounds(const std::string& cli, const std::string& name, const std::string& prefix, int rounds,
              const std::string& log) {
  int failed = 0;
  for (int i = 0; i < rounds; ++i)
    if (RunCli(cli, {"settings", "set", name, prefix + std::to_string(i)}, log) != 0) ++failed;
  return failed < 255 ? failed : 255;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsContentionTest, TwoCliWritersUnderLoadNeverFailTheirStart) {
  const std::string cli = std::string(TANDREL_BIN_DIR) + "/tandrel-cli";
  if (!std::filesystem::exists(cli)) GTEST_SKIP() << "tandrel-cli is not built";
  // In memory when the system has a memory file system: the calls are quicker there, so
  // more of them meet in the time the test may take.
  std::error_code ec;
  testing_registry::TempRegistryDir dir(std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                            ? std::filesystem::path("/dev/shm")
                                            : std::filesystem::temp_directory_path());
  const std::string sizeLog = dir.root() + "/size.log", folderLog = dir.root() + "/folder.log";
  ASSERT_EQ(RunCli(cli, {"settings", "set", "Size", "1"}, sizeLog), 0) << ReadAll(sizeLog);

  constexpr int kRounds = 50;
  {
    CpuLoad load(3);
    const pid_t sizes = StartChild([&] { return SetRounds(cli, "Size", "", kRounds, sizeLog); });
    const pid_t folders = StartChild([&] { return SetRounds(cli, "Directory", "/photos/", kRounds, folderLog); });
    EXPECT_EQ(WaitChild(sizes), 0) << ReadAll(sizeLog);
    EXPECT_EQ(WaitChild(folders), 0) << ReadAll(folderLog);
  }

  settings::CRegistry reg;
  ASSERT_TRUE(reg.Connect(settings::HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Open(settings::kSettingsKey, settings::KEY_READ));
  std::string text;
  ASSERT_TRUE(reg.GetStringValue("Size", text));
  EXPECT_EQ(text, std::to_string(kRounds - 1));
  ASSERT_TRUE(reg.GetStringValue("Directory", text));
  EXPECT_EQ(text, "/photos/" + std::to_string(kRounds - 1));
}

}  // namespace
