// What Delete Directory checks before it asks: folders whose loss would be more than the
// user chose (the home folder, the root, another file system mounted here), and how many
// files the folder holds, for the question. Qt-free.
#pragma once

#include <cstdint>
#include <string>

namespace browser {

enum class FolderRefusal {
  None,
  Root,        // "/" or a path that leads there
  Home,        // the home folder, or a folder holding it
  MountPoint,  // a file system of its own is mounted here
};

// Why the folder at path must not be deleted; None when it may. A link is judged as the
// link (deleting it leaves what it leads to), never as its target.
FolderRefusal WhyNotDeletable(const std::string& path, const std::string& home);

// The files (anything but folders and the thumbnail caches "pv.tn") below path at every
// depth, links not followed. Counting
// stops at cap; `complete` says whether it got through.
struct FileCount {
  std::uintmax_t files = 0;
  bool complete = true;
};
FileCount CountFilesBelow(const std::string& path, std::uintmax_t cap);

// The question Delete Directory asks: it names the folder and the files it holds.
std::string DeleteFolderQuestion(const std::string& path, const FileCount& count);
// Why a folder is not deleted, naming it.
std::string RefusalText(FolderRefusal why, const std::string& path);

// Whether a name typed for a folder can name one entry of a folder: not empty, not "." or
// "..", no "/" and no NUL. FolderNameProblem says what is wrong with it ("" when nothing).
bool IsUsableFolderName(const std::string& name);
std::string FolderNameProblem(const std::string& name);

}  // namespace browser
