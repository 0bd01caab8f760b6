#include "browser/batch_autoimage.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "browser/folder_images.h"
#include "browser/path_text.h"
#include "engine/file_names.h"

namespace browser {

namespace fs = std::filesystem;

bool IsBatchSupportedFile(std::string_view path) {
  return engine::GetImageTypeFromExtension(LowerAscii(NameExtension(path))) != 0;
}

bool ListBatchFolder(const std::string& folder, std::vector<std::string>& paths) {
  paths.clear();
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !IsBatchSupportedFile(name)) continue;
    // A folder or device named like a photo would only fail (or block) when read.
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    names.push_back(std::move(name));
  }
  if (ec) return false;
  std::sort(names.begin(), names.end());
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back(JoinFolderPath(folder, name));
  return true;
}

int CountBatchFiles(const std::string& folder) {
  std::vector<std::string> paths;
  ListBatchFolder(folder, paths);
  return static_cast<int>(paths.size());
}

bool BatchOutputPath(const std::string& destination, const std::string& sourcePath, std::string& output) {
  const std::string_view name = NameOfPath(sourcePath);
  const std::string ext = NameExtension(name);
  if (ext.empty()) return false;
  const std::string_view stem = name.substr(0, name.size() - ext.size() - 1);
  output = JoinFolderPath(destination, std::string(stem) + "_tdv." + ext);
  return true;
}

std::vector<BatchItem> BatchItemsFromFolder(const std::string& folder, const std::string& destination) {
  std::vector<std::string> paths;
  ListBatchFolder(folder, paths);
  return BatchItemsFromPaths(paths, destination);
}

std::vector<BatchItem> BatchItemsFromPaths(const std::vector<std::string>& paths, const std::string& destination) {
  std::vector<BatchItem> items;
  items.reserve(paths.size());
  for (const auto& path : paths) items.push_back({path, destination});
  return items;
}

namespace {

// Whether the item is a photo the batch processes, and its output name.
bool Processable(const BatchItem& item, std::string& output) {
  return IsBatchSupportedFile(item.path) && BatchOutputPath(item.destination, item.path, output);
}

// Whether saving to output may replace the file at nextPath, so that reading it ahead
// would see the file as it was before. The copy is <stem>_tdv.<ext> (or .bmp for
// bitmap output) in the destination folder: a name with the same stem in the same
// folder, or a link, is not read ahead.
bool MayReplace(const std::string& output, const std::string& nextPath) {
  const fs::path out(output), next(nextPath);
  std::error_code ec;
  if (fs::is_symlink(next, ec)) return true;
  if (out.stem() != next.stem()) return false;
  auto folder = [](const fs::path& file, std::error_code& e) {
    return fs::weakly_canonical(file.has_parent_path() ? file.parent_path() : fs::path("."), e);
  };
  std::error_code outEc, nextEc;
  const fs::path outFolder = folder(out, outEc), nextFolder = folder(next, nextEc);
  return outEc || nextEc || outFolder == nextFolder;
}

// The one photo decoded ahead. Its future's destructor waits for the worker, so every
// way out of the run joins it.
class LookAhead {
 public:
  // Starts decoding items[index]; when no thread can be had, that photo is loaded in turn.
  void Start(long index, const std::string& path) {
    try {
      future_ = std::async(std::launch::async, DecodePhotoFile, path);
      index_ = index;
    } catch (const std::system_error&) {
      index_ = -1;
    }
  }
  bool Holds(long index) const { return index_ == index && future_.valid(); }
  DecodedPhoto Take() {
    index_ = -1;
    return future_.get();
  }

 private:
  long index_ = -1;
  std::future<DecodedPhoto> future_;
};

// Load (or take the decoded photo), analyse, enhance and save one photo; the caller
// holds the document's lock.
bool ProcessPhoto(CDabrinDoc& doc, const BatchItem& item, DecodedPhoto* decoded, const std::string& output,
                  std::string& reason, std::string& written) {
  const bool loaded =
      decoded != nullptr ? doc.AdoptPhotoHoldingLock(std::move(*decoded)) : doc.LoadPhotoHoldingLock(item.path);
  if (!loaded) {
    reason = "cannot read the photo: " + doc.LastError();
    return false;
  }
  imagekit::CImage& photo = doc.WorkingPhoto();
  engine::AnalyseAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan());
  engine::ApplyAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan());
  SaveOutcome outcome;
  if (!doc.SaveImageFile(output, item.path, photo, &outcome)) {
    reason = "cannot save " + output + ": " + outcome.error;
    return false;
  }
  written = outcome.writtenPath;
  return true;
}

}  // namespace

BatchResult RunBatchAutoImage(CDabrinDoc& doc, const std::vector<BatchItem>& items, const BatchCallbacks& callbacks,
                              const BatchOptions& options) {
  BatchResult result;
  result.total = static_cast<long>(items.size());
  LookAhead ahead;
  long done = 0;
  for (long index = 0; index < result.total; ++index) {
    const BatchItem& item = items[static_cast<std::size_t>(index)];
    if (callbacks.starting) callbacks.starting(index, result.total, item.path);
    std::string output;
    if (!Processable(item, output)) {
      ++result.skipped;
      continue;
    }
    std::optional<DecodedPhoto> decoded;
    if (ahead.Holds(index)) decoded = ahead.Take();
    if (options.lookAhead) {
      // The next photo decodes while this one is enhanced and saved.
      std::string nextOutput;
      long next = index + 1;
      while (next < result.total && !Processable(items[static_cast<std::size_t>(next)], nextOutput)) ++next;
      const std::string* nextPath = next < result.total ? &items[static_cast<std::size_t>(next)].path : nullptr;
      if (nextPath != nullptr && !MayReplace(output, *nextPath)) ahead.Start(next, *nextPath);
    }
    std::string reason, written;
    bool ok = false;
    {
      std::lock_guard lock(doc.Lock());
      ok = ProcessPhoto(doc, item, decoded ? &*decoded : nullptr, output, reason, written);
    }
    decoded.reset();
    ++done;
    if (ok) {
      ++result.processed;
      result.written.push_back(std::move(written));
    } else {
      result.failures.push_back({item.path, reason});
      if (callbacks.failed) callbacks.failed(result.failures.back());
    }
    if (callbacks.progress) callbacks.progress(done, result.total);
  }
  return result;
}

}  // namespace browser
