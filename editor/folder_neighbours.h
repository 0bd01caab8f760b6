// The images before and after a photo in its folder, in the order the file system lists
// the folder (no sorting, no wrap-around). Only regular files whose names do not begin
// with "." take part; links, folders, devices and pipes never do.
#pragma once

#include <string>

namespace editor {

// Whether a lower-cased extension names a file the editor opens: "tdv" or a known image type.
bool IsEditorImageExtension(const std::string& lowerExtension);

// The first image listed after the file named by path (names compared without regard to
// ASCII case), as folder + "/" + name; empty when there is none or the folder cannot be read.
std::string NextImageInFolder(const std::string& path);

// The last image listed before the file named by path; empty when there is none.
std::string PreviousImageInFolder(const std::string& path);

}  // namespace editor
