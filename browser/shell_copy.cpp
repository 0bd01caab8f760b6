// Copying files and folder trees for the shell file routines.
#include "browser/shell_files_pvt.h"

namespace browser::shell {

namespace fs = std::filesystem;

namespace {

bool CopyFileKeepingTime(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // The shell's copy keeps the modification time, so thumbnails cached by name and time
  // stay valid for the copy.
  const auto time = fs::last_write_time(from, ec);
  if (!ec) fs::last_write_time(to, time, ec);
  ec.clear();
  return true;
}

}  // namespace

bool CopyEntry(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  const fs::file_status st = fs::symlink_status(from, ec);
  if (ec) return false;
  if (fs::is_symlink(st)) {
    // A link is copied as a link, so a link into the tree cannot make the copy endless.
    const fs::file_status old = fs::symlink_status(to, ec);
    ec.clear();
    if (fs::exists(old)) {
      if (fs::is_directory(old)) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
      }
      fs::remove(to, ec);
      if (ec) return false;
    }
    fs::copy_symlink(from, to, ec);
    return !ec;
  }
  if (fs::is_directory(st)) {
    if (!fs::is_directory(to, ec)) {
      ec.clear();
      fs::create_directory(to, from, ec);
      if (ec) return false;
    }
    fs::directory_iterator it(from, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code childEc;
      if (!CopyEntry(it->path(), to / it->path().filename(), childEc)) {
        ec = childEc;
        return false;
      }
    }
    return !ec;
  }
  if (fs::is_regular_file(st)) return CopyFileKeepingTime(from, to, ec);
  // Devices, pipes and sockets have no contents to copy.
  ec = std::make_error_code(std::errc::operation_not_supported);
  return false;
}

bool IsSameOrInside(const fs::path& candidate, const fs::path& base) {
  auto resolved = [](const fs::path& p) {
    std::error_code ec;
    std::string text = fs::weakly_canonical(fs::absolute(p, ec), ec).string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  const std::string c = resolved(candidate);
  const std::string b = resolved(base);
  if (c == b) return true;
  if (b == "/") return true;
  return c.size() > b.size() && c.compare(0, b.size(), b) == 0 && c[b.size()] == '/';
}

}  // namespace browser::shell
