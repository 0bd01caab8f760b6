/*
 * Lists a folder's images with a modification stamp for each, compares two such listings, and
 * filters a selection down to paths still listed. ListFolderWithStamps gives names and stamps of
 * equal length, which CompareListings takes as old and new; SelectionStillListed relies on names
 * sorted as the listing gives them.
 */
#include "browser/document/folder_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "photofile/folder_images.h"
#include "browser/thumbcache/thumbnail_cache.h"

namespace browser {

namespace {

// With mtime 100, a listing taken at time 102 is settling, but one taken at 103 is not.
constexpr std::time_t kSettlingSeconds = 2;

}  // namespace

FolderListing ListFolderWithStamps(const std::string& folder) {
  FolderListing listing;
  listing.folder = folder;
  listing.readable = photofile::ListFolderImages(folder, listing.names);
  listing.stamps.reserve(listing.names.size());
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : listing.names) {
    // As ImageFileStamp: non-blocking, so a pipe swapped in after the listing cannot stall.
    const int fd = ::open(photofile::JoinFolderPath(folder, name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0) ::close(fd);
    // A file that cannot be opened or stat'ed gets an empty stamp, so stamps stay index-aligned
    // with names.
    listing.stamps.push_back(ok ? FormatFileStamp(st.st_mtime) : std::string());
    if (ok && st.st_mtime + kSettlingSeconds >= now) listing.settling = true;
  }
  return listing;
}

ListingChange CompareListings(const std::vector<std::string>& oldNames, const std::vector<std::string>& oldStamps,
                              const std::vector<std::string>& newNames, const std::vector<std::string>& newStamps) {
  ListingChange change;
  const std::size_t common = std::min(oldNames.size(), newNames.size());
  std::size_t first = 0;
  while (first < common && oldNames[first] == newNames[first]) ++first;
  change.firstDifferent = first;
  // With old {a,b} and new {a,b,c}, firstDifferent is 2 and same is false.
  change.same = first == oldNames.size() && first == newNames.size();
  for (std::size_t i = 0; i < first; ++i) {
    // Stamp lists shorter than the names end the stamp check early.
    if (i >= oldStamps.size() || i >= newStamps.size()) break;
    if (!oldStamps[i].empty() && !newStamps[i].empty() && oldStamps[i] != newStamps[i]) change.restamped.push_back(i);
  }
  if (!change.restamped.empty()) change.same = false;
  return change;
}

std::vector<std::string> SelectionStillListed(const std::vector<std::string>& selection, const std::string& folder,
                                              const std::vector<std::string>& sortedNames) {
  std::vector<std::string> kept;
  for (const std::string& path : selection) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path in another folder, or one that does not join back to the same text, is dropped.
    if (photofile::JoinFolderPath(folder, name) != path) continue;
    if (std::binary_search(sortedNames.begin(), sortedNames.end(), name)) kept.push_back(path);
  }
  return kept;
}

}  // namespace browser
