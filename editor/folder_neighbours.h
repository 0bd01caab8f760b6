// The images before and after a photo in its folder, in the folder listing's order
// (names sorted byte-wise, as the browser shows them; no wrap-around). Only regular files
// whose names do not begin with "." and whose extension the editor opens take part;
// links, folders, devices and pipes never do.
#pragma once

#include <string>

namespace editor {

// Whether a lower-cased extension names a file the editor opens: "tdv" or a known image type.
bool IsEditorImageExtension(const std::string& lowerExtension);

// The images around one photo, from one listing of its folder, each as folder + "/" +
// name; empty where there is none or the folder cannot be read. The second neighbours
// say whether there is still one to go once the first has been stepped to.
struct FolderNeighbours {
  std::string previous;
  std::string next;
  std::string beforePrevious;
  std::string afterNext;
};

// The photo is found by its name (an exact match first, else one that differs only in
// ASCII case); a name that is not listed has no neighbours.
FolderNeighbours FindFolderNeighbours(const std::string& path);

std::string NextImageInFolder(const std::string& path);
std::string PreviousImageInFolder(const std::string& path);

}  // namespace editor
