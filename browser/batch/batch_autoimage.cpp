#include "browser/batch/batch_autoimage.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "photofile/folder_images.h"
#include "photofile/path_text.h"
#include "photofile/file_names.h"
#include "browser/document/doc_notices.h"
#include "engine/parallel.h"
#include "settings/program_settings.h"
#include "platform/text/ascii_case.h"

namespace browser {

namespace fs = std::filesystem;

bool IsBatchSupportedFile(std::string_view path) {
  return photofile::GetImageTypeFromExtension(textcase::LowerAscii(photofile::NameExtension(path))) != 0;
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
  for (const auto& name : names) paths.push_back(photofile::JoinFolderPath(folder, name));
  return true;
}

int CountBatchFiles(const std::string& folder) {
  std::vector<std::string> paths;
  ListBatchFolder(folder, paths);
  return static_cast<int>(paths.size());
}

bool BatchOutputPath(const std::string& destination, const std::string& sourcePath, std::string& output) {
  const std::string_view name = photofile::NameOfPath(sourcePath);
  const std::string ext = photofile::NameExtension(name);
  if (ext.empty()) return false;
  const std::string_view stem = name.substr(0, name.size() - ext.size() - 1);
  // A HEIC, WebP or RAW photo's copy is a JPEG.
  output = photofile::JoinFolderPath(destination, std::string(stem) + "_tdv." + photofile::CopyExtension(name));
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

// Gives out each photo's result: the callbacks, what went wrong, the counts.
class Reporter {
 public:
  Reporter(const BatchJob& job, BatchResult& result) : job_(job), result_(result) {}

  bool Cancelled() {
    if (!result_.cancelled && job_.cancel && job_.cancel()) result_.cancelled = true;
    return result_.cancelled;
  }
  void Starting(long index) {
    if (job_.callbacks.starting) job_.callbacks.starting(index, result_.total, Item(index).path);
  }
  void Skipped() { ++result_.skipped; }
  // The photo's report; the starting callback has been given.
  void Report(long index, bool ok, const std::string& reason, std::string written, tandrel::StatusList problems) {
    BatchPhotoResult photo;
    photo.index = index;
    photo.path = Item(index).path;
    photo.saved = ok;
    for (const tandrel::Status& problem : problems)
      if (const std::optional<tandrel::Notice> notice = DocumentNotice(problem)) photo.messages.push_back(notice->text);
    photo.problems = std::move(problems);
    ++done_;
    if (ok) {
      ++result_.processed;
      photo.written = written;
      result_.written.push_back(std::move(written));
    } else {
      photo.reason = reason;
      result_.failures.push_back({photo.path, reason});
      if (job_.callbacks.failed) job_.callbacks.failed(result_.failures.back());
    }
    result_.photos.push_back(std::move(photo));
    if (job_.callbacks.photoDone) job_.callbacks.photoDone(result_.photos.back());
    if (job_.callbacks.progress) job_.callbacks.progress(done_, result_.total);
  }

 private:
  const BatchItem& Item(long index) const { return job_.items[static_cast<std::size_t>(index)]; }

  const BatchJob& job_;
  BatchResult& result_;
  long done_ = 0;
};

// The one photo decoded ahead. Its future's destructor waits for the worker, so every
// way out of the run joins it.
class LookAhead {
 public:
  // Starts decoding items[index]; when no thread can be had, that photo is loaded in turn.
  void Start(long index, const std::string& path) {
    try {
      future_ = std::async(std::launch::async, [path] { return photofile::DecodePhotoFile(path); });
      index_ = index;
    } catch (const std::system_error&) {
      index_ = -1;
    }
  }
  bool Holds(long index) const { return index_ == index && future_.valid(); }
  photofile::DecodedPhoto Take() {
    index_ = -1;
    return future_.get();
  }

 private:
  long index_ = -1;
  std::future<photofile::DecodedPhoto> future_;
};

// The photo lock is held only to put a photo into the document or take it out, never
// across a decode, the enhancement or a save: the window may take the lock meanwhile.

// Loads the photo into the document (decoded outside the lock, unless the look-ahead
// decoded it) and takes it out again into photo for the work that follows.
tandrel::Status LoadAndTake(CDabrinDoc& doc, const std::string& path,
                            std::optional<photofile::DecodedPhoto>& decoded, imagekit::CImage& photo) {
  if (!decoded) decoded = photofile::DecodePhotoFile(path);
  CDabrinDoc::PhotoLock lock(doc);
  if (tandrel::Status loaded = doc.AdoptPhotoHoldingLock(std::move(*decoded)); !loaded) return loaded;
  photo = std::move(doc.WorkingPhoto());
  doc.WorkingPhoto().Destroy();
  return {};
}

// Puts the photo back as the document's working photo.
void PutBack(CDabrinDoc& doc, imagekit::CImage& photo) {
  CDabrinDoc::PhotoLock lock(doc);
  doc.WorkingPhoto() = std::move(photo);
}

// Load, analyse, enhance and save one photo in turn; the document keeps it.
bool ProcessPhoto(CDabrinDoc& doc, const BatchItem& item, const std::string& output, std::string& reason,
                  std::string& written, tandrel::StatusList& problems) {
  std::optional<photofile::DecodedPhoto> decoded;
  imagekit::CImage photo;
  if (const tandrel::Status loaded = LoadAndTake(doc, item.path, decoded, photo); !loaded) {
    reason = "cannot read the photo: " + loaded.reason();
    problems.push_back(loaded);
    return false;
  }
  engine::AnalyseAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan(), &problems);
  engine::ApplyAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan(), &problems);
  photofile::SaveOutcome outcome;
  const tandrel::Status saved = doc.SaveImageFile(output, item.path, photo, &outcome);
  PutBack(doc, photo);
  problems.insert(problems.end(), outcome.failures.begin(), outcome.failures.end());
  if (!saved) {
    reason = "cannot save " + output + ": " + outcome.error;
    problems.push_back(saved);
    return false;
  }
  written = outcome.writtenPath;
  return true;
}

