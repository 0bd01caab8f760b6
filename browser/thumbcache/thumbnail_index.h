// The in-memory index of a folder's thumbnail cache: for each name and stamp, where
// its records lie in "pv.tn", in file order. Built while the file is read and
// extended by every record appended afterwards, so a lookup never rescans the file.
// Thread-safe.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/thumbcache/cache_records.h"

namespace browser {

class ThumbnailIndex {
 public:
  void Clear();
  void Add(std::string_view name, std::string_view stamp, const CacheRecordRef& ref);
  // Number of entries added since the last Clear (records with equal keys each count).
  std::size_t Entries() const;
  // Number of entries with this name and stamp.
  std::size_t Count(std::string_view name, std::string_view stamp) const;
  // The records with this name and stamp, first-written first.
  std::vector<CacheRecordRef> Find(std::string_view name, std::string_view stamp) const;

 private:
  static std::string Key(std::string_view name, std::string_view stamp);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::vector<CacheRecordRef>> records_;
  std::size_t entries_ = 0;
};

}  // namespace browser
