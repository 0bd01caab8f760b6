/*
 * Keeps, under one mutex, a map from each name-and-stamp key to the record references added under
 * it, plus a running count of every addition. Add appends, so each list stays in call order. Find
 * returns a copy, so callers hold nothing once the lock is released. Clear empties both the map
 * and the count.
 */
#include "browser/thumbcache/thumbnail_index.h"

namespace browser {

std::string ThumbnailIndex::Key(std::string_view name, std::string_view stamp) {
  // Neither part of a parsed record holds ":", so the joined key is unambiguous.
  std::string key;
  key.reserve(name.size() + stamp.size() + 1);
  key.append(name).push_back(':');
  key.append(stamp);
  return key;
}

void ThumbnailIndex::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
  entries_ = 0;
}

void ThumbnailIndex::Add(std::string_view name, std::string_view stamp, const CacheRecordRef& ref) {
  // The key is built before the lock is taken, so the lock covers only the map update and the
  // count.
  std::string key = Key(name, stamp);
  std::lock_guard lock(mutex_);
  records_[std::move(key)].push_back(ref);
  ++entries_;
}

std::size_t ThumbnailIndex::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::size_t ThumbnailIndex::Count(std::string_view name, std::string_view stamp) const {
  const std::string key = Key(name, stamp);
  std::lock_guard lock(mutex_);
  const auto it = records_.find(key);
  return it == records_.end() ? 0 : it->second.size();
}

std::vector<CacheRecordRef> ThumbnailIndex::Find(std::string_view name, std::string_view stamp) const {
  const std::string key = Key(name, stamp);
  std::lock_guard lock(mutex_);
  const auto it = records_.find(key);
  return it == records_.end() ? std::vector<CacheRecordRef>{} : it->second;
}

}  // namespace browser
