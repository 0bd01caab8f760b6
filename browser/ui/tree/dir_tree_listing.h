// The folder tree's directory reading: the visible sub-folders of one folder, read with
// one pass of readdir. Files are skipped on their directory-entry type alone, so a folder
// of 100,000 photos costs no stat at all; only folders (and links, to see whether they
// lead to a folder) are examined. Plain POSIX, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace browser {

// A folder's identity on disk: a link or bind mount that leads back to a folder already
// above it in the tree shows up as the same pair.
struct DirTreeNodeId {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  bool operator==(const DirTreeNodeId&) const = default;
};

struct DirTreeEntry {
  std::string name;             // the name as stored on disk (bytes)
  DirTreeNodeId id;             // of the folder it leads to
  bool isLink = false;          // a symbolic link to a folder
  bool hasSubfolders = false;   // worth an expand button (true also when not checked)
};

struct DirTreeListingLimits {
  // How many of the listed folders are looked into to learn whether they hold
  // sub-folders; the rest get an expand button unchecked.
  std::size_t foldersToPeek = 2000;
  // How many entries of one folder are read before giving up and assuming it has some.
  std::size_t entriesPerPeek = 4096;
};

// The non-hidden sub-folders of `path` (names not starting with "."), in directory order.
// A link counts as a folder when it resolves to one; links that loop or dangle are left
// out. A folder that cannot be opened or read yields an empty list.
std::vector<DirTreeEntry> ListSubfolders(const std::string& path,
                                         const DirTreeListingLimits& limits = {});

// The identity of the folder at `path` (following links); false when it is no folder.
bool FolderNodeId(const std::string& path, DirTreeNodeId& id);

// Whether the folder at `path` has at least one visible sub-folder, reading at most
// `entryBudget` entries (true when the budget runs out first).
bool HasVisibleSubfolder(const std::string& path, std::size_t entryBudget = 4096);

}  // namespace browser
