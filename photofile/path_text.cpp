/*
 * Splits paths at "/" only, so extension work never looks past the file name.
 */
#include "photofile/path_text.h"

#include "photofile/file_names.h"

namespace photofile {

std::string_view NameOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string NameExtension(std::string_view path) { return photofile::GetFileExtension(NameOfPath(path)); }

std::string PathWithoutNameExtension(std::string_view path) {
  const std::string ext = NameExtension(path);
  if (ext.empty()) return std::string(path);
  // The extra 1 drops the dot: "/d/p.jpg" gives "/d/p".
  return std::string(path.substr(0, path.size() - ext.size() - 1));
}

}  // namespace photofile
