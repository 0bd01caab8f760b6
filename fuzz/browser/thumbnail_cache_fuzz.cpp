// Feeds arbitrary bytes as a thumbnail cache file "pv.tn": the index reader, the
// lookups by offset and by scan, the picture decode, and the whole check-and-read
// path over a real file. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "browser/cache_records.h"
#include "browser/dabrin_doc.h"
#include "browser/thumbnail_cache.h"
#include "browser/thumbnail_index.h"
#include "platform/imagekit/image.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char templ[] = "/tmp/tandrel-fuzz-cache-XXXXXX";
    const char* made = ::mkdtemp(templ);
    if (made == nullptr) std::abort();
    imagekit::SetMaxPixels(1 << 16);  // thumbnails are 128 x 96; keep hostile decodes small
    return std::string(made);
  }();
  return folder;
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
  {
    std::ofstream out(folder + "/pv.tn", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  imagekit::CImage target;
  browser::ReadCachedThumbnail(target, folder, "a.jpg", "s");
  browser::CDabrinDoc doc;
  browser::CheckThumbnailCache(doc, folder);
  return 0;
}
