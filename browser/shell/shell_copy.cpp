// Copying files and folder trees for the shell file routines. A tree is walked through
// open folder descriptors (openat, fstatat, never following a link), so a folder of the
// tree swapped for a link while it is copied can never lead the copy somewhere else.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "browser/shell/shell_files_pvt.h"
#include "platform/imagekit/image.h"

namespace browser::shell {

namespace fs = std::filesystem;

namespace {

// Folders below this depth are refused rather than walked: each level holds two
// descriptors, and a hostile tree may be deeper than the process has descriptors.
constexpr int kMaxDepth = 256;

bool Failed(std::error_code& ec, int error) {
  ec.assign(error, std::generic_category());
  return false;
}

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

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

// Opens a folder named by a path the caller chose (links in it are the caller's own).
int OpenFolder(const fs::path& path) {
  return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

// Opens the folder entry name of dir, never through a link.
int OpenFolderAt(int dir, const char* name) {
  return ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Opens the folder holding the last entry of path and sets name to that entry; name is
// "." when the path names a folder by itself ("/", "dir/.", ".."), which is then opened.
int OpenPlace(const fs::path& path, std::string& name) {
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const fs::path trimmed(text);
  name = trimmed.filename().string();
  if (name.empty() || name == "." || name == "..") {
    name = ".";
    return OpenFolder(trimmed);
  }
  return OpenFolder(trimmed.parent_path());
}

// Copies the bytes of the open regular file in (status src) to entry name of folder dir.
bool CopyOpenFileAt(int in, const struct stat& src, int dir, const char* name, std::error_code& ec) {
  // Something in the target's place that is not a regular file: a link is replaced
  // (never written through), anything else stays and the copy fails.
  struct stat old {};
  if (::fstatat(dir, name, &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(old.st_mode)) {
      if (::unlinkat(dir, name, 0) != 0) return Failed(ec, errno);
    } else if (S_ISDIR(old.st_mode)) {
      return Failed(ec, EISDIR);
    } else if (!S_ISREG(old.st_mode)) {
      return Failed(ec, EEXIST);
    }
  }
  const int out = ::openat(dir, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                           src.st_mode & 0777);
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

// Copies the regular file name of folder in (opened with openFlags besides the reading
// ones) to entry outName of folder out.
bool CopyRegularFileAt(int in, const char* name, int openFlags, int out, const char* outName, std::error_code& ec) {
  const Fd file(imagekit::OpenRegularFileAt(in, name, openFlags));
  // Folders are not files here; devices, pipes and sockets have no contents to copy.
  if (!file.ok()) return Failed(ec, errno);
  struct stat src {};
  if (::fstat(file.get(), &src) != 0) return Failed(ec, errno);
  return CopyOpenFileAt(file.get(), src, out, outName, ec);
}

// Whether path lies in root or is root, as texts (both absolute and free of links).
bool LiesIn(const fs::path& path, const fs::path& root) {
  const std::string p = path.lexically_normal().string();
  std::string r = root.lexically_normal().string();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (p == r || r == "/") return true;
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

// The text of the link name in folder dir; false when it cannot be read.
bool ReadLinkAt(int dir, const char* name, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t got = ::readlinkat(dir, name, buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    if (buffer.size() >= (1u << 16)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

// Copies the link name of folder in (whose path is inPath) as a link at outName of folder
// out. A link that stays inside root is written relative, so it names the same entry of
// the copy; one leading out of root names the same place as before by its absolute path.
// The link is never followed; its path is only reasoned about as text.
bool CopyLinkAt(int in, const char* name, const fs::path& inPath, int out, const char* outName, const fs::path& root,
                std::error_code& ec) {
  std::string text;
  if (!ReadLinkAt(in, name, text)) return Failed(ec, errno ? errno : EIO);
  const fs::path folder = fs::weakly_canonical(fs::absolute(inPath, ec), ec);
  if (ec) return false;
  const fs::path written(text);
  const fs::path target = fs::weakly_canonical(written.is_absolute() ? written : folder / written, ec);
  if (ec) return false;
  const fs::path copied = LiesIn(target, root) ? target.lexically_relative(folder) : target;
  struct stat old {};
  if (::fstatat(out, outName, &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) return Failed(ec, EISDIR);
    if (::unlinkat(out, outName, 0) != 0) return Failed(ec, errno);
  }
  const std::string link = copied.empty() ? std::string(".") : copied.string();
  if (::symlinkat(link.c_str(), out, outName) != 0) return Failed(ec, errno);
  return true;
}

bool CopyEntryAt(int in, const char* name, const fs::path& inPath, int out, const char* outName,
                 const fs::path& root, int depth, std::error_code& ec);

// Copies every entry of the open folder in (path inPath) into the open folder out.
bool CopyChildrenAt(int in, const fs::path& inPath, int out, const fs::path& root, int depth, std::error_code& ec) {
  const int listing = ::dup(in);
  if (listing < 0) return Failed(ec, errno);
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    const int error = errno;
    ::close(listing);
    return Failed(ec, error);
  }
  ::rewinddir(entries);
  bool ok = true;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(entries);
    if (entry == nullptr) {
      if (errno != 0) ok = Failed(ec, errno);
      break;
    }
    const char* child = entry->d_name;
    if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
    if (!CopyEntryAt(in, child, inPath / child, out, child, root, depth + 1, ec)) {
      ok = false;
      break;
    }
  }
  ::closedir(entries);
  return ok;
}

// Copies the entry name of folder in (its path inPath, used only for link texts) to
// entry outName of folder out. Nothing is ever opened through a link: a link is copied
// as a link, and a folder or file swapped for one between the look and the open makes
// the open fail.
bool CopyEntryAt(int in, const char* name, const fs::path& inPath, int out, const char* outName,
                 const fs::path& root, int depth, std::error_code& ec) {
  if (depth > kMaxDepth) return Failed(ec, ELOOP);
  struct stat st {};
  if (::fstatat(in, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Failed(ec, errno);
  if (S_ISLNK(st.st_mode)) return CopyLinkAt(in, name, inPath.parent_path(), out, outName, root, ec);
  if (S_ISDIR(st.st_mode)) {
    const Fd from(OpenFolderAt(in, name));
    if (!from.ok()) return Failed(ec, errno);
    struct stat there {};
    if (::fstatat(out, outName, &there, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Failed(ec, errno);
      if (::mkdirat(out, outName, st.st_mode & 07777) != 0) return Failed(ec, errno);
    } else if (!S_ISDIR(there.st_mode)) {
      return Failed(ec, EEXIST);
    }
    const Fd to(OpenFolderAt(out, outName));
    if (!to.ok()) return Failed(ec, errno);
    return CopyChildrenAt(from.get(), inPath, to.get(), root, depth, ec);
  }
  // Devices, pipes and sockets are never opened (opening a device may act on it).
  if (!S_ISREG(st.st_mode)) return Failed(ec, ENOTSUP);
  return CopyRegularFileAt(in, name, O_NOFOLLOW, out, outName, ec);
}

}  // namespace

bool CopyFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  std::string name;
  const Fd target(OpenPlace(to, name));
  if (!target.ok()) return Failed(ec, errno);
  if (name == ".") return Failed(ec, EISDIR);
  // The source path is the caller's: a link there is followed to the photo it names.
  return CopyRegularFileAt(AT_FDCWD, from.c_str(), 0, target.get(), name.c_str(), ec);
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
  std::string name, outName;
  const Fd source(OpenPlace(from, name));
  if (!source.ok()) return Failed(ec, errno);
  const Fd target(OpenPlace(to, outName));
  if (!target.ok()) return Failed(ec, errno);
  if (outName == ".") return Failed(ec, EEXIST);
  return CopyEntryAt(source.get(), name.c_str(), from, target.get(), outName.c_str(), root, 0, ec);
}

bool CopyFolderContents(const fs::path& from, const fs::path& to, const fs::path& root, std::error_code& ec) {
  ec.clear();
  const Fd in(OpenFolder(from));
  if (!in.ok()) return Failed(ec, errno);
  const Fd out(OpenFolder(to));
  if (!out.ok()) return Failed(ec, errno);
  return CopyChildrenAt(in.get(), from, out.get(), root, 0, ec);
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
