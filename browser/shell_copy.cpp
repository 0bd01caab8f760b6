// Copying files and folder trees for the shell file routines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "browser/shell_files_pvt.h"

namespace browser::shell {

namespace fs = std::filesystem;

namespace {

bool Failed(std::error_code& ec, int error) {
  ec.assign(error, std::generic_category());
  return false;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Copies the bytes of the open regular file in (status src) into to.
bool CopyOpenFile(int in, const struct stat& src, const fs::path& to, std::error_code& ec) {
  // Something in the target's place that is not a regular file: a link is replaced
  // (never written through), anything else stays and the copy fails.
  struct stat old {};
  if (::lstat(to.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      if (::unlink(to.c_str()) != 0) return Failed(ec, errno);
    } else if (S_ISDIR(old.st_mode)) {
      return Failed(ec, EISDIR);
    } else if (!S_ISREG(old.st_mode)) {
      return Failed(ec, EEXIST);
    }
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, src.st_mode & 0777);
  if (out < 0) return Failed(ec, errno);
  struct stat dst {};
  bool ok = ::fstat(out, &dst) == 0;
  int error = ok ? 0 : errno;
  // A copy onto the file itself (a second name of it) would empty it before reading.
  if (ok && (!S_ISREG(dst.st_mode) || (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino))) {
    ok = false;
    error = EEXIST;
  }
  if (ok && ::ftruncate(out, 0) != 0) {
    ok = false;
    error = errno;
  }
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; ok;) {
    const ssize_t got = ::pread(in, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) {
        ok = false;
        error = errno;
      }
      break;
    }
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) {
      ok = false;
      error = errno ? errno : EIO;
    }
    at += got;
  }
  // The shell's copy keeps the modification time, so thumbnails cached by name and time
  // stay valid for the copy.
  if (ok) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, src.st_mtim};
    ::futimens(out, times);
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok || Failed(ec, error);
}

// Whether path lies in root or is root, as texts (both absolute and free of links).
bool LiesIn(const fs::path& path, const fs::path& root) {
  const std::string p = path.lexically_normal().string();
  std::string r = root.lexically_normal().string();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (p == r || r == "/") return true;
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

// The regular file at from (a link followed when follow is set) copied to to.
bool CopyRegularFile(const fs::path& from, const fs::path& to, bool follow, std::error_code& ec) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (in < 0) return Failed(ec, errno);
  struct stat src {};
  bool ok;
  if (::fstat(in, &src) != 0) {
    ok = Failed(ec, errno);
  } else if (!S_ISREG(src.st_mode)) {
    // Folders are not files here; devices, pipes and sockets have no contents to copy.
    ok = Failed(ec, S_ISDIR(src.st_mode) ? EISDIR : ENOTSUP);
  } else {
    ok = CopyOpenFile(in, src, to, ec);
  }
  ::close(in);
  return ok;
}

// Copies the link from as a link at to. A link that stays inside root is written
// relative, so it names the same entry of the copy; one leading out of root names the
// same place as before by its absolute path. The link is never followed.
bool CopyLink(const fs::path& from, const fs::path& to, const fs::path& root, std::error_code& ec) {
  const fs::path text = fs::read_symlink(from, ec);
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(fs::absolute(from, ec).parent_path(), ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(text.is_absolute() ? text : folder / text, ec);
  if (ec) return false;
  const fs::path copied = LiesIn(target, root) ? target.lexically_relative(folder) : target;
  const fs::file_status old = fs::symlink_status(to, ec);
  ec.clear();
  if (fs::exists(old)) {
    if (fs::is_directory(old)) return Failed(ec, EISDIR);
    fs::remove(to, ec);
    if (ec) return false;
  }
  fs::create_symlink(copied.empty() ? fs::path(".") : copied, to, ec);
  return !ec;
}

}  // namespace

bool CopyFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  return CopyRegularFile(from, to, /*follow=*/true, ec);
}

fs::path TreeRoot(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  fs::path name = absolute.filename();
  fs::path parent = absolute.parent_path();
  if (name.empty()) {  // "dir/"
    name = parent.filename();
    parent = parent.parent_path();
  }
  const fs::path resolved = fs::weakly_canonical(parent, ec);
  return (ec ? parent : resolved) / name;
}

bool CopyTree(const fs::path& from, const fs::path& to, const fs::path& root, std::error_code& ec) {
  ec.clear();
  const fs::file_status st = fs::symlink_status(from, ec);
  if (ec) return false;
  if (fs::is_symlink(st)) return CopyLink(from, to, root, ec);
  if (fs::is_directory(st)) {
    if (!fs::is_directory(fs::symlink_status(to, ec))) {
      ec.clear();
      fs::create_directory(to, from, ec);
      if (ec) return false;
    }
    fs::directory_iterator it(from, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code childEc;
      if (!CopyTree(it->path(), to / it->path().filename(), root, childEc)) {
        ec = childEc;
        return false;
      }
    }
    return !ec;
  }
  return CopyRegularFile(from, to, /*follow=*/false, ec);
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
