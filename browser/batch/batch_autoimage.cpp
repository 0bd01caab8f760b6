#include "browser/batch/batch_autoimage.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "photofile/folder_images.h"
#include "photofile/path_text.h"
#include "photofile/file_names.h"
#include "engine/parallel.h"
#include "platform/messages/message_service.h"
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
  output = photofile::JoinFolderPath(destination, std::string(stem) + "_tdv." + ext);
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
      future_ = std::async(std::launch::async, photofile::DecodePhotoFile, path);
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

// Load, analyse, enhance and save one photo in turn; the caller holds the document's lock.
bool ProcessPhoto(CDabrinDoc& doc, const BatchItem& item, const std::string& output, std::string& reason,
                  std::string& written) {
  if (!doc.LoadPhotoHoldingLock(item.path)) {
    reason = "cannot read the photo: " + doc.LastError();
    return false;
  }
  imagekit::CImage& photo = doc.WorkingPhoto();
  engine::AnalyseAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan());
  engine::ApplyAutoImage(doc.Engine(), photo, doc.AutoSettings(), doc.Plan());
  photofile::SaveOutcome outcome;
  if (!doc.SaveImageFile(output, item.path, photo, &outcome)) {
    reason = "cannot save " + output + ": " + outcome.error;
    return false;
  }
  written = outcome.writtenPath;
  return true;
}

// --- The pipelined run -------------------------------------------------------------
// With two or more CPUs the save (encode and write) of photo n runs on a worker while
// photo n + 1 is analysed and enhanced, and photo n + 2 is decoded on another worker
// meanwhile - or, for large photos, once that save is done (into the memory photo n
// held), while photo n + 1 is saved. On one CPU
// nothing is decoded ahead and photo n is encoded in turn; only the write of its file,
// which mostly waits for the disk, runs on a worker while photo n + 1 is loaded,
// enhanced and encoded, so that one photo's memory is held, as in a run in turn.
// Whatever the caller sees - callbacks, message boxes, results - comes from the caller's
// thread in the order a run without the pipeline gives: the events of a photo are held
// until its save is done and then given out together.

struct HeldMessage {
  std::string text, caption;
  tandrel::MessageIcon icon;
  tandrel::MessageButtons buttons;
};
using HeldMessages = std::vector<HeldMessage>;

// Where this thread's message boxes are held; null: shown at once.
thread_local HeldMessages* t_heldMessages = nullptr;

class HoldMessagesOnThisThread {
 public:
  explicit HoldMessagesOnThisThread(HeldMessages* into) : previous_(std::exchange(t_heldMessages, into)) {}
  ~HoldMessagesOnThisThread() { t_heldMessages = previous_; }
  HoldMessagesOnThisThread(const HoldMessagesOnThisThread&) = delete;
  HoldMessagesOnThisThread& operator=(const HoldMessagesOnThisThread&) = delete;

 private:
  HeldMessages* previous_;
};

// Installed for the run: holds the boxes of threads that hold them, passes the others
// (the callbacks' own) to the service that was in force.
class HoldingMessageService final : public tandrel::MessageService {
 public:
  HoldingMessageService() : target_(tandrel::Messages()), previous_(tandrel::SetMessageService(this)) {}
  ~HoldingMessageService() override { tandrel::SetMessageService(previous_); }
  HoldingMessageService(const HoldingMessageService&) = delete;
  HoldingMessageService& operator=(const HoldingMessageService&) = delete;

  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons buttons) override {
    const bool question = buttons != tandrel::MessageButtons::Ok;
    if (t_heldMessages == nullptr || (question && std::this_thread::get_id() == caller_)) {
      if (std::this_thread::get_id() == caller_) return target_.Show(text, caption, icon, buttons);
      std::lock_guard lock(strayLock_);  // a thread of no photo: shown with the next photo
      stray_.push_back({text, caption, icon, buttons});
    } else {
      t_heldMessages->push_back({text, caption, icon, buttons});
    }
    // A held question gets the answer of a box nobody can see: the "no" side.
    if (buttons == tandrel::MessageButtons::OkCancel) return tandrel::MessageResult::Cancel;
    if (buttons == tandrel::MessageButtons::YesNo) return tandrel::MessageResult::No;
    return tandrel::MessageResult::Ok;
  }

  // Shows held boxes on the caller's thread.
  void Replay(const HeldMessages& messages) {
    HeldMessages stray;
    {
      std::lock_guard lock(strayLock_);
      stray.swap(stray_);
    }
    for (const HeldMessage& m : stray) target_.Show(m.text, m.caption, m.icon, m.buttons);
    for (const HeldMessage& m : messages) target_.Show(m.text, m.caption, m.icon, m.buttons);
  }

 private:
  const std::thread::id caller_ = std::this_thread::get_id();
  tandrel::MessageService& target_;
  tandrel::MessageService* previous_;
  std::mutex strayLock_;
  HeldMessages stray_;
};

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
  HeldMessages messages;  // the photo's own, from its load to its save's end
  photofile::SaveOutcome outcome;
  bool saved = false;
  std::thread worker;

  void Save() {
    HoldMessagesOnThisThread hold(&messages);
    saved = photofile::SaveImageFile(output, item->path, image, options, quality, &outcome, &encoded) &&
            photofile::CommitSavedFile(encoded, outcome);
  }
  void Commit() {
    HoldMessagesOnThisThread hold(&messages);
    saved = photofile::CommitSavedFile(encoded, outcome);
  }
};

