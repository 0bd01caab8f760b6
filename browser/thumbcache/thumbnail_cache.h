// The thumbnail cache file "pv.tn" kept in every folder the browser shows: one small
// JPEG per image, keyed by file name and modification-time text (format in
// cache_records.h). Records are only appended; the file is emptied as a whole when at
// most half of its records still match the folder's images.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "browser/thumbcache/thumbnail_index.h"
#include "platform/imagekit/image.h"

namespace browser {

inline constexpr char kThumbnailCacheName[] = "pv.tn";
// Every record holds a thumbnail of this size, in either icon mode (the photo fitted
// inside with its shape kept, on the cell grey).
inline constexpr int kCachedThumbnailWidth = 128;
inline constexpr int kCachedThumbnailHeight = 96;

// What thumbnails are given as: their size, and the JPEG quality new records are
// written with (records themselves are always kCachedThumbnailWidth x Height).
struct ThumbnailSpec {
  int width = kCachedThumbnailWidth;
  int height = kCachedThumbnailHeight;
  int quality = 90;  // CImage's own default
};

// Reads the folder's cache index into index and keeps the file or starts it afresh;
// creates it empty when it is missing and names (the folder's images) is not empty.
// True when the cache file existed as a regular file or was started afresh. Runs while
// nothing else reads index.
bool CheckThumbnailCache(const std::string& folder, const std::vector<std::string>& names, ThumbnailIndex& index);

// Where GetThumbnail took a thumbnail from.
enum class ThumbnailOrigin { kFailed, kCache, kDecoded };

// Puts the thumbnail of folder/name into target at spec's size: from the cache when a
// record with the image's name and stamp reads back (index tells where), else decoded
// from the image and appended to the cache at spec's quality (when the cache can be
// written; index learns the record). The target keeps its own JPEG quality. False when
// there is no thumbnail: the image cannot be decoded. Any thread; index locks itself.
bool GetThumbnail(ThumbnailIndex& index, const std::string& folder, const std::string& name,
                  const ThumbnailSpec& spec, imagekit::CImage& target, ThumbnailOrigin* origin = nullptr);

// One image's thumbnail made ready on any thread, for the one thread that writes the
// folder's cache to append in turn (GetThumbnail is the two steps in one).
struct PreparedThumbnail {
  bool ok = false;  // thumb holds the thumbnail at its ThumbnailSpec's size
  ThumbnailOrigin origin = ThumbnailOrigin::kFailed;
  imagekit::CImage thumb;
  std::string stamp;
  // The JPEG of a record still to append (decoded, cacheable, the cache usable); empty: none.
  std::vector<std::uint8_t> record;
};

class EarlyThumbnails;

// GetThumbnail's reading and decoding: from the cache when a record reads back, else
// decoded and encoded at spec's quality into prepared.record (or taken from early, when
// it decoded this very file ahead). Appends nothing. Any thread; index locks itself.
void PrepareThumbnail(const ThumbnailIndex& index, const std::string& folder, const std::string& name,
                      const ThumbnailSpec& spec, PreparedThumbnail& prepared, EarlyThumbnails* early = nullptr);

// The decoding step of a thumbnail not in the cache: the photo at path fitted into the
// stored size on the sheet's grey, 24-bit. False (thumb emptied) when it does not decode.
bool DecodeThumbnail(const std::string& path, const std::string& name, imagekit::CImage& thumb);
// Encodes the thumbnail at the given JPEG quality as a record's picture (empty when it
// does not encode); the thumbnail keeps that quality.
std::vector<std::uint8_t> RecordPicture(int quality, imagekit::CImage& thumb);
// Appends the prepared record (if any) to the folder's cache; index learns it. Records
// go to the file in the order of these calls.
void CommitThumbnail(ThumbnailIndex& index, const std::string& folder, const std::string& name,
                     PreparedThumbnail& prepared);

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
