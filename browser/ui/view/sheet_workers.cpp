/*
 * Runs a pool of threads that turn cell requests into composed cells. Ask keys each request and
 * hands back the task already asked for under that key, or queues a new one. A worker pops the
 * task, prepares its thumbnail, composes the cell and sets ready under the lock before notifying
 * made_. The asker waits in Wait until its ticket is ready or its stop holds, then calls Forget so
 * the same request makes a new cell next time.
 */
#include "browser/ui/view/sheet_workers.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "browser/ui/view/view_cell_composer.h"
#include "photofile/folder_images.h"

namespace browser {

int SheetWorkers::CpuCount() { return std::min(UsableCpuCount(), kMaxThreads); }

SheetWorkers::SheetWorkers(int threads) {
  // A positive count is capped at kMaxThreads (12 gives 8); zero or less takes CpuCount.
  const int count = threads > 0 ? std::min(threads, kMaxThreads) : CpuCount();
  for (int i = 0; i < count; ++i) {
    try {
      threads_.emplace_back(&SheetWorkers::Work, this);
    } catch (const std::system_error&) {
      // A thread that cannot be created ends the loop; those already started keep working, so the
      // pool may be smaller than count.
      break;
    }
  }
  // Without a thread of its own a cell could never be made: the first one must start.
  if (threads_.empty()) threads_.emplace_back(&SheetWorkers::Work, this);
}

SheetWorkers::~SheetWorkers() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    // Queued tasks are marked dropped and removed; a worker busy with a task finishes it before it
    // sees ending_, and the joins below wait for that.
    for (const Ticket& task : queue_) task->dropped = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

// Two requests that differ in folder, name, any spec value, cell size or charset get different
// keys; cacheIndex and early are not part of it. Width 160 and height 120, for example, add
// "160,120,".
std::string SheetWorkers::Key(const SheetCellRequest& r) {
  std::string key = r.folder;
  key.push_back('\0');
  key += r.name;
  key.push_back('\0');
  for (int value : {r.spec.width, r.spec.height, r.spec.quality, r.geometry.cellWidth, r.geometry.cellHeight, r.charset}) {
    key += std::to_string(value);
    key.push_back(',');
  }
  return key;
}

SheetWorkers::Ticket SheetWorkers::Ask(SheetCellRequest request) {
  std::string key = Key(request);
  std::unique_lock lock(mutex_);
  if (const auto it = asked_.find(key); it != asked_.end()) {
    Ticket task = it->second;
    // A task not yet made is shared as it is, so a second ask before the worker ends gets the same
    // cell.
    if (!task->ready) return task;
    // A cell made a while ago: still the picture of the file as it is now?
    const std::string stamp = task->thumbnail.stamp;
    // The lock is released while the file stamp is read, so workers are not held up; the entry is
    // therefore looked up again afterwards, as Forget or KeepOnly may have removed or replaced it
    // meanwhile.
    lock.unlock();
    const bool current = ImageFileStamp(photofile::JoinFolderPath(request.folder, request.name)) == stamp;
    lock.lock();
    const auto again = asked_.find(key);
    if (current && again != asked_.end() && again->second == task) return task;
    // An entry whose file changed is erased, and the new task below takes its key.
    if (again != asked_.end() && again->second == task) asked_.erase(again);
  }
  auto task = std::make_shared<Task>();
  task->request = std::move(request);
  task->key = key;
  asked_[std::move(key)] = task;
  queue_.push_back(task);
  lock.unlock();
  queued_.notify_one();
  return task;
}

void SheetWorkers::Wake() {
  // Taking the lock orders the caller's stop flag before a waiter's check of it.
  { std::lock_guard lock(mutex_); }
  made_.notify_all();
}

void SheetWorkers::Forget(const Ticket& ticket) {
  std::lock_guard lock(mutex_);
  const auto it = asked_.find(ticket->key);
  // Erases only when the map still holds this very ticket, so a newer task made for the key after
  // a file change stays.
  if (it != asked_.end() && it->second == ticket) asked_.erase(it);
}

void SheetWorkers::KeepOnly(const std::string& folder) {
  std::lock_guard lock(mutex_);
  for (auto it = asked_.begin(); it != asked_.end();) {
    if (it->second->request.folder == folder) {
      ++it;
      continue;
    }
    it->second->dropped = true;
    it = asked_.erase(it);
  }
  // Dropped tasks leave the queue, so no worker starts them; one a worker has already popped is
  // still made.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [](const Ticket& t) { return t->dropped; }), queue_.end());
}

std::size_t SheetWorkers::Pending() {
  std::lock_guard lock(mutex_);
  return asked_.size();
}

void SheetWorkers::Work() {
  // Each thread composes with fonts of its own.
  std::optional<ViewCellComposer> composer;
  SheetCellGeometry composerGeometry{};
  // With -1 and an empty composer the first task always builds one; later ones rebuild only when
  // charset or cell size differ from the previous task.
  int composerCharset = -1;
  for (;;) {
    Ticket task;
    {
      std::unique_lock lock(mutex_);
      // ending_ is checked before the queue, so tasks still queued at destruction are never made.
      queued_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      if (ending_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      if (task->dropped) continue;
    }
    const SheetCellRequest& r = task->request;
    if (r.cacheIndex) {
      PrepareThumbnail(*r.cacheIndex, r.folder, r.name, r.spec, task->thumbnail, r.early.get());
    } else {
      // Without a shared index the thumbnail is prepared against an empty index made for this task
      // alone.
      PrepareThumbnail(ThumbnailIndex(), r.folder, r.name, r.spec, task->thumbnail, r.early.get());
    }
    if (!composer || composerCharset != r.charset || composerGeometry.cellWidth != r.geometry.cellWidth ||
        composerGeometry.cellHeight != r.geometry.cellHeight) {
      composer.emplace(r.geometry, r.charset);
      composerGeometry = r.geometry;
      composerCharset = r.charset;
    }
    // A failed thumbnail still gives a cell, with outline and label but no picture.
    task->cell = composer->Compose(r.name, task->thumbnail.ok ? &task->thumbnail.thumb : nullptr);
    {
      std::lock_guard lock(mutex_);
      // thumbnail and cell are written before ready is set under the lock, so a waiter that sees
      // ready may read them; notify_all wakes every waiter to check its own ticket.
      task->ready = true;
    }
    made_.notify_all();
  }
}

}  // namespace browser
