// File operations on "pv.tn" shared by the cache functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/dabrin_doc.h"

namespace browser::cachefile {

std::string CachePath(const std::string& folder);

// Creates the cache file empty; false when it cannot be created. A file that appeared
// meanwhile (another program) is kept unless truncate is set.
bool CreateEmpty(const std::string& folder, bool truncate = false);

// Deletes the cache file; a failure is ignored by the callers.
void Remove(const std::string& folder);

// Appends one record in a single write() on a descriptor opened for appending, so
// records of two programs never interleave; the record is added to the document's
// index. False when the file cannot be opened or written (a partly written record is
// cut off again when nobody wrote after it).
bool AppendRecord(CDabrinDoc& doc, const std::string& folder, const std::string& name,
                  const std::string& stamp, const std::vector<std::uint8_t>& jpeg);

}  // namespace browser::cachefile
