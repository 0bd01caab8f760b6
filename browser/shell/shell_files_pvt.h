// Internals shared by the shell file routines: wildcard matching and their failures.
#pragma once

#include "photofile/rename_no_replace.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/status/status.h"

namespace browser::shell {

struct Match {
  std::filesystem::path path;
  bool isFolder = false;
};

bool HasWildcards(const std::string& text);

// The entries a path names: with "*" or "?" in its last component, every entry of its
// folder whose name matches ("*.*" matches all names); otherwise the path itself when
// it exists (a dangling link counts as an entry that is not a folder). False with ec
// set when the folder cannot be read or the single path does not exist.
bool ListMatches(const std::string& path, std::vector<Match>& out, std::error_code& ec);

// The failure of a routine on file: the system's error ec (EIO when ec is empty).
tandrel::Status Fail(const std::string& file, const std::error_code& ec);
// The failure of a file routine handed a source that matches only folders.
tandrel::Status OnlyFolders(const std::string& file);

// Copies one file, replacing an existing file and keeping the modification time. A link
// is followed: the copy holds the bytes of the file it names. A link in the target's place
// is replaced, never written through; a file is never copied onto itself.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// The folder a tree copy of path keeps its links in: path's absolute form with its
// folder resolved, its last component taken as it is (a link there is not followed).
std::filesystem::path TreeRoot(const std::filesystem::path& path);

// Copies one file or folder tree as CopyFile does, but never follows a link: a link whose
// target lies inside root (a TreeRoot) stays a link to the same entry of the copy; one that
// leads out of root is copied as a link to the same absolute place. Devices, pipes and
// sockets are not copied (the copy fails).
bool CopyTree(const std::filesystem::path& from, const std::filesystem::path& to,
              const std::filesystem::path& root, std::error_code& ec);

// Copies every entry of the folder from into the existing folder to, each as CopyTree
// copies it; the folders named are opened as the caller names them.
bool CopyFolderContents(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::filesystem::path& root, std::error_code& ec);

using photofile::RenameNoReplace;

// Moves the process's current directory out of folder before it is deleted (see
// DirectoryToEnterBeforeDelete).
void LeaveFolderBeforeDelete(const std::string& folder);

// True when candidate is base or lies below it (both resolved as far as they exist).
bool IsSameOrInside(const std::filesystem::path& candidate, const std::filesystem::path& base);

}  // namespace browser::shell
