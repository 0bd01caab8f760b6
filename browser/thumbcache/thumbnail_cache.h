// The thumbnail cache file "pv.tn" kept in every folder the browser shows: one small
// JPEG per image, keyed by file name and modification-time text (format in
// cache_records.h). Records are only appended; the file is emptied as a whole when at
// most half of its records still match the folder's images.
#pragma once

#include <ctime>
#include <string>

#include "browser/document/dabrin_doc.h"
#include "platform/imagekit/image.h"

namespace browser {

inline constexpr char kThumbnailCacheName[] = "pv.tn";
// Every record holds a thumbnail of this size, in either icon mode (stretched to it).
inline constexpr int kCachedThumbnailWidth = 128;
inline constexpr int kCachedThumbnailHeight = 96;

// Reads the folder's cache index into the document and keeps the file or starts it
// afresh; creates it empty when it is missing and the folder holds images. Always true.
// Runs while the sheet builder is stopped.
bool CheckThumbnailCache(CDabrinDoc& doc, const std::string& folder);

// Where GetThumbnail took a thumbnail from.
enum class ThumbnailOrigin { kFailed, kCache, kDecoded };

// Puts the thumbnail of folder/name into target (under the document's lock) at the
// document's thumbnail size: from the cache when a record with the image's name and
// stamp reads back, else decoded from the image and appended to the cache (when the
// cache can be written). False when there is no thumbnail: the image cannot be decoded.
bool GetThumbnail(CDabrinDoc& doc, const std::string& folder, const std::string& name,
                  imagekit::CImage& target, ThumbnailOrigin* origin = nullptr);

// Scans the folder's cache from its start for the first record with this name and
// stamp and decodes it into target. False when there is none before the end or a
// corrupt record, or when its picture does not decode.
bool ReadCachedThumbnail(imagekit::CImage& target, const std::string& folder, const std::string& name,
                         const std::string& stamp);

// Whether folder/name exists.
bool FileExistsIn(const std::string& folder, const std::string& name);

// A modification time as the cache stores it: local time as "%B%d,%Y,%H,%M,%S" with
// the C locale's month names (January05,2007,14,03,59); empty when it cannot be converted.
std::string FormatFileStamp(std::time_t time);

// The stamp of the file at path; empty when it cannot be opened for reading.
std::string ImageFileStamp(const std::string& path);

}  // namespace browser
