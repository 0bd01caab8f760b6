// Unzips an attached archive of web pages into a folder. Every entry lands inside the
// folder: absolute paths, ".." components, links and device or other special files are
// refused (and skipped); the other entries are still extracted.
#pragma once

#include <string>

namespace unzip {

class CUnZipDLL {
 public:
  CUnZipDLL() = default;
  ~CUnZipDLL() = default;
  CUnZipDLL(const CUnZipDLL&) = delete;
  CUnZipDLL& operator=(const CUnZipDLL&) = delete;

  // Extracts every regular file and folder of the zip archive zipFile below folder (which
  // must exist). Returns 0 when every entry was extracted, 1 when the archive could not be
  // read or some entry was refused or failed.
  int UnZipToFolder(const std::string& zipFile, const std::string& folder);

  // Why the last call returned 1 (empty after a clean run).
  const std::string& LastError() const { return m_strError; }

 private:
  std::string m_strError;
};

// True when an archive entry path stays inside the folder it is extracted to: relative,
// not empty, and no component is "..". Exposed for tests.
bool IsSafeEntryPath(const std::string& path);

}  // namespace unzip
