#include "photomessage/temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace photomessage {

std::string AttachmentTempFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/tmp") + "/.cache";
  }
  return base + "/tandrel/Temp";
}

bool RecreateTempFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(folder);
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) fs::remove_all(path, ec);
  ec.clear();
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (mkdir(folder.c_str(), 0700) != 0) return false;
  // The umask may have taken bits away, never added any; still, make the mode exact.
  chmod(folder.c_str(), 0700);
  struct stat st {};
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace photomessage
