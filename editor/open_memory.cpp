/*
 * Estimates how many bytes the process may still allocate, and decides from that whether a picture
 * of a given size can be opened. AvailableMemory starts from no limit and lowers it by each figure
 * it can read: the system's available memory, the room left under the data and address-space
 * resource limits, and the room left under the cgroup's memory.max. ReadSmallFile, Field and
 * Number turn the kernel's text files into those figures. FitsInMemory applies a fixed pixel cap
 * first, then compares WorkingCopyBytes of the picture with half of the available figure.
 */
#include "editor/open_memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace editor {
namespace {

// A small text file of /proc or /sys; empty when it cannot be read. Opened without
// blocking and read only when it is a regular file.
std::string ReadSmallFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[4096];
    // The read stops once 256 KiB have been gathered, so a file that keeps producing data cannot
    // grow the string without bound; the last chunk may take it up to 4 KiB past that.
    while (text.size() < 256 * 1024) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      // A read interrupted by a signal is retried; end of file or any other error ends the loop
      // and keeps what was read so far.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return text;
}

// The number after "key:" on its line, times unit; nothing when absent.
std::optional<std::uint64_t> Field(const std::string& text, const char* key, std::uint64_t unit) {
  // The colon makes the match exact, so a key that is the prefix of a longer key does not match
  // that longer key's line.
  const std::string wanted = std::string(key) + ":";
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, wanted.size(), wanted) == 0) {
      const std::string value = text.substr(at + wanted.size(), end - at - wanted.size());
      char* stop = nullptr;
      // strtoull skips the spaces after the colon and stops at the unit. For example,
      // "MemAvailable:   2048 kB" gives 2048, which becomes 2,097,152 bytes with unit 1024.
      const unsigned long long n = std::strtoull(value.c_str(), &stop, 10);
      // A line that has the key but no digits counts as absent, not as zero.
      if (stop == value.c_str()) return std::nullopt;
      return static_cast<std::uint64_t>(n) * unit;
    }
    // When the last line has no newline, end is text.size(), so at moves past the end and the loop
    // stops.
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> Number(const std::string& text) {
  // An empty string from a failed read is treated like the no-limit case, and the caller then
  // leaves the figure out.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;  // "max": no limit
  return std::strtoull(text.c_str(), nullptr, 10);
}

// The room a resource limit leaves above what the process already uses.
std::optional<std::uint64_t> Room(int resource, std::optional<std::uint64_t> used) {
  struct rlimit limit {};
  // A limit that cannot be read, an unlimited limit or an unknown usage all give no figure.
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used) return std::nullopt;
  const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
  // Usage above the limit gives 0 instead of wrapping around: a limit of 100 with usage of 120
  // leaves a room of 0.
  return cap > *used ? cap - *used : 0;
}

// The memory limit of the process's cgroup (version 2), less what the group uses.
std::optional<std::uint64_t> CgroupRoom() {
  const std::string membership = ReadSmallFile("/proc/self/cgroup");
  // Only the entry with the version 2 prefix 0:: is used; without it there is no cgroup figure.
  const std::size_t at = membership.find("0::");
  if (at == std::string::npos) return std::nullopt;
  std::string group = membership.substr(at + 3);
  group = group.substr(0, group.find('\n'));
  // A path containing .. is refused, so the reads stay below /sys/fs/cgroup.
  if (group.find("..") != std::string::npos) return std::nullopt;
  // The root group maps to /sys/fs/cgroup itself; any other group path already starts with a slash
  // and is appended as it is.
  const std::string base = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
  const auto limit = Number(ReadSmallFile((base + "/memory.max").c_str()));
  const auto used = Number(ReadSmallFile((base + "/memory.current").c_str()));
  if (!limit || !used) return std::nullopt;
  return *limit > *used ? *limit - *used : 0;
}

}  // namespace

std::uint64_t WorkingCopyBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Both sides are widened to 64 bits before multiplying, so large dimensions cannot overflow int.
  // For example, 4000 x 3000 gives 12,000,000 pixels x 4 bytes x 4 copies = 192,000,000 bytes.
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * kBytesPerPixel * kFullSizeCopies;
}

bool FitsInMemory(int width, int height, std::uint64_t available) {
  if (width <= 0 || height <= 0) return true;  // nothing to hold; the decode reports the file
  // The pixel cap applies whatever the memory, and it is checked before the byte count.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) return false;
  // Only half of available may be taken: the 192,000,000-byte example needs at least 384,000,000
  // bytes available.
  return WorkingCopyBytes(width, height) <= available / 2;
}

std::uint64_t AvailableMemory() {
  // The search starts at UINT64_MAX so that each figure read can only lower it.
  std::uint64_t available = UINT64_MAX;
  const auto lower = [&](std::optional<std::uint64_t> figure) {
    if (figure) available = std::min(available, *figure);
  };
  lower(Field(ReadSmallFile("/proc/meminfo"), "MemAvailable", 1024));
  const std::string status = ReadSmallFile("/proc/self/status");
  // The status file is read once, so VmData and VmSize come from the same snapshot.
  lower(Room(RLIMIT_DATA, Field(status, "VmData", 1024)));
  lower(Room(RLIMIT_AS, Field(status, "VmSize", 1024)));
  lower(CgroupRoom());
  return available;
}

std::string TooLargeToOpenMessage(const std::string& name, int width, int height) {
  return name + " is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels: too large to open with the memory available.";
}

}  // namespace editor
