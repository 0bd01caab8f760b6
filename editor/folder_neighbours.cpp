#include "editor/folder_neighbours.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "browser/path_text.h"
#include "engine/file_names.h"

namespace editor {

namespace {

// Calls visit(name) for each entry that stands for an ordinary file (the archive
// attribute): a regular file, not hidden. Links are not followed, so a link never
// brings a file from elsewhere into the folder's sequence.
void ForEachCountingEntry(const std::string& folder, const std::function<void(const std::string&)>& visit) {
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      regular = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) visit(name);
  }
  ::closedir(dir);
}

bool IsImageName(const std::string& name) {
  return IsEditorImageExtension(browser::LowerAscii(browser::NameExtension(name)));
}

// The folder and the lower-cased name of path.
void Split(const std::string& path, std::string& folder, std::string& lowerName) {
  folder = engine::GetFolderFromPath(path);
  lowerName = browser::LowerAscii(browser::NameOfPath(path));
}

}  // namespace

bool IsEditorImageExtension(const std::string& lowerExtension) {
  return lowerExtension == "tdv" || engine::GetImageTypeFromExtension(lowerExtension) != 0;
}

std::string NextImageInFolder(const std::string& path) {
  std::string folder, current;
  Split(path, folder, current);
  bool matched = false;
  std::string result;
  ForEachCountingEntry(folder, [&](const std::string& name) {
    if (matched && result.empty() && IsImageName(name)) result = name;
    if (browser::LowerAscii(name) == current) matched = true;
  });
  return result.empty() ? std::string() : folder + "/" + result;
}

std::string PreviousImageInFolder(const std::string& path) {
  std::string folder, current;
  Split(path, folder, current);
  bool matched = false;
  std::string result;
  ForEachCountingEntry(folder, [&](const std::string& name) {
    if (matched || !IsImageName(name)) return;
    if (browser::LowerAscii(name) == current) matched = true;
    else result = name;
  });
  return matched && !result.empty() ? folder + "/" + result : std::string();
}

}  // namespace editor
