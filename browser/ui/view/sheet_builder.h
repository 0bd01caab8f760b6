// The sheet builder: a thread that draws the cells of one folder into the thumbnail
// sheet. It works from a job (folder, names, cell geometry, thumbnail size and quality,
// the shared cache index), never from the document, and it never touches widgets: it
// reports pasted cells by queued signal. The cells are made on the decoding threads
// (sheet_workers.h); this thread picks them in the order of today's sheet (cells in view
// first once the user has scrolled), and appends the cache records and pastes the cells
// in that order, so the cache file is the same for any number of decoding threads. A stop
// request is seen at once (a decode in progress is not waited for: its cell is kept for
// the next job on the folder); the owner waits until the thread says it has stopped.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/thumbcache/thumbnail_cache.h"
#include "browser/thumbcache/thumbnail_index.h"
#include "browser/thumbcache/thumbnail_sheet.h"
#include "browser/ui/view/sheet_workers.h"
#include "browser/ui/view/view_sheet_store.h"
#include "platform/imagekit/image.h"

namespace browser {

struct SheetJob {
  std::string folder;
  std::vector<std::string> names;  // cell n shows names[n - 1]
  SheetCellGeometry geometry;
  int columns = 1;
  int generation = 0;  // the sheet generation the cells belong to
  int charset = 0;
  // When not empty, only these cells (a repair of cells whose pixels were dropped).
  std::vector<int> onlyCells;
  // The thumbnail size and the JPEG quality new cache records are written with.
  ThumbnailSpec thumbnails;
  // The folder's cache index (it locks itself); null: an empty one of the job's own.
  std::shared_ptr<ThumbnailIndex> cacheIndex;
  // Thumbnails of the folder decoded at start-up (taken when made from the same file).
  std::shared_ptr<EarlyThumbnails> early;
};

// Text shown on the sheet of a folder without images.
inline constexpr char kNoImagesText[] =
    "No supported images found. Choose another Directory on the left to display images.";

class SheetBuilder : public QObject {
  Q_OBJECT

 public:
  // threads: decoding threads (0: one per CPU the process may run on).
  explicit SheetBuilder(ViewSheetStore& store, QObject* parent = nullptr, int threads = 0);
  ~SheetBuilder() override;

  // Starts a thread for job; a previous thread is waited for first, however long.
  void Start(SheetJob job);
  // Asks the thread to stop after the cell it is drawing.
  void RequestStop() {
    stop_.store(true);
    running_.store(false);
    workers_.Wake();
  }
  // Waits until the thread has stopped, at most bound; true when it has (or none runs).
  bool WaitStopped(std::chrono::milliseconds bound);
  // True from Start until the thread has finished or stopped.
  bool Running() const { return running_.load(); }
  // Cells near first (from 1) are built first, span cells from there; 0: sheet order.
  void SetFocus(int first, int span);
  // Cells to draw again before any other (their pixels were dropped). A thread that has
  // already taken its last cell does not see them: it reports finished, and the owner
  // starts a repair job.
  void Requeue(const std::vector<int>& cells);
  int DecodingThreads() const { return workers_.Threads(); }

 signals:
  // After every fourth cell: the cells pasted since the last report.
  void cellsPasted(int generation, QList<int> cells);
  // The thread is done (all cells, or stopped): the cells pasted since the last report.
  void finished(int generation, QList<int> cells);

 private:
  void Run(SheetJob job);
  int NextCell(const std::vector<char>& done, std::size_t& inOrder, int columns);
  void Paste(const SheetJob& job, int cell, const imagekit::CImage& image);
  SheetCellRequest RequestFor(const SheetJob& job, int cell) const;
  void Finish(const SheetJob& job, QList<int> cells);

  ViewSheetStore& store_;
  std::thread thread_;               // only the owner's (user-interface) thread touches it
  std::atomic<bool> stop_{false};    // set by the owner, read after every cell
  std::atomic<bool> running_{false};
  std::atomic<int> focusFirst_{0};
  std::atomic<int> focusSpan_{0};
  std::mutex stateLock_;             // guards threadDone_ and requeued_
  std::condition_variable stopped_;  // signalled when threadDone_ becomes true
  bool threadDone_ = true;
  std::vector<int> requeued_;
  SheetWorkers workers_;  // outlives thread_, which the destructor joins first
};

}  // namespace browser
