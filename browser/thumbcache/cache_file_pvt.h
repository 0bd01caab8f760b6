// File operations on "pv.tn" shared by the cache functions. The folder may belong to
// someone else, so "pv.tn" is never followed through a link, never opened when it is not
// a regular file (a pipe would block, a device never end), and only ever created new.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/thumbcache/thumbnail_index.h"

namespace browser::cachefile {

std::string CachePath(const std::string& folder);

enum class CacheFileKind {
  kMissing,   // nothing named "pv.tn"
  kRegular,   // a regular file: the cache
  kUnusable,  // a link, pipe, device, folder or anything that cannot be looked at
};

// What the folder's "pv.tn" is, by lstat.
CacheFileKind Probe(const std::string& folder);

// Opens the cache file for reading (no link followed, never blocking); -1 when it is
// missing or not a regular file.
int OpenForReading(const std::string& folder);

// Creates the cache file empty (O_EXCL, so nothing else is ever written through); false
// when it cannot be created. A regular file that appeared meanwhile (another program) is
// kept, or emptied when truncate is set; anything else there makes it false.
bool CreateEmpty(const std::string& folder, bool truncate = false);

// Deletes the cache file when it is a regular file; a failure is ignored by the callers.
void Remove(const std::string& folder);

// Appends one record in a single write() on a descriptor opened for appending, so
// records of two programs never interleave; the record is added to index. False when the file cannot be opened or written (a partly written record is
// cut off again when nobody wrote after it).
bool AppendRecord(ThumbnailIndex& index, const std::string& folder, const std::string& name,
                  const std::string& stamp, const std::vector<std::uint8_t>& jpeg);

}  // namespace browser::cachefile
