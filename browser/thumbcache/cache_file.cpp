// The cache file on disk: its path, creation, deletion, appending, and file stamps.
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "browser/thumbcache/cache_file_pvt.h"
#include "browser/thumbcache/cache_records.h"
#include "photofile/folder_images.h"
#include "browser/thumbcache/thumbnail_cache.h"

namespace browser {

namespace cachefile {

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Keeps fd only when it is a regular file.
int KeepRegular(int fd) {
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Opens an existing regular "pv.tn" with flags (besides kOpenFlags); -1 for anything else.
int OpenExisting(const std::string& folder, int flags) {
  if (Probe(folder) != CacheFileKind::kRegular) return -1;
  int fd;
  do {
    fd = ::open(CachePath(folder).c_str(), flags | kOpenFlags);
  } while (fd < 0 && errno == EINTR);
  return KeepRegular(fd);
}

}  // namespace

std::string CachePath(const std::string& folder) { return photofile::JoinFolderPath(folder, kThumbnailCacheName); }

CacheFileKind Probe(const std::string& folder) {
  struct stat st {};
  if (::lstat(CachePath(folder).c_str(), &st) != 0) {
    return errno == ENOENT ? CacheFileKind::kMissing : CacheFileKind::kUnusable;
  }
  return S_ISREG(st.st_mode) ? CacheFileKind::kRegular : CacheFileKind::kUnusable;
}

int OpenForReading(const std::string& folder) { return OpenExisting(folder, O_RDONLY); }

bool CreateEmpty(const std::string& folder, bool truncate) {
  // Owner only: the thumbnails show the photos, and another user may be kept from
  // reading a photo but not from a cache beside it. A cache found there keeps its mode.
  int fd = ::open(CachePath(folder).c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0600);
  if (fd < 0 && errno == EEXIST) {
    if (!truncate) return Probe(folder) == CacheFileKind::kRegular;
    fd = OpenExisting(folder, O_WRONLY);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return false;
    }
  }
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void Remove(const std::string& folder) {
  // Only the cache itself: a link or folder put in its place is left to its owner.
  if (Probe(folder) == CacheFileKind::kRegular) ::unlink(CachePath(folder).c_str());
}

bool AppendRecord(ThumbnailIndex& index, const std::string& folder, const std::string& name, const std::string& stamp,
                  const std::vector<std::uint8_t>& jpeg) {
  const std::vector<std::uint8_t> record = FormatCacheRecord(name, stamp, jpeg);
  const int fd = OpenExisting(folder, O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  ssize_t put;
  do {
    put = ::write(fd, record.data(), record.size());
  } while (put < 0 && errno == EINTR);
  bool ok = false;
  // With O_APPEND the descriptor's offset ends right after this write, whatever others append.
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (put == static_cast<ssize_t>(record.size()) && end >= put) {
    index.Add(name, stamp, {static_cast<std::uint64_t>(end - put), record.size()});
    ok = true;
  } else if (put > 0 && end >= put) {
    // A short write (disk full) would leave a cut-off record that hides every later one.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size == end) {
      if (::ftruncate(fd, end - put) != 0) { /* nothing more to do */ }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace cachefile

bool FileExistsIn(const std::string& folder, const std::string& name) {
  // lstat: a link counts as there, whether or not its target exists.
  struct stat st {};
  return ::lstat(photofile::JoinFolderPath(folder, name).c_str(), &st) == 0;
}

std::string FormatFileStamp(std::time_t time) {
  // The month names are the C locale's whatever locale the program runs in, so the
  // stamps of one file agree between runs and programs.
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  struct tm local {};
  if (cLocale == static_cast<locale_t>(nullptr) || ::localtime_r(&time, &local) == nullptr) return {};
  char buffer[128];
  const std::size_t n = ::strftime_l(buffer, sizeof buffer, "%B%d,%Y,%H,%M,%S", &local, cLocale);
  return std::string(buffer, n);
}

std::string ImageFileStamp(const std::string& path) {
  // Non-blocking, so a pipe that slipped into the listing cannot stall the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  return ok ? FormatFileStamp(st.st_mtime) : std::string();
}

}  // namespace browser
