/*
 * Works out the Linux defaults from the environment. Home comes from HOME or the password
 * database, the program folder from the /proc/self/exe link, and the paint program from a PATH
 * search in a fixed order of preference.
 */
#include "settings/platform_defaults.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <filesystem>

namespace settings {
namespace {

bool IsExecutableOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest = path;
  // PATH is split on colons by hand. The last entry has no colon, so find returns npos, rest
  // becomes empty and the loop ends.
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;  // an empty entry would mean the working folder: not trusted
    const std::string candidate = dir + "/" + std::string(program);
    std::error_code ec;
    // The candidate must be both a regular file and executable by this process, so a directory or
    // a non-executable file with the same name is passed over.
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::string DefaultPaintProgram() {
  for (const char* program : {"kolourpaint", "pinta", "gimp"}) {
    if (IsExecutableOnPath(program)) return program;
  }
  return "xdg-open";
}

}  // namespace settings