class Pipeline {
 public:
  // oneCpu: encode in turn and write behind, without reading ahead (see above).
  Pipeline(CDabrinDoc& doc, const std::vector<BatchItem>& items, const BatchCallbacks& callbacks,
           BatchResult& result, bool oneCpu, std::size_t largePhotoBytes)
      : doc_(doc),
        items_(items),
        callbacks_(callbacks),
        result_(result),
        oneCpu_(oneCpu),
        largePhotoBytes_(largePhotoBytes) {}
  // Only a run left early (an exception) finds a save still in flight.
  ~Pipeline() {
    if (pending_ && pending_->worker.joinable()) pending_->worker.join();
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void Run() {
    const long total = result_.total;
    long lastProcessable = -1;
    std::string output;
    for (long i = 0; i < total; ++i)
      if (Processable(items_[static_cast<std::size_t>(i)], output)) lastProcessable = i;
    for (long index = 0; index < total; ++index) {
      const BatchItem& item = items_[static_cast<std::size_t>(index)];
      if (!Processable(item, output)) {
        Retire();
        if (callbacks_.starting) callbacks_.starting(index, total, item.path);
        ++result_.skipped;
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
        HoldMessagesOnThisThread hold(&job->messages);
        std::lock_guard lock(doc_.Lock());
        loaded = decoded ? doc_.AdoptPhotoHoldingLock(std::move(*decoded)) : doc_.LoadPhotoHoldingLock(item.path);
        if (!loaded) {
          reason = "cannot read the photo: " + doc_.LastError();
        } else {
          imagekit::CImage& photo = doc_.WorkingPhoto();
          engine::AnalyseAutoImage(doc_.Engine(), photo, doc_.AutoSettings(), doc_.Plan());
          engine::ApplyAutoImage(doc_.Engine(), photo, doc_.AutoSettings(), doc_.Plan());
          if (index != lastProcessable && !oneCpu_) {
            job->image = std::move(photo);
            photo.Destroy();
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
        bool saved = false;
        {
          HoldMessagesOnThisThread hold(&job->messages);
          std::lock_guard lock(doc_.Lock());
          saved = doc_.SaveImageFile(output, item.path, doc_.WorkingPhoto(), &outcome);
        }
        Report(*job, saved, saved ? std::string() : "cannot save " + output + ": " + outcome.error,
               outcome.writtenPath);
      } else if (oneCpu_) {
        bool encoded = false;
        {
          HoldMessagesOnThisThread hold(&job->messages);
          std::lock_guard lock(doc_.Lock());
          encoded = doc_.SaveImageFile(output, item.path, doc_.WorkingPhoto(), &job->outcome, &job->encoded);
        }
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
    while (next < result_.total && !Processable(items_[static_cast<std::size_t>(next)], nextOutput)) ++next;
    if (next >= result_.total || ahead_.Holds(next)) return;
    const std::string& nextPath = items_[static_cast<std::size_t>(next)].path;
    if (MayReplace(output, nextPath) || (pending_ && MayReplace(pending_->output, nextPath))) return;
    ahead_.Start(next, nextPath);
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
    if (callbacks_.starting) callbacks_.starting(job.index, result_.total, job.item->path);
    messages_.Replay(job.messages);
    ++done_;
    if (ok) {
      ++result_.processed;
      result_.written.push_back(std::move(written));
    } else {
      result_.failures.push_back({job.item->path, reason});
      if (callbacks_.failed) callbacks_.failed(result_.failures.back());
    }
    if (callbacks_.progress) callbacks_.progress(done_, result_.total);
  }

  CDabrinDoc& doc_;
  const std::vector<BatchItem>& items_;
  const BatchCallbacks& callbacks_;
  BatchResult& result_;
  HoldingMessageService messages_;
  const bool oneCpu_;
  const std::size_t largePhotoBytes_;
  std::unique_ptr<SaveJob> pending_;
  std::vector<uint8_t> spareBytes_;
  LookAhead ahead_;  // declared last: destroyed (its decode joined) first
  long done_ = 0;
};

}  // namespace

BatchResult RunBatchAutoImage(CDabrinDoc& doc, const std::vector<BatchItem>& items, const BatchCallbacks& callbacks,
                              const BatchOptions& options) {
  BatchResult result;
  result.total = static_cast<long>(items.size());
  if (options.lookAhead) {
    Pipeline(doc, items, callbacks, result, engine::ThreadCount() <= 1, options.largePhotoBytes).Run();
    return result;
  }
  long done = 0;
  for (long index = 0; index < result.total; ++index) {
    const BatchItem& item = items[static_cast<std::size_t>(index)];
    if (callbacks.starting) callbacks.starting(index, result.total, item.path);
    std::string output;
    if (!Processable(item, output)) {
      ++result.skipped;
      continue;
    }
    std::string reason, written;
    bool ok = false;
    {
      std::lock_guard lock(doc.Lock());
      ok = ProcessPhoto(doc, item, output, reason, written);
    }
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
