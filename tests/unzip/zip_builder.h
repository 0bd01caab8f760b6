// Builds zip archives in memory with libarchive's writer, hostile ones included, for
// the unzip and attachment tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testzip {

struct ZipEntry {
  // CharDevice is written as a file whose central-directory record then gets a device's
  // unix mode (libarchive's writer will not store one itself).
  enum class Kind { File, Folder, Symlink, CharDevice };
  std::string path;
  std::string data;  // file contents
  Kind kind = Kind::File;
  std::string target;  // symlink target
};

// Empty when libarchive refuses to write one of the entries.
std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries);

}  // namespace testzip
