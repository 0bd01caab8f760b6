/*
 * Lets the shell copy and delete routines take a path literally. When the last component holds *
 * or ?, the work goes through std::filesystem and POSIX unlink or rmdir instead, so the name is
 * never read as a pattern. The file also holds a link-aware existence test and a text test for
 * whether one path lies inside another.
 */
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "browser/path_text.h"
#include "browser/shell_files.h"
#include "browser/ui/file_operations_pvt.h"

namespace browser::fileops {
namespace fs = std::filesystem;

namespace {
// Only the last component is checked, so a * or ? in a parent folder's name does not count.
bool NameHasWildcards(const std::string& path) {
  return NameOfPath(path).find_first_of("*?") != std::string_view::npos;
}
}  // namespace

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, and on an error it reports nothing there, so the result
  // is then false.
  return fs::exists(fs::symlink_status(path, ec));
}

bool CopyFileLiteral(const std::string& source, const std::string& destination) {
  if (!NameHasWildcards(source)) return ShellCopyFile(source, destination);
  std::error_code ec;
  // Refuses an existing destination, so a link placed there is never written through.
  if (!fs::copy_file(source, destination, fs::copy_options::none, ec)) return false;
  // If the modification time cannot be read or set, this is ignored and the copy still counts as
  // done.
  const auto when = fs::last_write_time(source, ec);
  if (!ec) fs::last_write_time(destination, when, ec);
  return true;
}

bool DeleteFileLiteral(const std::string& path) {
  if (!NameHasWildcards(path)) return ShellDeleteFile(path);
  std::error_code ec;
  // A folder is refused, but a link to a folder is unlinked like a file, because symlink_status
  // looks at the link itself.
  if (fs::is_directory(fs::symlink_status(path, ec))) return false;
  return ::unlink(path.c_str()) == 0;
}

bool DeleteFolderLiteral(const std::string& path) {
  if (!NameHasWildcards(path)) return ShellDeleteFolder(path);
  std::error_code ec;
  // A link goes itself; its target's contents are not this folder's.
  if (fs::is_symlink(fs::symlink_status(path, ec))) return ::unlink(path.c_str()) == 0;
  // The contents through the folder's own "*.*", then the emptied folder itself.
  if (!ShellDeleteFolder(path + "/*.*")) return false;
  return ::rmdir(path.c_str()) == 0;
}

bool CopyFolderContents(const std::string& source, const std::string& destination) {
  return ShellCopyFolder(source + "/*.*", destination);
}

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
  const std::string p = fs::path(path).lexically_normal().string();
  std::string f = fs::path(folder).lexically_normal().string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (p.rfind(f, 0) != 0) return false;
  // For example, folder /photos holds /photos and /photos/x but not /photos2, and folder / holds
  // every absolute path.
  return p.size() == f.size() || p[f.size()] == '/' || f == "/";
}

}  // namespace browser::fileops
