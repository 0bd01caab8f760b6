/*
 * Lists a folder's image files by name rule and file type, sorted, using error codes instead of
 * exceptions; counting and path joining build on it.
 */
#include "photofile/folder_images.h"

#include <algorithm>
#include <filesystem>

#include "photofile/file_names.h"

namespace photofile {

namespace fs = std::filesystem;

bool ListFolderImages(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (photofile::ClassifyImageFileName(name) == 0) continue;
    std::error_code typeEc;
    // is_regular_file follows links, so a link to a photo counts. A failed type query skips only
    // this entry, because typeEc is kept apart from the walk's ec.
    if (!it->is_regular_file(typeEc)) continue;
    names.push_back(std::move(name));
  }
  if (ec) {
    names.clear();
    return false;
  }
  // std::string compares as unsigned bytes: the byte-wise order of the multi-byte names.
  std::sort(names.begin(), names.end());
  return true;
}

int CountImagesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  // The result is ignored because a failed listing leaves names empty, so the count is 0.
  ListFolderImages(folder, names);
  return static_cast<int>(names.size());
}

std::string JoinFolderPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace photofile
