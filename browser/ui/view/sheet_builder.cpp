#include "browser/ui/view/sheet_builder.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "browser/ui/view/view_cell_composer.h"
#include "platform/imagekit/codec_memory.h"

namespace browser {

SheetBuilder::SheetBuilder(ViewSheetStore& store, QObject* parent, int threads)
    : QObject(parent), store_(store), workers_(threads) {
  qRegisterMetaType<QList<int>>("QList<int>");
}

SheetBuilder::~SheetBuilder() {
  stop_.store(true);
  workers_.Wake();
  if (thread_.joinable()) thread_.join();
}

void SheetBuilder::Start(SheetJob job) {
  stop_.store(true);
  workers_.Wake();
  if (thread_.joinable()) thread_.join();
  stop_.store(false);
  running_.store(true);
  {
    std::lock_guard lock(stateLock_);
    threadDone_ = false;
    requeued_.clear();
  }
  thread_ = std::thread(&SheetBuilder::Run, this, std::move(job));
}

bool SheetBuilder::WaitStopped(std::chrono::milliseconds bound) {
  std::unique_lock lock(stateLock_);
  if (!stopped_.wait_for(lock, bound, [this] { return threadDone_; })) return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

void SheetBuilder::SetFocus(int first, int span) {
  focusSpan_.store(std::max(span, 0));
  focusFirst_.store(std::max(first, 0));
}

void SheetBuilder::Requeue(const std::vector<int>& cells) {
  std::lock_guard lock(stateLock_);
  requeued_.insert(requeued_.end(), cells.begin(), cells.end());
}

int SheetBuilder::NextCell(const std::vector<char>& done, std::size_t& inOrder, int columns) {
  {
    std::lock_guard lock(stateLock_);
    while (!requeued_.empty()) {
      const int cell = requeued_.front();
      requeued_.erase(requeued_.begin());
      if (cell >= 1 && cell <= static_cast<int>(done.size())) return cell;
    }
  }
  const int first = std::min(focusFirst_.load(), static_cast<int>(done.size()));
  if (first > 0) {
    // What is on screen first, then a few rows either side of it.
    const int span = focusSpan_.load() + 2 * columns;
    const int from = std::max(1, first - columns);
    const int to = std::min<int>(static_cast<int>(done.size()), first + span);
    for (int cell = first; cell <= to; ++cell) {
      if (!done[cell - 1]) return cell;
    }
    for (int cell = from; cell < first; ++cell) {
      if (!done[cell - 1]) return cell;
    }
  }
  while (inOrder < done.size() && done[inOrder]) ++inOrder;
  return inOrder < done.size() ? static_cast<int>(inOrder) + 1 : 0;
}

void SheetBuilder::Paste(const SheetJob& job, int cell, const imagekit::CImage& image) {
  const CellCorner corner = CellCornerOf(cell, job.columns, job.geometry);
  std::lock_guard lock(store_.lock);
  if (store_.generation == job.generation) store_.sheet.Paste(image, corner.x, corner.y);
}

void SheetBuilder::Finish(const SheetJob& job, QList<int> cells) {
  stop_.store(true);
  running_.store(false);
  // The signal goes out before the owner may learn that the thread is done, so the
  // owner (and its slot's object) still exists when it is queued.
  emit finished(job.generation, std::move(cells));
  std::lock_guard lock(stateLock_);
  threadDone_ = true;
  stopped_.notify_all();
}

SheetCellRequest SheetBuilder::RequestFor(const SheetJob& job, int cell) const {
  SheetCellRequest request;
  request.folder = job.folder;
  request.name = job.names[static_cast<std::size_t>(cell) - 1];
  request.spec = job.thumbnails;
  request.geometry = job.geometry;
  request.charset = job.charset;
  request.cacheIndex = job.cacheIndex;
  request.early = job.early;
  return request;
}

void SheetBuilder::Run(SheetJob job) {
  if (job.names.empty()) {
    const TextMask text =
        ViewCellComposer::RenderText(QString::fromLatin1(kNoImagesText), ViewCellComposer::LabelFont(15, 10, job.charset));
    {
      std::lock_guard lock(store_.lock);
      if (store_.generation == job.generation) store_.sheet.StampMask(text.ink, text.width, text.height, 50, 70, kLabelColour);
    }
    workers_.Clear();
    Finish(job, {});
    return;
  }
  // Cells asked for in another folder are not wanted any more; this folder's are.
  workers_.KeepOnly(job.folder);
  std::vector<char> done(job.names.size(), job.onlyCells.empty() ? 0 : 1);
  for (int cell : job.onlyCells) {
    if (cell >= 1 && cell <= static_cast<int>(done.size())) done[cell - 1] = 0;
  }
  if (!job.cacheIndex) job.cacheIndex = std::make_shared<ThumbnailIndex>();
  // Cells in flight: enough that no thread waits while a slow photo (a large progressive
  // one) holds up the head of the line; few enough that a scroll reaches the decoding
  // threads after a handful of cells.
  const std::size_t inFlight = 4 * static_cast<std::size_t>(workers_.Threads());
  std::deque<std::pair<int, SheetWorkers::Ticket>> asked;
  std::size_t inOrder = 0;
  QList<int> pasted;
  int built = 0;
  while (!stop_.load()) {
    while (asked.size() < inFlight) {
      const int cell = NextCell(done, inOrder, job.columns);
      if (cell < 1 || cell > static_cast<int>(done.size())) break;
      done[cell - 1] = 1;
      asked.emplace_back(cell, workers_.Ask(RequestFor(job, cell)));
    }
    if (asked.empty()) break;
    const auto [cell, ticket] = asked.front();
    if (!workers_.Wait(ticket, [this] { return stop_.load(); })) break;
    asked.pop_front();
    workers_.Forget(ticket);
    // The records go to the cache file in the order the cells were asked for.
    CommitThumbnail(*job.cacheIndex, job.folder, job.names[static_cast<std::size_t>(cell) - 1], ticket->thumbnail);
    Paste(job, cell, ticket->cell);
    pasted.push_back(cell);
    if (++built % 4 == 0) {
      emit cellsPasted(job.generation, pasted);
      pasted.clear();
    }
  }
  // Stopped: the cells asked for stay with the decoding threads for the next job.
  // Done: the codecs' memory kept between photos goes back until the next folder.
  if (!stop_.load()) imagekit::ReleaseCodecMemory();
  Finish(job, std::move(pasted));
}

}  // namespace browser
