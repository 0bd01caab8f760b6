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
using shell::Succeed;

namespace {

std::error_code Errno(int error) { return std::error_code(error, std::generic_category()); }

// Whether path names a file (as the file routines see it: a link counts as what it
// names, a dangling one as a file); false with the last error set otherwise.
bool IsFileSource(const std::string& path) {
  struct stat st {};
  if (path.empty()) return Fail(Errno(ENOENT));
  if (::lstat(path.c_str(), &st) != 0) return Fail(Errno(errno));
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    shell::SetLastError(kShellErrorOnlyFolders);
    return false;
  }
  return true;
}

}  // namespace

bool CopyFileLiteral(const std::string& source, const std::string& destination) {
  if (!IsFileSource(source)) return false;
  if (destination.empty()) return Fail(Errno(ENOENT));
  std::error_code ec;
  if (!shell::CopyFile(source, destination, ec)) return Fail(ec);
  return Succeed();
}

bool DeleteFileLiteral(const std::string& path) {
  if (!IsFileSource(path)) return false;
  if (::unlink(path.c_str()) != 0) return Fail(Errno(errno));
  return Succeed();
}

bool RenameFileLiteral(const std::string& source, const std::string& destination) {
  if (!IsFileSource(source)) return false;
  if (destination.empty()) return Fail(Errno(ENOENT));
  std::error_code ec;
  if (!shell::RenameNoReplace(source, destination, ec)) return Fail(ec);
  return Succeed();
}

bool RenameFolderLiteral(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return Fail(Errno(ENOENT));
  std::error_code ec;
  if (!shell::RenameNoReplace(source, destination, ec)) return Fail(ec);
  return Succeed();
}

bool DeleteFolderLiteral(const std::string& path) {
  struct stat st {};
  if (path.empty()) return Fail(Errno(ENOENT));
  shell::LeaveFolderBeforeDelete(path);
  if (::lstat(path.c_str(), &st) != 0) return Fail(Errno(errno));
  std::error_code ec;
  // A link goes itself: what it leads to is not this folder's.
  fs::remove_all(path, ec);
  if (ec) return Fail(ec);
  return Succeed();
}

bool CopyFolderContents(const std::string& source, const std::string& destination) {
  std::error_code ec;
  if (source.empty() || destination.empty()) return Fail(Errno(ENOENT));
  if (!fs::is_directory(source, ec)) return Fail(ec ? ec : Errno(ENOTDIR));
  // Into itself or below itself the copy would never end.
  if (shell::IsSameOrInside(destination, source)) return Fail(Errno(EINVAL));
  fs::create_directories(destination, ec);
  if (ec) return Fail(ec);
  if (!shell::CopyFolderContents(source, destination, shell::TreeRoot(source), ec)) return Fail(ec);
  return Succeed();
}

}  // namespace browser
