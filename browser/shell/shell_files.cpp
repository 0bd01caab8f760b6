// The shell file routines on std::filesystem and POSIX calls.
#include "browser/shell/shell_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "browser/shell/shell_files_pvt.h"

namespace browser {

namespace fs = std::filesystem;
using shell::Fail;
using shell::Match;
using shell::OnlyFolders;

namespace {

// The files a file routine works on; fails when the source matches nothing or only folders.
tandrel::Status FileSources(const std::string& source, std::vector<Match>& files) {
  std::vector<Match> matches;
  std::error_code ec;
  // An empty source is reported as a missing file.
  if (source.empty()) return Fail(source, std::make_error_code(std::errc::no_such_file_or_directory));
  if (!shell::ListMatches(source, matches, ec)) return Fail(source, ec);
  files.clear();
  for (auto& m : matches) {
    if (!m.isFolder) files.push_back(std::move(m));
  }
  if (files.empty()) {
    // If nothing matched, the error is a missing file; if every match was a folder, OnlyFolders is
    // returned instead.
    if (matches.empty()) return Fail(source, std::make_error_code(std::errc::no_such_file_or_directory));
    return OnlyFolders(source);
  }
  return {};
}

// The error_code overload makes a missing or unreadable path count as not a folder instead of
// throwing.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

tandrel::Status ShellCopyFile(const std::string& source, const std::string& destination) {
  std::vector<Match> files;
  if (tandrel::Status found = FileSources(source, files); !found) return found;
  const bool many = shell::HasWildcards(fs::path(source).filename().string());
  std::error_code ec;
  if (many && !IsFolder(destination)) {
    fs::create_directories(destination, ec);
    if (ec) return Fail(destination, ec);
  }
  const bool intoFolder = many || IsFolder(destination);
  for (const auto& f : files) {
    const fs::path target = intoFolder ? fs::path(destination) / f.path.filename() : fs::path(destination);
    // The first failure stops the loop; files already copied stay.
    if (!shell::CopyFile(f.path, target, ec)) return Fail(f.path.string(), ec);
  }
  return {};
}

tandrel::Status ShellDeleteFile(const std::string& path) {
  std::vector<Match> files;
  if (tandrel::Status found = FileSources(path, files); !found) return found;
  for (const auto& f : files) {
    // Each name is unlinked in turn; the first failure stops the loop, and earlier deletions
    // stand.
    if (::unlink(f.path.c_str()) != 0) return Fail(f.path.string(), std::error_code(errno, std::generic_category()));
  }
  return {};
}

tandrel::Status ShellRenameFile(const std::string& source, const std::string& destination) {
  std::vector<Match> files;
  if (tandrel::Status found = FileSources(source, files); !found) return found;
  std::error_code ec;
  if (destination.empty()) return Fail(source, std::make_error_code(std::errc::no_such_file_or_directory));
  // A wildcard matching two files is refused: rename needs exactly one source.
  if (files.size() != 1) return Fail(source, std::make_error_code(std::errc::invalid_argument));
  if (!shell::RenameNoReplace(files.front().path.string(), destination, ec)) return Fail(source, ec);
  return {};
}

tandrel::Status ShellCopyFolder(const std::string& source, const std::string& destination) {
  std::vector<Match> matches;
  std::error_code ec;
  if (source.empty() || destination.empty())
    return Fail(source, std::make_error_code(std::errc::no_such_file_or_directory));
  if (!shell::ListMatches(source, matches, ec)) return Fail(source, ec);
  const bool many = shell::HasWildcards(fs::path(source).filename().string());
  const bool intoFolder = many || IsFolder(destination);
  // Resolve every target first: nothing is copied when any entry would land inside itself.
  std::vector<fs::path> targets;
  for (const auto& m : matches) {
    targets.push_back(intoFolder ? fs::path(destination) / m.path.filename() : fs::path(destination));
    // Copying "/a" into an existing folder "/a/b" gives target "/a/b/a", which lies inside "/a";
    // it is refused before anything is created.
    if (m.isFolder && shell::IsSameOrInside(targets.back(), m.path))
      return Fail(source, std::make_error_code(std::errc::invalid_argument));
  }
  // Created only after the check above, so a refused copy leaves no new folder.
  if (many && !IsFolder(destination)) {
    fs::create_directories(destination, ec);
    if (ec) return Fail(destination, ec);
  }
  // Links may point anywhere inside what is copied: the source folder itself, or the
  // folder of the entries a wildcard names.
  const fs::path root = shell::TreeRoot(!many ? fs::path(source)
                                         : fs::path(source).has_parent_path() ? fs::path(source).parent_path()
                                                                              : fs::path("."));
  for (std::size_t i = 0; i < matches.size(); ++i) {
    // targets[i] belongs to matches[i]; both were filled in the same loop.
    if (!shell::CopyTree(matches[i].path, targets[i], root, ec)) return Fail(matches[i].path.string(), ec);
  }
  return {};
}

tandrel::Status ShellDeleteFolder(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return Fail(path, std::make_error_code(std::errc::no_such_file_or_directory));
  // Moves the process's working folder to what DirectoryToEnterBeforeDelete picks; failures here
  // are ignored.
  shell::LeaveFolderBeforeDelete(path);
  std::vector<Match> matches;
  if (!shell::ListMatches(path, matches, ec)) return Fail(path, ec);
  for (const auto& m : matches) {
    // remove_all removes a link itself, never what it points to.
    fs::remove_all(m.path, ec);
    if (ec) return Fail(m.path.string(), ec);
  }
  return {};
}

tandrel::Status MakeDirectoryPath(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return Fail(path, std::make_error_code(std::errc::no_such_file_or_directory));
  fs::create_directories(path, ec);
  // Checks the outcome rather than the error, so an already existing folder passes. A failure that
  // set no error is reported as not_a_directory.
  if (!IsFolder(path)) return Fail(path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
  return {};
}

namespace shell {

void LeaveFolderBeforeDelete(const std::string& path) {
  std::error_code ec;
  // Normalizing and trimming trailing slashes makes "a/./b/" compare as "<cwd>/a/b".
  const fs::path absolute = fs::absolute(fs::path(path), ec).lexically_normal();
  std::string folder = absolute.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const fs::path cwd = fs::current_path(ec);
  if (!ec) {
    const std::string target = DirectoryToEnterBeforeDelete(cwd.string(), folder);
    if (!target.empty()) fs::current_path(target, ec);  // a refused change leaves the delete to decide
  }
}

}  // namespace shell

std::string DirectoryToEnterBeforeDelete(const std::string& currentDir, const std::string& folder) {
  std::string cwd = currentDir;
  std::string enter;
  for (;;) {
    // Requires folder to be at least two characters longer, so that a slash and one name follow
    // cwd.
    const bool strictlyBelow = cwd.size() + 2 <= folder.size() && folder.compare(0, cwd.size(), cwd) == 0 &&
                               folder[cwd.size()] == '/';
    if (strictlyBelow) break;
    // Removes one trailing part of cwd per pass and records each folder reached. From
    // "/home/u/pics/a" with folder "/home/u/pics", it passes "/home/u/pics" and stops at
    // "/home/u", which is returned. If cwd is already strictly above folder, the result is "".
    const std::size_t sep = cwd.rfind('/');
    // At the root, or one level below it: the root itself is never entered.
    if (sep == std::string::npos || sep == 0) break;
    cwd.resize(sep);
    enter = cwd;
  }
  return enter;
}

}  // namespace browser
