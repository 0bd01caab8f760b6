/*
 * Gives each test process its own temporary home. UseScratchHome makes a fresh folder with
 * mkdtemp, creates the config, cache, data, registry and runtime subfolders in it, and points
 * HOME, the XDG variables and TANDREL_REGISTRY_DIR there. The path lives in a function-local
 * static, so a second call sees it set and returns at once. RemoveScratch, registered with atexit,
 * deletes the tree only in the process whose pid was recorded.
 */
#include "tests/common/scratch_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tandrel::testing {
namespace {

std::string& ScratchRoot() {
  static std::string root;
  return root;
}

pid_t scratch_owner = 0;

void RemoveScratch() {
  // Only the process that made the folder removes it (a forked child exits through here too).
  if (ScratchRoot().empty() || ::getpid() != scratch_owner) return;
  std::error_code ec;
  std::filesystem::remove_all(ScratchRoot(), ec);
}

}  // namespace

void UseScratchHome() {
  if (!ScratchRoot().empty()) return;
  std::string templ = (std::filesystem::temp_directory_path() / "tandrel-home-XXXXXX").string();
  // Stopping here keeps tests from running on against the real home folders.
  if (::mkdtemp(templ.data()) == nullptr) std::abort();
  ScratchRoot() = templ;
  for (const char* sub : {"/.config", "/.cache", "/.local", "/.local/share", "/registry", "/runtime"})
    ::mkdir((templ + sub).c_str(), 0700);
  ::setenv("HOME", templ.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (templ + "/.config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (templ + "/.cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (templ + "/.local/share").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (templ + "/runtime").c_str(), 1);
  ::setenv("TANDREL_REGISTRY_DIR", (templ + "/registry").c_str(), 1);
  // Recorded before atexit, so a child forked later sees a different pid and leaves the folder
  // alone.
  scratch_owner = ::getpid();
  std::atexit(RemoveScratch);
}

}  // namespace tandrel::testing
