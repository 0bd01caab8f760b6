// Listing a folder's supported image files, as the document lists them for the sheet.
#pragma once

#include <string>
#include <vector>

namespace photofile {

// The names (without folder) of the files directly in folder whose names
// ClassifyImageFileName accepts, sorted byte-wise ascending. Folders are skipped, and
// so are entries that are not regular files (pipes, devices, dangling links): opening
// one of those to read its time could block. False when the folder cannot be read.
bool ListFolderImages(const std::string& folder, std::vector<std::string>& names);

// The number of names ListFolderImages gives; 0 when the folder cannot be read.
int CountImagesInFolder(const std::string& folder);

// folder + "/" + name (no doubled separator after a folder ending in "/").
std::string JoinFolderPath(const std::string& folder, const std::string& name);

}  // namespace photofile