// The run in turn, on the caller's thread.
void RunInTurn(CDabrinDoc& doc, const BatchJob& job, Reporter& reporter) {
  const long total = static_cast<long>(job.items.size());
  for (long index = 0; index < total; ++index) {
    if (reporter.Cancelled()) break;
    const BatchItem& item = job.items[static_cast<std::size_t>(index)];
    reporter.Starting(index);
    std::string output;
    if (!Processable(item, output)) {
      reporter.Skipped();
      continue;
    }
    std::string reason, written;
    tandrel::StatusList problems;
    const bool ok = ProcessPhoto(doc, item, output, reason, written, problems);
    reporter.Report(index, ok, reason, std::move(written), std::move(problems));
  }
}

// --- The pipelined run -------------------------------------------------------------
// With two or more CPUs the save (encode and write) of photo n runs on a worker while
// photo n + 1 is analysed and enhanced, and photo n + 2 is decoded on another worker
// meanwhile - or, for large photos, once that save is done (into the memory photo n
// held), while photo n + 1 is saved. On one CPU
// nothing is decoded ahead and photo n is encoded in turn; only the write of its file,
// which mostly waits for the disk, runs on a worker while photo n + 1 is loaded,
// enhanced and encoded, so that one photo's memory is held, as in a run in turn.
// Whatever the caller sees - callbacks and results - comes from the caller's
// thread in the order a run without the pipeline gives: the events of a photo are held
// until its save is done and then given out together.

// One enhanced photo on its way out. The save works on the job's own copy of the output
// options; the document takes them back (with the format the destination chose) before
// the next save starts, as one document saving in turn would.
struct SaveJob {
  long index = -1;
  const BatchItem* item = nullptr;
  std::string output;
  imagekit::CImage image;
  std::vector<uint8_t> encoded;  // the file's bytes; the vector is reused for later photos
  photofile::OutputOptions options;
  int quality = 0;
  tandrel::StatusList problems;  // the photo's own, from its load to its save's end
  photofile::SaveOutcome outcome;
  bool saved = false;
  std::thread worker;

  void Save() {
    saved = photofile::SaveImageFile(output, item->path, image, options, quality, &outcome, &encoded);
    problems.insert(problems.end(), outcome.failures.begin(), outcome.failures.end());
    saved = saved && photofile::CommitSavedFile(encoded, outcome);
    if (!saved) problems.push_back(photofile::SaveFailure(output, outcome));
  }
  void Commit() {
    saved = photofile::CommitSavedFile(encoded, outcome);
    if (!saved) problems.push_back(photofile::SaveFailure(output, outcome));
  }
};

