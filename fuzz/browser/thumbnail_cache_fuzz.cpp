// Feeds arbitrary bytes as a thumbnail cache file "pv.tn": the index reader, the
// lookups by offset and by scan, the picture decode, and the whole open-check-read-append
// path over a real file on disk, both as the cache itself and behind a link to another
// file (which must never change). Nothing may crash, hang or leak.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "browser/thumbcache/cache_records.h"
#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_thumbnails.h"
#include "browser/thumbcache/thumbnail_index.h"
#include "platform/imagekit/image.h"

namespace {

// A folder holding the photo "a.jpg" whose stamp is "January01,1970,00,00,00" (seeds
// with that stamp reach the indexed read), and a file outside it for the link.
const std::string& Folder() {
  static const std::string folder = [] {
    char templ[] = "/tmp/tandrel-fuzz-cache-XXXXXX";
    const char* made = ::mkdtemp(templ);
    if (made == nullptr) std::abort();
    imagekit::SetMaxPixels(1 << 16);  // thumbnails are 128 x 96; keep hostile decodes small
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    const std::string dir = made;
    imagekit::CImage photo;
    if (!photo.Create(8, 6) || !photo.Save(dir + "/a.jpg", imagekit::kFormatJpeg)) std::abort();
    const struct timeval epoch[2] = {{0, 0}, {0, 0}};
    if (::utimes((dir + "/a.jpg").c_str(), epoch) != 0) std::abort();
    if (::mkdir((dir + "/outside").c_str(), 0700) != 0) std::abort();
    return dir;
  }();
  return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening the folder and showing its photo, as the browser does.
void ShowFolder(const std::string& folder) {
  imagekit::CImage target;
  browser::ReadCachedThumbnail(target, folder, "a.jpg", "January01,1970,00,00,00");
  browser::CDabrinDoc doc;
  browser::CheckThumbnailCache(doc, folder);
  browser::GetThumbnail(doc, folder, "a.jpg", target);
}

void ReadBackRecords(const std::uint8_t* data, std::size_t size) {
  browser::MemorySource source(data, size);
  browser::ThumbnailIndex index;
  browser::ReadCacheIndex(source, index);
  browser::CacheRecordReader reader(source);
  browser::CacheRecordHeader header;
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 8 && reader.NextHeader(header) == browser::CacheStep::kRecord; ++n) {
    for (const auto& ref : index.Find(header.name, header.stamp)) {
      imagekit::CImage picture;
      if (browser::ReadCacheRecordAt(source, ref, header.name, header.stamp, bytes)) {
        picture.Decode(bytes.data(), bytes.size(), imagekit::kFormatJpeg);
      }
    }
    if (reader.SkipData(header) != browser::CacheStep::kRecord) break;
  }
  browser::FindCacheRecord(source, "a.jpg", "s", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadBackRecords(data, size);

  const std::string& folder = Folder();
  const std::string cache = folder + "/pv.tn";
  ::unlink(cache.c_str());
  WriteFile(cache, data, size);
  ShowFolder(folder);

  // The same bytes in someone else's file that "pv.tn" links to: left exactly as it is.
  const std::string victim = folder + "/outside/victim";
  WriteFile(victim, data, size);
  ::unlink(cache.c_str());
  if (::symlink(victim.c_str(), cache.c_str()) != 0) std::abort();
  ShowFolder(folder);
  const std::string after = ReadFile(victim);
  if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) std::abort();
  ::unlink(cache.c_str());
  return 0;
}
