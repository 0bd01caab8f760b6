// WhyNotDeletable and CountFilesBelow: lstat, the mount table and a walk that follows no link.
#include "browser/shell/folder_guard.h"

#include "browser/thumbcache/thumbnail_cache.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace browser {
namespace {

namespace fs = std::filesystem;

// The mount points of /proc/self/mountinfo (the fifth field, with "\040"-style escapes).
bool IsListedMountPoint(const fs::path& canonical) {
  // Fields are separated by spaces. The loop stops at the fourth space, just before field five: in
  // "36 35 98:0 /a /b rw", at lands before "/b".
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  while (std::getline(table, line)) {
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
    if (at == std::string::npos) continue;
    const std::size_t end = line.find(' ', at + 1);
    // With no later space, the length is npos, so the field runs to the end of the line.
    const std::string_view raw = std::string_view(line).substr(at + 1, end == std::string::npos ? end : end - at - 1);
    std::string point;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // An escape is a backslash and three octal digits; "\040" gives 0*64 + 4*8 + 0 = 32.
      if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '3') {
        point += static_cast<char>((raw[i + 1] - '0') * 64 + (raw[i + 2] - '0') * 8 + (raw[i + 3] - '0'));
        i += 3;
      } else {
        point += raw[i];
      }
    }
    // Paths are compared whole, so "/mnt" does not match "/mnt/disk".
    if (fs::path(point) == canonical) return true;
  }
  return false;
}

}  // namespace

FolderRefusal WhyNotDeletable(const std::string& path, const std::string& home) {
  struct stat self {};
  if (path.empty() || ::lstat(path.c_str(), &self) != 0) return FolderRefusal::None;  // nothing to delete
  // lstat, not stat, so a link is seen as itself.
  if (S_ISLNK(self.st_mode)) return FolderRefusal::None;
  std::error_code ec;
  // Resolves links and "..", so "/home/u/.." is judged as "/home".
  const fs::path canonical = fs::canonical(path, ec);
  if (ec) return FolderRefusal::None;
  if (canonical == canonical.root_path()) return FolderRefusal::Root;
  if (!home.empty()) {
    const fs::path homeCanonical = fs::canonical(home, ec);
    if (!ec) {
      // The home folder itself, or any folder it lies in.
      const fs::path rel = homeCanonical.lexically_relative(canonical);
      // With home "/home/u": canonical "/home" gives rel "u" and is refused; "/home/u" gives "."
      // and is refused; "/home/u/pics" gives ".." and passes.
      if (!rel.empty() && *rel.begin() != "..") return FolderRefusal::Home;
    }
  }
  struct stat parent {};
  // A different device means another file system is mounted here. The same device and inode as the
  // parent means the folder is its own parent.
  if (::stat(canonical.parent_path().c_str(), &parent) == 0 &&
      (parent.st_dev != self.st_dev || parent.st_ino == self.st_ino))
    return FolderRefusal::MountPoint;
  if (IsListedMountPoint(canonical)) return FolderRefusal::MountPoint;  // a bind mount of the same device
  return FolderRefusal::None;
}

FileCount CountFilesBelow(const std::string& path, std::uintmax_t cap) {
  FileCount count;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) return count;  // only the link goes
  // Folders that cannot be opened are passed over without marking the count incomplete.
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    // Folders are walked but not counted; a link to a folder counts as one file and is not
    // followed.
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    // The thumbnail caches are ours, not the user's files.
    if (it->path().filename() == kThumbnailCacheName && it->is_regular_file(ec)) continue;
    // With cap 1000, the 1001st file stops the walk with files 1000 and complete false.
    if (count.files == cap) {  // one more than the cap: "more than cap files"
      count.complete = false;
      break;
    }
    ++count.files;
  }
  // A walk error keeps the count reached so far, marked incomplete.
  if (ec) count.complete = false;
  return count;
}

std::string DeleteFolderQuestion(const std::string& path, const FileCount& count) {
  std::string holds;
  if (!count.complete) {
    holds = "more than " + std::to_string(count.files) + " files";
  } else if (count.files == 0) {
    holds = "no files";
  } else {
    holds = std::to_string(count.files) + (count.files == 1 ? " file" : " files");
  }
  return "Confirm Delete?\n\nThe folder \"" + path + "\" and everything in it will be deleted for good. It holds " +
         holds + ", subfolders included.";
}

std::string RefusalText(FolderRefusal why, const std::string& path) {
  switch (why) {
    case FolderRefusal::Root: return "The root folder \"/\" cannot be deleted.";
    case FolderRefusal::Home:
      return "The folder \"" + path + "\" is or holds the home folder, and cannot be deleted.";
    case FolderRefusal::MountPoint:
      return "The folder \"" + path + "\" is a mount point (a disk or share of its own), and cannot be deleted.";
    case FolderRefusal::None: break;
  }
  // None gives an empty text.
  return {};
}

// Both functions share one check, so they always agree.
bool IsUsableFolderName(const std::string& name) { return FolderNameProblem(name).empty(); }

std::string FolderNameProblem(const std::string& name) {
  if (name.empty()) return "A folder needs a name.";
  if (name == "." || name == "..") return "\"" + name + "\" cannot name a folder: it names a folder already.";
  if (name.find('/') != std::string::npos)
    return "\"" + name + "\" cannot name a folder: a folder name cannot contain \"/\".";
  if (name.find('\0') != std::string::npos) return "A folder name cannot contain a NUL character.";
  return {};
}

}  // namespace browser
