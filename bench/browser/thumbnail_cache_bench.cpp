// The thumbnail cache on folders of small photos: a cold build (every thumbnail
// decoded and appended), a warm pass (every thumbnail from pv.tn) at growing folder
// sizes, and a warm pass whose index holds 10,000 entries for 2,000 photos.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/thumbcache/cache_records.h"
#include "browser/document/dabrin_doc.h"
#include "photofile/folder_images.h"
#include "browser/document/doc_thumbnails.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> EncodedPhoto(int width, int height) {
  imagekit::CImage image;
  image.Create(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
      row[3 * x + 2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  std::vector<std::uint8_t> jpeg;
  if (!image.Encode(imagekit::kFormatJpeg, jpeg)) std::abort();
  return jpeg;
}

// A folder of count 320 x 240 JPEG photos, removed at exit.
class PhotoFolder {
 public:
  explicit PhotoFolder(int count) {
    std::string templ = (fs::temp_directory_path() / "tandrel-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
    static const std::vector<std::uint8_t> photo = EncodedPhoto(320, 240);
    for (int i = 0; i < count; ++i) WriteBytes(Name(i), photo);
    photofile::ListFolderImages(path_, names_);
  }
  ~PhotoFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Name(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, "/IMG_%05d.jpg", i);
    return path_ + name;
  }
  const std::string& Path() const { return path_; }
  const std::vector<std::string>& Names() const { return names_; }
  std::string Cache() const { return path_ + "/pv.tn"; }

  // Writes pv.tn directly: copies records per photo with its current stamp, then
  // stale records (names of photos that are gone).
  void WriteCache(int copies, int stale) const {
    static const std::vector<std::uint8_t> thumb = EncodedPhoto(128, 96);
    std::vector<std::uint8_t> all;
    for (int c = 0; c < copies; ++c) {
      for (const auto& name : names_) {
        const auto rec = browser::FormatCacheRecord(name, browser::ImageFileStamp(path_ + "/" + name), thumb);
        all.insert(all.end(), rec.begin(), rec.end());
      }
    }
    for (int i = 0; i < stale; ++i) {
      const auto rec = browser::FormatCacheRecord("GONE_" + std::to_string(i) + ".jpg", "January01,2000,00,00,00", thumb);
      all.insert(all.end(), rec.begin(), rec.end());
    }
    fs::remove(Cache());
    WriteBytes(Cache(), all);
  }

 private:
  std::string path_;
  std::vector<std::string> names_;
};

const PhotoFolder& Folder(int count) {
  static std::map<int, std::unique_ptr<PhotoFolder>> folders;
  auto& folder = folders[count];
  if (!folder) folder = std::make_unique<PhotoFolder>(count);
  return *folder;
}

// What the browser does on opening a folder: check the cache, then every thumbnail in order.
int OpenFolder(const PhotoFolder& folder, int& fromCache) {
  browser::CDabrinDoc doc;
  browser::CheckThumbnailCache(doc, folder.Path());
  int ok = 0;
  fromCache = 0;
  for (const auto& name : folder.Names()) {
    browser::ThumbnailOrigin origin;
    imagekit::CImage thumb;
    ok += browser::GetThumbnail(doc, folder.Path(), name, thumb, &origin) ? 1 : 0;
    fromCache += origin == browser::ThumbnailOrigin::kCache ? 1 : 0;
  }
  return ok;
}

void BM_ColdBuild(benchmark::State& state) {
  const PhotoFolder& folder = Folder(static_cast<int>(state.range(0)));
  int fromCache = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(folder.Cache());
    state.ResumeTiming();
    benchmark::DoNotOptimize(OpenFolder(folder, fromCache));
  }
  if (fromCache != 0) state.SkipWithError("cold build took thumbnails from the cache");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void WarmPass(benchmark::State& state, int copies, int stale) {
  const PhotoFolder& folder = Folder(static_cast<int>(state.range(0)));
  folder.WriteCache(copies, stale);
  int fromCache = 0;
  for (auto _ : state) benchmark::DoNotOptimize(OpenFolder(folder, fromCache));
  if (fromCache != state.range(0)) state.SkipWithError("warm pass decoded photos");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["index_entries"] = static_cast<double>(copies * state.range(0) + stale);
}

void BM_WarmPass(benchmark::State& state) { WarmPass(state, 1, 0); }

// 2,000 photos with three records each plus 4,000 stale records: 10,000 index entries,
// 6,000 of them matching, so the file is kept.
void BM_WarmPassBigIndex(benchmark::State& state) { WarmPass(state, 3, 4000); }

BENCHMARK(BM_ColdBuild)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmPass)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmPassBigIndex)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
