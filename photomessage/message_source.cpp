/*
 * Reads byte ranges counted back from the end of a regular file or of a memory buffer.
 */
#include "photomessage/message_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace photomessage {
namespace {

// The range must lie inside the data: for example, size 1000, back 157 and count 155 read offsets
// 843 to 997.
bool RangeFits(int64_t back, std::size_t count, uint64_t size) {
  return back >= 0 && static_cast<uint64_t>(back) <= size &&
         static_cast<uint64_t>(count) <= static_cast<uint64_t>(back);
}

}  // namespace

bool FileMessageSource::ReadFromEnd(int64_t back, std::size_t count, std::vector<uint8_t>& out) {
  // Non-blocking open: a named pipe given as the image path must not hang the reader.
  const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // S_ISREG refuses directories, devices and pipes, and the size is taken from the open
  // descriptor.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            RangeFits(back, count, static_cast<uint64_t>(st.st_size));
  if (ok) {
    out.resize(count);
    off_t at = static_cast<off_t>(st.st_size - back);
    std::size_t done = 0;
    while (ok && done < count) {
      const ssize_t n = pread(fd, out.data() + done, count - done, at);
      if (n < 0 && errno == EINTR) continue;
      // A read of zero bytes before count is reached means the file has shrunk, and the read
      // fails.
      if (n <= 0) ok = false;
      else {
        done += static_cast<std::size_t>(n);
        at += n;
      }
    }
  }
  // The file is opened and closed on each call, so every read sees the file as it is at that
  // moment.
  close(fd);
  return ok;
}

bool MemoryMessageSource::ReadFromEnd(int64_t back, std::size_t count, std::vector<uint8_t>& out) {
  if (!RangeFits(back, count, m_size)) return false;
  const uint8_t* begin = m_data + (m_size - static_cast<std::size_t>(back));
  out.assign(begin, begin + count);
  return true;
}

}  // namespace photomessage
