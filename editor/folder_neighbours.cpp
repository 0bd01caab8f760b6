#include "editor/folder_neighbours.h"

#include <sys/stat.h>

#include <vector>

#include "photofile/file_names.h"
#include "photofile/folder_images.h"
#include "photofile/path_text.h"
#include "platform/text/ascii_case.h"

namespace editor {

namespace {

// A name of the listing the editor steps to or from: visible, and the file itself rather
// than a link to one elsewhere (the listing follows links).
bool IsOwnVisibleFile(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  struct stat st {};
  return ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsStepTarget(const std::string& folder, const std::string& name) {
  return IsEditorImageExtension(textcase::LowerAscii(photofile::NameExtension(name))) && IsOwnVisibleFile(folder, name);
}

// The index of the photo's own name in the listing, or -1.
int FindAnchor(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  const std::string lower = textcase::LowerAscii(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (textcase::LowerAscii(names[i]) == lower) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool IsEditorImageExtension(const std::string& lowerExtension) {
  return lowerExtension == "tdv" || photofile::GetImageTypeFromExtension(lowerExtension) != 0;
}

FolderNeighbours FindFolderNeighbours(const std::string& path) {
  FolderNeighbours found;
  const std::string folder = photofile::GetFolderFromPath(path);
  std::vector<std::string> names;
  if (!photofile::ListFolderImages(folder.empty() ? "/" : folder, names)) return found;
  const int anchor = FindAnchor(names, std::string(photofile::NameOfPath(path)));
  if (anchor < 0 || !IsOwnVisibleFile(folder, names[anchor])) return found;
  // The first two step targets on each side; only the names looked at are examined.
  std::string* const after[] = {&found.next, &found.afterNext};
  int taken = 0;
  for (std::size_t i = anchor + 1; i < names.size() && taken < 2; ++i) {
    if (IsStepTarget(folder, names[i])) *after[taken++] = folder + "/" + names[i];
  }
  std::string* const before[] = {&found.previous, &found.beforePrevious};
  taken = 0;
  for (int i = anchor - 1; i >= 0 && taken < 2; --i) {
    if (IsStepTarget(folder, names[i])) *before[taken++] = folder + "/" + names[i];
  }
  return found;
}

std::string NextImageInFolder(const std::string& path) { return FindFolderNeighbours(path).next; }

std::string PreviousImageInFolder(const std::string& path) { return FindFolderNeighbours(path).previous; }

}  // namespace editor
