// The sheet builder's decoding threads: the cells of a folder prepared on every CPU the
// process may use (the thumbnail read from the cache or decoded and encoded as a record,
// then composed into its cell), while the builder's own thread takes them in the order
// it asked for them and alone writes the cache file and the sheet. A cell asked for again
// before it was taken (a builder stopped and started anew on the same folder: another
// window size, a dialog) is not made twice. The tasks carry copies of what they read and
// the shared cache index, never the document.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "browser/thumbcache/early_thumbnails.h"
#include "browser/thumbcache/thumbnail_cache.h"
#include "browser/thumbcache/thumbnail_index.h"
#include "browser/thumbcache/thumbnail_sheet.h"
#include "platform/imagekit/image.h"

namespace browser {

// What a cell is made from.
struct SheetCellRequest {
  std::string folder;
  std::string name;
  ThumbnailSpec spec;
  SheetCellGeometry geometry;
  int charset = 0;
  std::shared_ptr<ThumbnailIndex> cacheIndex;
  // The folder's first thumbnails decoded at start-up, if any.
  std::shared_ptr<EarlyThumbnails> early;
};

class SheetWorkers {
 public:
  // One cell on its way; shared by the asking thread and the worker that makes it.
  struct Task {
    SheetCellRequest request;
    std::string key;
    bool ready = false;    // guarded by the workers' lock
    bool dropped = false;  // guarded by the workers' lock: not to be made
    PreparedThumbnail thumbnail;  // written by the worker before ready, read after
    imagekit::CImage cell;
  };
  using Ticket = std::shared_ptr<Task>;

  // threads: how many decode at once; 0 or less: one per CPU the process may run on
  // (at most kMaxThreads).
  explicit SheetWorkers(int threads = 0);
  // Waits for the cells being made (only at the end of the view).
  ~SheetWorkers();
  SheetWorkers(const SheetWorkers&) = delete;
  SheetWorkers& operator=(const SheetWorkers&) = delete;

  static constexpr int kMaxThreads = 8;
  static int CpuCount();
  int Threads() const { return static_cast<int>(threads_.size()); }

  // Asks for a cell; one asked for with the same request and not yet taken is given
  // again (unless its file has changed since it was made).
  Ticket Ask(SheetCellRequest request);
  // Waits until the ticket's cell is made or stop() is true; true when it is made.
  // stop is checked whenever Wake() is called.
  template <typename Stop>
  bool Wait(const Ticket& ticket, Stop stop) {
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return ticket->ready || stop(); });
    return ticket->ready;
  }
  // Wakes Wait to check its stop condition.
  void Wake();
  // The ticket is taken: the same request makes a new cell from now on.
  void Forget(const Ticket& ticket);
  // Drops the cells asked for in other folders than this one (not started ones are
  // never made); the folder's own stay for a builder that asks for them again.
  void KeepOnly(const std::string& folder);
  // Drops every cell not yet taken.
  void Clear() { KeepOnly(std::string(1, '\0')); }
  // Cells asked for and not taken (for tests).
  std::size_t Pending();

 private:
  void Work();
  static std::string Key(const SheetCellRequest& request);

  std::mutex mutex_;
  std::condition_variable queued_;  // a task was queued, or the end
  std::condition_variable made_;    // a task was made, or Wake()
  std::deque<Ticket> queue_;
  std::unordered_map<std::string, Ticket> asked_;  // by key, until taken
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace browser
