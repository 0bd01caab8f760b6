// The first folder's thumbnails decoded while the program is still starting: threads of
// their own decode and encode the first photos of the folder (as PrepareThumbnail does,
// so the records are the same bytes) before the window exists, and the sheet's decoding
// threads take a result instead of decoding that photo again when it was made from the
// file as it is now. Nothing here writes or creates a file: the cache file is appended
// by the sheet builder alone. Qt-free.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/imagekit/image.h"

namespace browser {

class EarlyThumbnails {
 public:
  // How many photos are decoded ahead at most: a screen of cells, a few MB of results.
  static constexpr std::size_t kMaxPhotos = 80;

  // Starts threads decoding folder/names[0..] (at most kMaxPhotos), records encoded at
  // quality. Names that are not plain file names are never decoded.
  EarlyThumbnails(std::string folder, std::vector<std::string> names, int quality, int threads);
  // Stops the threads after the photo they decode and waits for them.
  ~EarlyThumbnails();
  EarlyThumbnails(const EarlyThumbnails&) = delete;
  EarlyThumbnails& operator=(const EarlyThumbnails&) = delete;

  // For PrepareThumbnail: when folder/name was decoded ahead for records of this quality,
  // from the file as it is now (same identity, size and times before, after and now),
  // moves the thumbnail into thumb and, when recordWanted, the record into record (else
  // the thumbnail keeps the quality a plain decode leaves). Waits for a decode in
  // progress; a photo not started yet is left to the caller from now on. False: the
  // caller decodes as usual (thumb and record untouched).
  bool Take(const std::string& folder, const std::string& name, int quality, bool recordWanted,
            imagekit::CImage& thumb, std::vector<std::uint8_t>& record);

  // Stops the threads after their current photo and drops every result not taken.
  void Drop();
  // Waits until no photo is waiting or being decoded (for tests).
  void WaitIdle();
  // Results taken so far (for tests).
  int Taken();

  const std::string& Folder() const { return folder_; }

 private:
  struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    mode_t mode = 0;
    std::timespec mtime{};
    std::timespec ctime{};
    bool operator==(const FileIdentity& o) const;
  };
  enum class State { kQueued, kDecoding, kDone, kLeft };
  struct Entry {
    std::string name;
    State state = State::kQueued;
    FileIdentity identity;
    imagekit::CImage thumb;
    int plainQuality = 0;  // the thumbnail's JPEG quality before the record was encoded
    std::vector<std::uint8_t> record;
  };

  // The identity of the regular file at path; none for anything else.
  static std::optional<FileIdentity> Identify(const std::string& path);
  void Work();

  const std::string folder_;
  const int quality_;
  std::mutex mutex_;
  std::condition_variable changed_;  // an entry left kDecoding or kQueued
  std::vector<Entry> entries_;       // guarded by mutex_ (states and results)
  std::unordered_map<std::string, std::size_t> byName_;
  std::size_t next_ = 0;   // guarded: the first entry that may still be queued
  bool dropped_ = false;   // guarded
  int taken_ = 0;          // guarded
  std::vector<std::thread> threads_;
};

// The number of CPUs this process may run on (at least 1).
int UsableCpuCount();

}  // namespace browser
