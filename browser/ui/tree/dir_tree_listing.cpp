#include "browser/ui/tree/dir_tree_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace browser {
namespace {

// Opens a folder for reading without blocking on a pipe or device that carries a folder's
// name; O_DIRECTORY refuses anything else.
int OpenFolderAt(int dirfd, const char* name) {
  return openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

// Whether the entry `e` of the folder open as `dirfd` leads to a folder; fills `st`
// with the folder's own status (after following a link) and tells whether it is a link.
bool EntryIsFolder(int dirfd, const dirent* e, struct stat& st, bool& isLink) {
  isLink = false;
  switch (e->d_type) {
    case DT_DIR:
      return fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    case DT_LNK:
      isLink = true;
      // stat follows the link; a loop (ELOOP) or a dangling link simply fails.
      return fstatat(dirfd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    case DT_UNKNOWN:
      if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      if (S_ISLNK(st.st_mode)) {
        isLink = true;
        return fstatat(dirfd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      return S_ISDIR(st.st_mode);
    default:
      return false;  // files, pipes, sockets, devices: never a folder, no stat needed
  }
}

bool Hidden(const char* name) { return name[0] == '.'; }

// Reads the folder open as `fd` (taking ownership) for a visible sub-folder.
bool ScanForSubfolder(int fd, std::size_t entryBudget) {
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool found = false;
  std::size_t read = 0;
  while (const dirent* e = readdir(dir)) {
    if (++read > entryBudget) {
      found = true;  // too big to be sure cheaply: offer the button, listing decides
      break;
    }
    if (Hidden(e->d_name)) continue;
    struct stat st {};
    bool isLink = false;
    if (EntryIsFolder(dirfd(dir), e, st, isLink)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::vector<DirTreeEntry> ListSubfolders(const std::string& path, const DirTreeListingLimits& limits) {
  std::vector<DirTreeEntry> out;
  int fd = OpenFolderAt(AT_FDCWD, path.c_str());
  if (fd < 0) return out;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return out;
  }
  std::size_t peeked = 0;
  while (const dirent* e = readdir(dir)) {
    if (Hidden(e->d_name)) continue;
    struct stat st {};
    DirTreeEntry entry;
    if (!EntryIsFolder(dirfd(dir), e, st, entry.isLink)) continue;
    entry.name = e->d_name;
    entry.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (peeked < limits.foldersToPeek) {
      ++peeked;
      entry.hasSubfolders = ScanForSubfolder(OpenFolderAt(dirfd(dir), e->d_name), limits.entriesPerPeek);
    } else {
      entry.hasSubfolders = true;
    }
    out.push_back(std::move(entry));
  }
  closedir(dir);
  return out;
}

bool FolderNodeId(const std::string& path, DirTreeNodeId& id) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

bool HasVisibleSubfolder(const std::string& path, std::size_t entryBudget) {
  return ScanForSubfolder(OpenFolderAt(AT_FDCWD, path.c_str()), entryBudget);
}

}  // namespace browser
