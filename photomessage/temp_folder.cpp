#include "photomessage/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace photomessage {
namespace {

namespace fs = std::filesystem;

// The cache location, or empty when there is no absolute cache or home folder.
std::string CacheTempFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/tandrel/Temp";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/tandrel/Temp";
  return {};
}

bool IsPrivateFolderOfOurs(const std::string& path, struct stat* out = nullptr) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  if (out) *out = st;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

void MakeMissingParents(const fs::path& folder) {
  fs::path at;
  for (const fs::path& part : folder.parent_path()) {
    at /= part;
    if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

// Whoever may write the parent may swap the folder for another (or a link) between our
// checks and our writes: the parent, the suite's own "tandrel" folder, must be ours and
// written by nobody else. Group and other write bits left by an old umask are taken away.
bool ParentIsSafe(const fs::path& folder) {
  const std::string parent = folder.parent_path().string();
  struct stat st {};
  if (lstat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (chmod(parent.c_str(), st.st_mode & 0755) != 0) return false;
    if (lstat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

struct Handed {
  std::string path;
  dev_t dev;
  ino_t ino;
};

std::vector<Handed>& HandedOut() {
  static std::vector<Handed> folders;
  return folders;
}

void Remember(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return;
  for (Handed& h : HandedOut()) {
    if (h.path == folder) {
      h.dev = st.st_dev;
      h.ino = st.st_ino;
      return;
    }
  }
  HandedOut().push_back({folder, st.st_dev, st.st_ino});
}

}  // namespace

std::string AttachmentTempFolder() {
  const std::string cache = CacheTempFolder();
  return cache.empty() ? PrivateTempFolder() : cache;
}

std::string PrivateTempFolder() {
  static std::string folder;
  if (!folder.empty() && IsPrivateFolderOfOurs(folder)) return folder;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/tandrel-XXXXXX";
  // mkdtemp picks an unguessable name and creates it atomically with mode 0700.
  folder = mkdtemp(pattern.data()) ? pattern : std::string();
  return folder;
}

bool RecreateTempFolder(const std::string& folder) {
  const fs::path path(folder);
  if (!path.has_parent_path()) return false;
  MakeMissingParents(path);
  if (!ParentIsSafe(path)) return false;
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) fs::remove_all(path, ec);
  if (mkdir(folder.c_str(), 0700) != 0) return false;
  // The umask may have taken bits away, never added any; still, make the mode exact.
  chmod(folder.c_str(), 0700);
  return IsPrivateFolderOfOurs(folder);
}

std::string PrepareTempFolder() {
  // Registered after HandedOut's list exists, so it runs while the list still does.
  static const bool atExit = (HandedOut(), std::atexit(RemoveTempFolders) == 0);
  (void)atExit;
  const std::string cache = CacheTempFolder();
  std::string folder;
  if (!cache.empty() && RecreateTempFolder(cache)) {
    folder = cache;
  } else {
    // Emptied, not recreated: its name is known once made, so it is never given up.
    folder = PrivateTempFolder();
    if (!folder.empty()) EmptyTempFolder(folder);
  }
  if (!folder.empty()) Remember(folder);
  return folder;
}

void EmptyTempFolder(const std::string& folder) {
  if (!IsPrivateFolderOfOurs(folder)) return;  // never a link's target
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  for (const fs::path& entry : entries) fs::remove_all(entry, ec);
}

void RemoveTempFolders() {
  for (const Handed& h : HandedOut()) {
    struct stat st {};
    if (!IsPrivateFolderOfOurs(h.path, &st) || st.st_dev != h.dev || st.st_ino != h.ino) continue;
    std::error_code ec;
    fs::remove_all(h.path, ec);
  }
  HandedOut().clear();
}

}  // namespace photomessage
