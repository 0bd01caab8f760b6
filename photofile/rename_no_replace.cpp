#include "photofile/rename_no_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace photofile {

// rename(2) that refuses to replace: the kernel's no-replace flag where the file
// system has it, else a hard link (which also refuses) and unlink, else a check.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& ec) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    ec.assign(errno, std::generic_category());
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST) {
    ec.assign(EEXIST, std::generic_category());
    return false;
  }
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    ec.assign(EEXIST, std::generic_category());
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  ec.assign(errno, std::generic_category());
  return false;
}

}  // namespace photofile
