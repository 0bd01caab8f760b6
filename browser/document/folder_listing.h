// A folder's image list with the thumbnail cache's stamp of each file, and how two such
// lists differ: what a live view needs to redraw only the cells that changed. Qt-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace browser {

struct FolderListing {
  std::string folder;
  bool readable = false;
  std::vector<std::string> names;   // as ListFolderImages gives them (sorted byte-wise)
  std::vector<std::string> stamps;  // the cache's stamp of names[i]; empty when unknown
  // Some file was modified within the last two seconds: it may still be being written
  // (a camera import), and a write in place raises no folder event.
  bool settling = false;
};

// Lists the folder's images and stamps each one (non-blocking open, fstat).
FolderListing ListFolderWithStamps(const std::string& folder);

struct ListingChange {
  bool same = true;
  // Cells from firstDifferent + 1 on show other names than before (or no longer exist);
  // the cells before it keep their names.
  std::size_t firstDifferent = 0;
  // Indexes below firstDifferent whose stamp changed (both stamps known).
  std::vector<std::size_t> restamped;
};

// Compares the names and stamps shown (oldStamps may be shorter than oldNames, or hold
// empty stamps: unknown, never a change) with a new listing.
ListingChange CompareListings(const std::vector<std::string>& oldNames, const std::vector<std::string>& oldStamps,
                              const std::vector<std::string>& newNames, const std::vector<std::string>& newStamps);

// The paths of selection (full paths, in selection order) whose file is still listed in
// folder's names (sorted).
std::vector<std::string> SelectionStillListed(const std::vector<std::string>& selection, const std::string& folder,
                                              const std::vector<std::string>& sortedNames);

}  // namespace browser
