/*
 * Two path tests for the folder commands. Exists looks at an entry itself rather than a link's
 * target, and IsSameOrBelow compares normalised text, so /a/bc is not below /a/b.
 */
#include <filesystem>
#include <system_error>

#include "browser/ui/fileops/file_operations_pvt.h"

namespace browser::fileops {
namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
  const std::string p = fs::path(path).lexically_normal().string();
  std::string f = fs::path(folder).lexically_normal().string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (p.rfind(f, 0) != 0) return false;
  return p.size() == f.size() || p[f.size()] == '/' || f == "/";
}

}  // namespace browser::fileops
