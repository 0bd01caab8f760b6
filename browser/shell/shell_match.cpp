// Wildcard matching and the failures of the shell file routines.
#include <fnmatch.h>

#include <cerrno>

#include "browser/shell/shell_files.h"
#include "browser/shell/shell_files_pvt.h"

namespace browser {
namespace shell {

namespace fs = std::filesystem;

// An empty ec becomes EIO, so a failure never reports errno 0.
tandrel::Status Fail(const std::string& file, const std::error_code& ec) {
  return tandrel::Status::FromErrno(ec ? ec.value() : EIO, file);
}

tandrel::Status OnlyFolders(const std::string& file) {
  return tandrel::Status(tandrel::StatusCode::OnlyFolders, file, "only folders match");
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool ListMatches(const std::string& path, std::vector<Match>& out, std::error_code& ec) {
  // Both outputs are reset first, so nothing from an earlier call survives into this one.
  out.clear();
  ec.clear();
  const fs::path p(path);
  const std::string pattern = p.filename().string();
  if (!HasWildcards(pattern)) {
    const fs::file_status link = fs::symlink_status(p, ec);
    // symlink_status does not follow a link, so a dangling link still counts as existing, and its
    // failed is_directory makes it a non-folder.
    if (ec || !fs::exists(link)) {
      if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
      return false;
    }
    std::error_code ignored;
    out.push_back({p, fs::is_directory(p, ignored)});
    return true;
  }
  // A bare pattern such as "*.jpg" searches the current directory.
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // "*.*" names every entry, dotless names included, as the original platform's search does.
  const bool all = pattern == "*.*" || pattern == "*";
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  // An error while advancing ends the iterator and is returned as false after the loop.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // FNM_NOESCAPE keeps a backslash an ordinary character, and without FNM_PERIOD a leading dot
    // matches "*" too.
    if (all || fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0) {
      std::error_code ignored;
      out.push_back({it->path(), it->is_directory(ignored)});
    }
  }
  if (ec) return false;
  return true;
}

}  // namespace shell

int GetPathKind(const std::string& path) {
  std::vector<shell::Match> matches;
  std::error_code ec;
  if (path.empty() || !shell::ListMatches(path, matches, ec) || matches.empty()) return 0;
  for (const auto& m : matches) {
    if (!m.isFolder) return 2;
  }
  return 1;
}

}  // namespace browser
