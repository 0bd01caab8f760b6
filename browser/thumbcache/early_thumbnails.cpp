/*
 * Decodes a folder's first photos on worker threads before they are asked for, and hands each
 * result over at most once. Each Entry moves from kQueued to kDecoding to kDone or kLeft under
 * mutex_. Work claims queued entries in order, decodes outside the lock and publishes the result.
 * Take claims a finished result, or marks a queued entry kLeft so no thread starts it, and it
 * waits on changed_ for an entry being decoded. Because entries_ and byName_ are filled once in
 * the constructor, indices into entries_ stay valid.
 */
#include "browser/thumbcache/early_thumbnails.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/folder_images.h"

namespace browser {

namespace {

// Rejects names that could leave the folder once joined to it: empty, ".", "..", or names holding
// "/" or NUL.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool SameTime(const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

int UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts only the CPUs this process may use; when it cannot be read,
  // hardware_concurrency is used, which may itself be 0, hence the floor of 1.
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(cpus, 1);
}

bool EarlyThumbnails::FileIdentity::operator==(const FileIdentity& o) const {
  return dev == o.dev && ino == o.ino && size == o.size && mode == o.mode && SameTime(mtime, o.mtime) &&
         SameTime(ctime, o.ctime);
}

std::optional<EarlyThumbnails::FileIdentity> EarlyThumbnails::Identify(const std::string& path) {
  struct stat st {};
  // A link is followed as the plain decode's open follows it; only a regular file counts
  // (a pipe or device is never opened here).
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileIdentity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mode = st.st_mode;
  id.mtime = st.st_mtim;
  id.ctime = st.st_ctim;
  return id;
}

EarlyThumbnails::EarlyThumbnails(std::string folder, std::vector<std::string> names, int quality, int threads)
    : folder_(std::move(folder)), quality_(quality) {
  const std::size_t count = std::min(names.size(), kMaxPhotos);
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry;
    entry.name = std::move(names[i]);
    // Only the first of duplicate names is indexed; later copies and names that are not plain stay
    // kLeft, so no thread and no Take ever use them.
    if (!PlainName(entry.name) || byName_.count(entry.name) != 0) entry.state = State::kLeft;
    else byName_.emplace(entry.name, entries_.size());
    entries_.push_back(std::move(entry));
  }
  // At most one thread per photo: 8 threads for 3 photos starts 3; with no plain name, byName_ is
  // empty and the loop below starts none.
  const int wanted = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(count, 1)));
  for (int i = 0; i < wanted && !byName_.empty(); ++i) {
    try {
      threads_.emplace_back(&EarlyThumbnails::Work, this);
    } catch (const std::system_error&) {
      break;
    }
  }
  // Without a thread nothing is decoded ahead: every photo is the caller's.
  if (threads_.empty()) {
    for (Entry& entry : entries_) entry.state = State::kLeft;
  }
}

EarlyThumbnails::~EarlyThumbnails() {
  Drop();
  for (std::thread& thread : threads_) thread.join();
}

void EarlyThumbnails::Work() {
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard lock(mutex_);
      while (next_ < entries_.size() && entries_[next_].state != State::kQueued) ++next_;
      if (dropped_ || next_ >= entries_.size()) return;
      index = next_++;
      entries_[index].state = State::kDecoding;
    }
    // The entry is this thread's until it leaves kDecoding: its name does not change.
    const std::string path = photofile::JoinFolderPath(folder_, entries_[index].name);
    Entry made;
    bool ok = false;
    if (const std::optional<FileIdentity> before = Identify(path)) {
      if (DecodeThumbnail(path, entries_[index].name, made.thumb)) {
        made.plainQuality = made.thumb.GetJpegQuality();
        made.record = RecordPicture(quality_, made.thumb);
        // A file written meanwhile may have been read half old, half new.
        const std::optional<FileIdentity> after = Identify(path);
        // The file must be unchanged from before the decode to after it; otherwise the result is
        // thrown away and the caller decodes the photo itself.
        ok = after && *after == *before;
        made.identity = *before;
      }
    }
    {
      std::lock_guard lock(mutex_);
      Entry& entry = entries_[index];
      // A Drop during the decode discards the result here, since Drop skipped this entry while it
      // was kDecoding.
      if (ok && !dropped_) {
        entry.identity = made.identity;
        entry.thumb = std::move(made.thumb);
        entry.plainQuality = made.plainQuality;
        entry.record = std::move(made.record);
        entry.state = State::kDone;
      } else {
        entry.state = State::kLeft;
      }
    }
    changed_.notify_all();
  }
}

bool EarlyThumbnails::Take(const std::string& folder, const std::string& name, int quality, bool recordWanted,
                           imagekit::CImage& thumb, std::vector<std::uint8_t>& record) {
  if (folder != folder_ || quality != quality_) return false;
  Entry taken;
  {
    std::unique_lock lock(mutex_);
    const auto it = byName_.find(name);
    if (dropped_ || it == byName_.end()) return false;
    Entry& entry = entries_[it->second];
    if (entry.state == State::kQueued) {
      entry.state = State::kLeft;  // the caller decodes it now; no thread starts it
      return false;
    }
    changed_.wait(lock, [&] { return entry.state != State::kDecoding; });
    if (entry.state != State::kDone) return false;
    // The entry is reset to kLeft with its name kept, so a second Take for the same name returns
    // false.
    taken = std::move(entry);
    entry = Entry();
    entry.name = taken.name;
    entry.state = State::kLeft;
  }
  // Still the file that was decoded?
  const std::optional<FileIdentity> now = Identify(photofile::JoinFolderPath(folder_, name));
  // Compared outside the lock: the file must still match the identity seen before and after the
  // decode.
  if (!now || !(*now == taken.identity)) return false;
  if (recordWanted) {
    record = std::move(taken.record);
  } else {
    // RecordPicture set the record quality on the thumbnail, so the plain quality is put back when
    // no record is handed over.
    taken.thumb.SetJpegQuality(taken.plainQuality);
  }
  thumb = std::move(taken.thumb);
  std::lock_guard lock(mutex_);
  ++taken_;
  return true;
}

void EarlyThumbnails::Drop() {
  {
    std::lock_guard lock(mutex_);
    dropped_ = true;
    for (Entry& entry : entries_) {
      if (entry.state == State::kDecoding) continue;  // its thread finds dropped_ set
      entry.thumb.Destroy();
      // Swapping with an empty vector frees the record's memory, which clear() would keep.
      std::vector<std::uint8_t>().swap(entry.record);
      entry.state = State::kLeft;
    }
  }
  changed_.notify_all();
}

void EarlyThumbnails::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return dropped_ || std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) {
             return e.state == State::kQueued || e.state == State::kDecoding;
           });
  });
}

int EarlyThumbnails::Taken() {
  std::lock_guard lock(mutex_);
  return taken_;
}

}  // namespace browser
