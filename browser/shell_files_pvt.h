// Internals shared by the shell file routines: wildcard matching and the thread's
// last error.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

void SetLastError(unsigned long code);
// Records ec (or errno-like fallback when ec is empty) and returns false.
bool Fail(const std::error_code& ec);
bool Succeed();

// Copies one file or folder tree (links as links), replacing existing files and
// keeping modification times.
bool CopyEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// True when candidate is base or lies below it (both resolved as far as they exist).
bool IsSameOrInside(const std::filesystem::path& candidate, const std::filesystem::path& base);

}  // namespace browser::shell