class Pipeline {
 public:
  // oneCpu: encode in turn and write behind, without reading ahead (see above).
  Pipeline(CDabrinDoc& doc, const BatchJob& job, Reporter& reporter, bool oneCpu)
      : doc_(doc),
        items_(job.items),
        reporter_(reporter),
        total_(static_cast<long>(job.items.size())),
        oneCpu_(oneCpu),
        largePhotoBytes_(job.options.largePhotoBytes) {}
  // Only a run left early (an exception) finds a save still in flight.
  ~Pipeline() {
    if (pending_ && pending_->worker.joinable()) pending_->worker.join();
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void Run() {
    long lastProcessable = -1;
    std::string output;
    for (long i = 0; i < total_; ++i)
      if (Processable(items_[static_cast<std::size_t>(i)], output)) lastProcessable = i;
    for (long index = 0; index < total_; ++index) {
      if (reporter_.Cancelled()) break;
      const BatchItem& item = items_[static_cast<std::size_t>(index)];
      if (!Processable(item, output)) {
        Retire();
        reporter_.Starting(index);
        reporter_.Skipped();
        continue;
      }
      std::optional<photofile::DecodedPhoto> decoded;
      if (ahead_.Holds(index)) decoded = ahead_.Take();
      // The photo may be the file the save in flight writes.
      if (!decoded && pending_ && MayReplace(pending_->output, item.path)) Retire();
      // A large photo in the save in flight: the next photo is read once that save is
      // done, into the memory it frees (two photos held, not three). Otherwise at once.
      if (!pending_ || !HoldsLargePhoto(*pending_)) StartLookAhead(index, output);

      auto job = std::make_unique<SaveJob>();
      job->encoded = std::move(spareBytes_);
      job->index = index;
      job->item = &item;
      job->output = output;
      bool loaded = false;
      std::string reason;
      {
        lastTaken_ = index;
        imagekit::CImage photo;
        const tandrel::Status status = LoadAndTake(doc_, item.path, decoded, photo);
        loaded = status.ok();
        if (!loaded) {
          reason = "cannot read the photo: " + status.reason();
          job->problems.push_back(status);
        } else {
          engine::AnalyseAutoImage(doc_.Engine(), photo, doc_.AutoSettings(), doc_.Plan(), &job->problems);
          engine::ApplyAutoImage(doc_.Engine(), photo, doc_.AutoSettings(), doc_.Plan(), &job->problems);
          if (index != lastProcessable && !oneCpu_) {
            job->image = std::move(photo);
          } else {
            PutBack(doc_, photo);
          }
        }
      }
      decoded.reset();
      // On one CPU the photo is encoded while the last file is still being written.
      if (!(oneCpu_ && loaded && index != lastProcessable)) Retire();
      StartLookAhead(index, output);
      if (!loaded) {
        Report(*job, false, reason, {});
      } else if (index == lastProcessable) {
        // The last photo is saved in the document, which then ends as a run in turn leaves it.
        // Its bytes take the place of the vectors freed here.
        std::vector<uint8_t>().swap(job->encoded);
        std::vector<uint8_t>().swap(spareBytes_);
        photofile::SaveOutcome outcome;
        tandrel::Status saved;
        {
          imagekit::CImage photo = TakeWorkingPhoto();
          saved = doc_.SaveImageFile(output, item.path, photo, &outcome);
          PutBack(doc_, photo);
        }
        job->problems.insert(job->problems.end(), outcome.failures.begin(), outcome.failures.end());
        if (!saved) job->problems.push_back(saved);
        Report(*job, saved.ok(), saved ? std::string() : "cannot save " + output + ": " + outcome.error,
               outcome.writtenPath);
      } else if (oneCpu_) {
        tandrel::Status encoded;
        {
          imagekit::CImage photo = TakeWorkingPhoto();
          encoded = doc_.SaveImageFile(output, item.path, photo, &job->outcome, &job->encoded);
          PutBack(doc_, photo);
        }
        job->problems.insert(job->problems.end(), job->outcome.failures.begin(), job->outcome.failures.end());
        if (!encoded) job->problems.push_back(encoded);
        Retire();
        if (!encoded) {
          Report(*job, false, "cannot save " + output + ": " + job->outcome.error, {});
          continue;
        }
        try {
          job->worker = std::thread(&SaveJob::Commit, job.get());
        } catch (const std::system_error&) {
          job->Commit();  // no thread: written in turn
        }
        pending_ = std::move(job);
      } else {
        job->options = doc_.Output();
        job->quality = settings::Settings().jpegQuality;
        try {
          job->worker = std::thread(&SaveJob::Save, job.get());
        } catch (const std::system_error&) {
          job->Save();  // no thread: saved in turn
        }
        pending_ = std::move(job);
      }
    }
    Retire();
  }

 private:
  // Reads the next processable photo ahead unless a save still to come or in flight
  // may replace it.
  void StartLookAhead(long index, const std::string& output) {
    if (oneCpu_) return;
    std::string nextOutput;
    long next = index + 1;
    while (next < total_ && !Processable(items_[static_cast<std::size_t>(next)], nextOutput)) ++next;
    if (next >= total_ || ahead_.Holds(next)) return;
    const std::string& nextPath = items_[static_cast<std::size_t>(next)].path;
    if (MayReplace(output, nextPath) || (pending_ && MayReplace(pending_->output, nextPath))) return;
    ahead_.Start(next, nextPath);
  }

  imagekit::CImage TakeWorkingPhoto() {
    CDabrinDoc::PhotoLock lock(doc_);
    imagekit::CImage photo = std::move(doc_.WorkingPhoto());
    doc_.WorkingPhoto().Destroy();
    return photo;
  }

  bool HoldsLargePhoto(const SaveJob& job) const {
    return job.image.Stride() * static_cast<std::size_t>(job.image.GetHeight()) >= largePhotoBytes_;
  }

  // Waits for the save in flight and gives out its photo's events.
  void Retire() {
    if (!pending_) return;
    std::unique_ptr<SaveJob> job = std::move(pending_);
    if (job->worker.joinable()) job->worker.join();
    if (!oneCpu_) doc_.Output() = job->options;  // one CPU: the document's own were used
    if (!oneCpu_ && job->index == lastTaken_) {
      // No photo came into the document after this one (the run stops, or the next entry
      // is skipped or waits for this save): it goes back, as a run in turn would leave it.
      CDabrinDoc::PhotoLock lock(doc_);
      doc_.WorkingPhoto() = std::move(job->image);
    }
    RecycleBytes(job->encoded);
    Report(*job, job->saved, job->saved ? std::string() : "cannot save " + job->output + ": " + job->outcome.error,
           job->outcome.writtenPath);
  }

  // Keeps the larger of two byte vectors for the next save: the heap would otherwise
  // place each photo's file bytes a little further on, into pages never touched before.
  void RecycleBytes(std::vector<uint8_t>& bytes) {
    if (bytes.capacity() > spareBytes_.capacity()) spareBytes_.swap(bytes);
    spareBytes_.clear();
  }

  void Report(SaveJob& job, bool ok, const std::string& reason, std::string written) {
    reporter_.Starting(job.index);
    reporter_.Report(job.index, ok, reason, std::move(written), std::move(job.problems));
  }

  CDabrinDoc& doc_;
  const std::vector<BatchItem>& items_;
  Reporter& reporter_;
  const long total_;
  const bool oneCpu_;
  const std::size_t largePhotoBytes_;
  std::unique_ptr<SaveJob> pending_;
  long lastTaken_ = -1;  // the photo last loaded into the document
  std::vector<uint8_t> spareBytes_;
  LookAhead ahead_;  // declared last: destroyed (its decode joined) first
};

}  // namespace

BatchResult RunBatchAutoImage(CDabrinDoc& doc, const BatchJob& job) {
  BatchResult result;
  result.total = static_cast<long>(job.items.size());
  Reporter reporter(job, result);
  if (job.options.lookAhead) {
    Pipeline(doc, job, reporter, engine::ThreadCount() <= 1).Run();
  } else {
    RunInTurn(doc, job, reporter);
  }
  return result;
}

BatchResult RunBatchAutoImage(CDabrinDoc& doc, const std::vector<BatchItem>& items, const BatchCallbacks& callbacks,
                              const BatchOptions& options) {
  BatchJob job;
  job.items = items;
  job.callbacks = callbacks;
  job.options = options;
  return RunBatchAutoImage(doc, job);
}

}  // namespace browser
