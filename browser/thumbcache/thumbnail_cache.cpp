// Keeping, emptying, reading and extending a folder's thumbnail cache.
#include "browser/thumbcache/thumbnail_cache.h"

#include <unistd.h>

#include <vector>

#include "browser/thumbcache/cache_file_pvt.h"
#include "browser/thumbcache/cache_records.h"
#include "browser/thumbcache/early_thumbnails.h"
#include "browser/thumbcache/thumbnail_sheet.h"
#include "photofile/folder_images.h"
#include "photofile/file_names.h"

namespace browser {

namespace {

// A name holding ":" cannot be written as a record (the field would end early and
// every later record would become unreadable), nor can fields longer than readers
// accept: such images are never cached.
bool Cacheable(const std::string& name, const std::string& stamp) {
  return !name.empty() && name.size() <= kMaxNameField && name.find(':') == std::string::npos &&
         stamp.size() <= kMaxStampField && stamp.find(':') == std::string::npos;
}

// Whether thumbnails can be read from and written to the folder's cache: a regular
// "pv.tn", or a new one just created. Anything else of that name is left alone.
bool CacheUsable(const std::string& folder) {
  switch (cachefile::Probe(folder)) {
    case cachefile::CacheFileKind::kRegular: return true;
    case cachefile::CacheFileKind::kMissing: return cachefile::CreateEmpty(folder);
    case cachefile::CacheFileKind::kUnusable: return false;
  }
  return false;
}

// Decodes a cached picture; a record whose picture does not decode counts as missing.
bool DecodeCached(const std::vector<std::uint8_t>& data, imagekit::CImage& out) {
  if (!out.Decode(data.data(), data.size(), imagekit::kFormatJpeg)) return false;
  out.ConvertTo24();
  return true;
}

// Tries the indexed records of name and stamp, first-written first, one read each.
bool ReadIndexed(const ThumbnailIndex& index, const std::string& folder, const std::string& name,
                 const std::string& stamp, imagekit::CImage& out) {
  const std::vector<CacheRecordRef> refs = index.Find(name, stamp);
  if (refs.empty()) return false;
  const int fd = cachefile::OpenForReading(folder);
  if (fd < 0) return false;
  FileSource source(fd);
  std::vector<std::uint8_t> data;
  bool found = false;
  for (const auto& ref : refs) {
    if (ReadCacheRecordAt(source, ref, name, stamp, data) && DecodeCached(data, out)) {
      found = true;
      break;
    }
  }
  ::close(fd);
  return found;
}

}  // namespace

bool CheckThumbnailCache(const std::string& folder, const std::vector<std::string>& names, ThumbnailIndex& index) {
  index.Clear();
  const cachefile::CacheFileKind kind = cachefile::Probe(folder);
  // A link, pipe, device or folder named "pv.tn": no cache here, and nothing touches it.
  if (kind == cachefile::CacheFileKind::kUnusable) return false;
  if (kind == cachefile::CacheFileKind::kMissing) {
    if (!names.empty()) cachefile::CreateEmpty(folder);
    return false;
  }
  const int fd = cachefile::OpenForReading(folder);
  if (fd >= 0) {
    FileSource source(fd);
    ReadCacheIndex(source, index);
    ::close(fd);
  }
  std::size_t matches = 0;
  for (const auto& name : names) {
    const std::string stamp = ImageFileStamp(photofile::JoinFolderPath(folder, name));
    if (!stamp.empty()) matches += index.Count(name, stamp);
  }
  // matches <= 0.5 x entries, in integers.
  if (2 * matches <= index.Entries()) {
    cachefile::Remove(folder);
    cachefile::CreateEmpty(folder, /*truncate=*/true);
  }
  return true;
}

bool DecodeThumbnail(const std::string& path, const std::string& name, imagekit::CImage& thumb) {
  // The photo keeps its shape inside the stored box, on the cell's grey.
  const imagekit::Rgbquad grey{kSheetBackground.b, kSheetBackground.g, kSheetBackground.r, 0};
  if (!imagekit::LoadFittedThumbnail(path, photofile::ClassifyImageFileName(name), kCachedThumbnailWidth,
                                     kCachedThumbnailHeight, grey, thumb)) {
    thumb.Destroy();
    return false;
  }
  thumb.ConvertTo24();
  return true;
}

std::vector<std::uint8_t> RecordPicture(int quality, imagekit::CImage& thumb) {
  thumb.SetJpegQuality(quality);
  std::vector<std::uint8_t> jpeg;
  if (!thumb.Encode(imagekit::kFormatJpeg, jpeg)) jpeg.clear();
  return jpeg;
}

void PrepareThumbnail(const ThumbnailIndex& index, const std::string& folder, const std::string& name,
                      const ThumbnailSpec& spec, PreparedThumbnail& prepared, EarlyThumbnails* early) {
  prepared = PreparedThumbnail();
  const std::string path = photofile::JoinFolderPath(folder, name);
  prepared.stamp = ImageFileStamp(path);
  const bool cacheable = Cacheable(name, prepared.stamp);
  // Without a cache file that can be created (read-only media) or with something else in
  // its place, thumbnails are decoded every time.
  const bool haveCache = CacheUsable(folder);

  imagekit::CImage& thumb = prepared.thumb;
  const bool fromCache = haveCache && cacheable && ReadIndexed(index, folder, name, prepared.stamp, thumb);
  if (!fromCache) {
    // A thumbnail that cannot be stored is still shown.
    const bool wanted = haveCache && cacheable;
    if (early == nullptr || !early->Take(folder, name, spec.quality, wanted, thumb, prepared.record)) {
      if (!DecodeThumbnail(path, name, thumb)) return;
      if (wanted) prepared.record = RecordPicture(spec.quality, thumb);
    }
  }
  if ((thumb.GetWidth() != spec.width || thumb.GetHeight() != spec.height) &&
      !thumb.ResampleArea(spec.width, spec.height)) {
    return;
  }
  prepared.ok = true;
  prepared.origin = fromCache ? ThumbnailOrigin::kCache : ThumbnailOrigin::kDecoded;
}

void CommitThumbnail(ThumbnailIndex& index, const std::string& folder, const std::string& name,
                     PreparedThumbnail& prepared) {
  if (prepared.record.empty()) return;
  cachefile::AppendRecord(index, folder, name, prepared.stamp, prepared.record);
  prepared.record.clear();
}

bool GetThumbnail(ThumbnailIndex& index, const std::string& folder, const std::string& name,
                  const ThumbnailSpec& spec, imagekit::CImage& target, ThumbnailOrigin* origin) {
  if (origin) *origin = ThumbnailOrigin::kFailed;
  PreparedThumbnail prepared;
  PrepareThumbnail(index, folder, name, spec, prepared);
  CommitThumbnail(index, folder, name, prepared);
  if (!prepared.ok) return false;
  prepared.thumb.SetJpegQuality(target.GetJpegQuality());  // the target keeps its own save quality
  target = std::move(prepared.thumb);
  if (origin) *origin = prepared.origin;
  return true;
}

bool ReadCachedThumbnail(imagekit::CImage& target, const std::string& folder, const std::string& name,
                         const std::string& stamp) {
  const int fd = cachefile::OpenForReading(folder);
  if (fd < 0) return false;
  FileSource source(fd);
  std::vector<std::uint8_t> data;
  const bool found = FindCacheRecord(source, name, stamp, data);
  ::close(fd);
  imagekit::CImage decoded;
  if (!found || !DecodeCached(data, decoded)) return false;
  target = std::move(decoded);
  return true;
}

}  // namespace browser
