/*
 * Writes the user's copy of an attachment without writing through, or silently replacing, what is
 * at the chosen path. Both public calls open the source with OpenSource, which accepts only a
 * regular file reached without a link. CopyToNewFile creates the target exclusively.
 * ReplaceWithCopy creates an exclusive hidden file beside the target and renames it over the
 * target. A copy that fails part way is unlinked.
 */
#include "photomessage/save_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace photomessage {
namespace {

// Copies until read returns 0, writing each chunk in a loop because write may take fewer bytes;
// EINTR retries, and a write of 0 counts as failure so the loop cannot spin.
bool CopyFd(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// The source: our own temporary file, still opened as outside data would be.
int OpenSource(const std::string& from) {
  // O_NONBLOCK keeps open from waiting on a pipe, which the S_ISREG check then refuses anyway.
  const int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies into the new file `to`; errno EEXIST tells that something was there.
bool CopyToCreated(int source, const std::string& to) {
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) return false;
  const bool ok = CopyFd(source, out);
  if (close(out) != 0 || !ok) {
    unlink(to.c_str());
    errno = EIO;
    return false;
  }
  return true;
}

}  // namespace

CopyResult CopyToNewFile(const std::string& from, const std::string& to) {
  const int source = OpenSource(from);
  if (source < 0) return CopyResult::Failed;
  const bool ok = CopyToCreated(source, to);
  // Taken before close, which may change errno.
  const int error = errno;
  close(source);
  if (ok) return CopyResult::Written;
  return error == EEXIST ? CopyResult::Exists : CopyResult::Failed;
}

bool ReplaceWithCopy(const std::string& from, const std::string& to) {
  const int source = OpenSource(from);
  if (source < 0) return false;
  const std::filesystem::path target(to);
  std::random_device random;
  bool ok = false;
  // At most 16 names are tried; only EEXIST, a name already taken, moves on to another, and any
  // other failure stops.
  for (int attempt = 0; attempt < 16 && !ok; ++attempt) {
    // A short hidden name beside the target, so the rename stays on one file system.
    const std::string temp =
        (target.parent_path() / (".tdv-" + std::to_string(random() % 1000000))).string();
    // Rewinds so every try copies from the first byte.
    if (lseek(source, 0, SEEK_SET) != 0) break;
    if (!CopyToCreated(source, temp)) {
      if (errno == EEXIST) continue;
      break;
    }
    ok = rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) {
      unlink(temp.c_str());
      break;
    }
  }
  close(source);
  return ok;
}

}  // namespace photomessage
