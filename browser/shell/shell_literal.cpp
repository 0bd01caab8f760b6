// The shell file routines for literal paths: no wildcard is ever expanded.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "browser/shell/shell_files.h"
#include "browser/shell/shell_files_pvt.h"

namespace browser {

namespace fs = std::filesystem;
using shell::Fail;
using shell::OnlyFolders;

namespace {

std::error_code Errno(int error) { return std::error_code(error, std::generic_category()); }

// Whether path names a file (as the file routines see it: a link counts as what it
// names, a dangling one as a file); fails otherwise.
tandrel::Status IsFileSource(const std::string& path) {
  struct stat st {};
  if (path.empty()) return Fail(path, Errno(ENOENT));
  if (::lstat(path.c_str(), &st) != 0) return Fail(path, Errno(errno));
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return OnlyFolders(path);
  }
  return {};
}

}  // namespace

tandrel::Status CopyFileLiteral(const std::string& source, const std::string& destination) {
  if (tandrel::Status found = IsFileSource(source); !found) return found;
  if (destination.empty()) return Fail(source, Errno(ENOENT));
  std::error_code ec;
  if (!shell::CopyFile(source, destination, ec)) return Fail(source, ec);
  return {};
}

tandrel::Status DeleteFileLiteral(const std::string& path) {
  if (tandrel::Status found = IsFileSource(path); !found) return found;
  if (::unlink(path.c_str()) != 0) return Fail(path, Errno(errno));
  return {};
}

tandrel::Status RenameFileLiteral(const std::string& source, const std::string& destination) {
  if (tandrel::Status found = IsFileSource(source); !found) return found;
  if (destination.empty()) return Fail(source, Errno(ENOENT));
  std::error_code ec;
  if (!shell::RenameNoReplace(source, destination, ec)) return Fail(source, ec);
  return {};
}

tandrel::Status RenameFolderLiteral(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return Fail(source, Errno(ENOENT));
  std::error_code ec;
  if (!shell::RenameNoReplace(source, destination, ec)) return Fail(source, ec);
  return {};
}

tandrel::Status DeleteFolderLiteral(const std::string& path) {
  struct stat st {};
  if (path.empty()) return Fail(path, Errno(ENOENT));
  shell::LeaveFolderBeforeDelete(path);
  if (::lstat(path.c_str(), &st) != 0) return Fail(path, Errno(errno));
  std::error_code ec;
  // A link goes itself: what it leads to is not this folder's.
  fs::remove_all(path, ec);
  if (ec) return Fail(path, ec);
  return {};
}

tandrel::Status CopyFolderContents(const std::string& source, const std::string& destination) {
  std::error_code ec;
  if (source.empty() || destination.empty()) return Fail(source, Errno(ENOENT));
  if (!fs::is_directory(source, ec)) return Fail(source, ec ? ec : Errno(ENOTDIR));
  // Into itself or below itself the copy would never end.
  if (shell::IsSameOrInside(destination, source)) return Fail(source, Errno(EINVAL));
  fs::create_directories(destination, ec);
  if (ec) return Fail(destination, ec);
  if (!shell::CopyFolderContents(source, destination, shell::TreeRoot(source), ec)) return Fail(source, ec);
  return {};
}

}  // namespace browser
