// Batch AutoImage: every photo of a work list is loaded into the document, analysed and
// enhanced with the document's settings and saved as "<name>_tdv.<ext>" in its
// destination folder with the document's output options. The source files are only read.
// Qt-free; the dialog and tandrel-cli autoimage drive it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "platform/status/status.h"

namespace browser {

// Whether the batch processes a file of this name: its extension, lower-cased, is one of
// bmp, gif, jpg, jpeg, png, tif, tiff.
bool IsBatchSupportedFile(std::string_view path);

// The full paths (folder + "/" + name) of the folder's regular files that the batch
// processes, names beginning with "." left out, sorted byte-wise by name. No limit on
// the count. False when the folder cannot be read.
bool ListBatchFolder(const std::string& folder, std::vector<std::string>& paths);
// The number ListBatchFolder gives; 0 when the folder cannot be read.
int CountBatchFiles(const std::string& folder);

// destination + "/" + <name> + "_tdv." + <ext> for a source file <name>.<ext> (split at
// the name's last dot, case kept). False when the file name has no extension.
bool BatchOutputPath(const std::string& destination, const std::string& sourcePath, std::string& output);

struct BatchItem {
  std::string path;         // the photo
  std::string destination;  // the folder its enhanced copy goes to
};

// The work list of a folder run, or of the selection, into one destination.
std::vector<BatchItem> BatchItemsFromFolder(const std::string& folder, const std::string& destination);
std::vector<BatchItem> BatchItemsFromPaths(const std::vector<std::string>& paths, const std::string& destination);

struct BatchFailure {
  std::string path;
  std::string reason;  // why, in words ("cannot read the photo: ...")
};

// What became of one photo of the work list, as a value.
struct BatchPhotoResult {
  long index = 0;    // in the work list
  std::string path;  // the photo
  bool saved = false;
  std::string reason;   // why not, in words, when not saved
  std::string written;  // the file written, when saved
  // What went wrong with the photo's load, enhancement and save, in order: each names
  // the file and the reason.
  tandrel::StatusList problems;
  // The texts of the message boxes the browser shows for those problems (DocumentNotice),
  // in order. The batch shows none itself.
  std::vector<std::string> messages;
};

struct BatchCallbacks {
  // Called before each photo (also before one that is skipped).
  std::function<void(long index, long total, const std::string& path)> starting;
  // After each supported photo, done or failed: done counts them, total is the size
  // of the work list (so skipped entries leave the bar short of its end).
  std::function<void(long done, long total)> progress;
  std::function<void(const BatchFailure&)> failed;
  // After each supported photo, before progress: its result.
  std::function<void(const BatchPhotoResult&)> photoDone;
};

struct BatchOptions {
  // Run the photos through a pipeline: each photo's save (encode and write) runs on a
  // worker while the next one is enhanced, and the photo after that is decoded on a
  // worker meanwhile (large photos: once that save is done, so that two are held, not
  // three). On a single CPU
  // (engine::ThreadCount() of 1) only the writing of each file (mostly a wait for the
  // disk) runs on a worker, and one photo is held. The outcome - files, results with
  // what went wrong, callbacks in their order - is the same either way; off, everything
  // runs on the caller's thread, one photo after the other.
  bool lookAhead = true;
  // Photos of at least this many pixel bytes (32 MB: about 11 megapixels) count as large
  // above: a third one held would cost more in fresh memory than the earlier start gains.
  std::size_t largePhotoBytes = std::size_t{32} << 20;
};

struct BatchResult {
  long total = 0;      // entries of the work list
  long processed = 0;  // enhanced copies written
  long skipped = 0;    // entries that are not supported files
  std::vector<BatchFailure> failures;
  std::vector<std::string> written;  // the files written, in order
  std::vector<BatchPhotoResult> photos;  // every supported photo taken, in order
  bool cancelled = false;                // the job's cancel stopped the run early
};

// One run: the work list, what to call back, and when to stop.
struct BatchJob {
  std::vector<BatchItem> items;
  BatchCallbacks callbacks;
  BatchOptions options;
  // Asked from the caller's thread before each entry of the work list is taken; true
  // stops the run there. Photos already taken (in the pipeline, the one being enhanced
  // or saved) are finished and reported first.
  std::function<bool()> cancel;
};

// Runs the batch over items with one document, so the white-balance search of each
// photo starts from the previous photo's midtone levels. Each photo is loaded and
// enhanced while the document's lock is held; in the pipeline its save then works on
// the photo taken out of the document (the last photo is saved in the document, which
// ends as a run in turn leaves it). Failures are counted and the run goes on; what went
// wrong comes back with each photo's result, never as a message box. In the pipeline the
// next photos are read and enhanced before the callbacks of the current one run, so the
// callbacks must not change the work list's files nor the document's settings.
// Callbacks come from the caller's thread, in order.
BatchResult RunBatchAutoImage(CDabrinDoc& doc, const BatchJob& job);
BatchResult RunBatchAutoImage(CDabrinDoc& doc, const std::vector<BatchItem>& items,
                              const BatchCallbacks& callbacks = {}, const BatchOptions& options = {});

}  // namespace browser
