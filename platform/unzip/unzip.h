// Unzips an attached archive of web pages into a folder. Every entry lands inside the
// folder: absolute paths, ".." components, links and device or other special files are
// refused (and skipped); the other entries are still extracted. An archive that unpacks
// to more than the limits below (a "zip bomb") is stopped: what it wrote is removed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace unzip {

// How much an archive may unpack to. Attached web pages are small, and text compresses
// by a factor of 5 to 10; a far larger factor only comes from a made-up archive.
struct UnzipLimits {
  uint64_t maxTotalBytes = uint64_t{512} << 20;  // everything written, all entries
  uint64_t maxRatio = 100;                       // written bytes per byte of archive ...
  uint64_t ratioFloorBytes = uint64_t{4} << 20;  // ... once more than this is written
};

class CUnZipDLL {
 public:
  CUnZipDLL() = default;
  ~CUnZipDLL() = default;
  CUnZipDLL(const CUnZipDLL&) = delete;
  CUnZipDLL& operator=(const CUnZipDLL&) = delete;

  // Extracts every regular file and folder of the zip archive zipFile below folder (which
  // must exist). Returns 0 when every entry was extracted, 1 when the archive could not be
  // read, some entry was refused or failed, or the archive passed the limits (then every
  // file and folder it created is removed again and StoppedAtLimit() is true).
  int UnZipToFolder(const std::string& zipFile, const std::string& folder);

  // Why the last call returned 1 (empty after a clean run).
  const std::string& LastError() const { return m_strError; }
  // Whether the last call stopped at one of the limits.
  bool StoppedAtLimit() const { return m_bStoppedAtLimit; }

  void SetLimits(const UnzipLimits& limits) { m_limits = limits; }
  const UnzipLimits& Limits() const { return m_limits; }

 private:
  void RemoveCreated();

  std::string m_strError;
  bool m_bStoppedAtLimit = false;
  UnzipLimits m_limits;
  // What this call created, in order: (path, is a folder).
  std::vector<std::pair<std::string, bool>> m_created;
};

// True when an archive entry path stays inside the folder it is extracted to: relative,
// not empty, and no component is "..". Exposed for tests.
bool IsSafeEntryPath(const std::string& path);

}  // namespace unzip
