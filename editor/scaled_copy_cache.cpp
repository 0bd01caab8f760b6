/*
 * Keeps up to two display-size copies of full-size images, each matched by source address,
 * generation and size. CopyScaled hands back a copy of a matching entry, or replaces the least
 * recently used entry with a fresh copy or nearest-neighbour resize of the source. Bytes sums what
 * the entries hold, and Clear empties them.
 */
#include "editor/scaled_copy_cache.h"

#include "engine/image_ops.h"

namespace editor {

bool CScaledCopyCache::CopyScaled(const imagekit::CImage& source, uint64_t generation, int width, int height,
                                  imagekit::CImage& out, engine::Failures* failures) {
  if (!source.IsValid()) return false;
  // Each call takes a new use number; lastUse records it to choose which entry to replace.
  ++m_nUse;
  for (Entry& e : m_entries) {
    if (e.source == &source && e.generation == generation && e.width == width && e.height == height &&
        e.scaled.IsValid()) {
      e.lastUse = m_nUse;
      return engine::CopyImage(e.scaled, out, failures);
    }
  }
  // The entry with the smaller lastUse is replaced; on a tie, including two empty entries, the
  // first one is replaced.
  Entry& e = m_entries[0].lastUse <= m_entries[1].lastUse ? m_entries[0] : m_entries[1];
  e = Entry{};
  ++m_nMisses;
  // Shrunk straight from the source: no full-size copy is made for the display.
  const bool sameSize = width == source.GetWidth() && height == source.GetHeight();
  if (!(sameSize ? engine::CopyImage(source, e.scaled, failures)
                 : engine::ResizeNearestFrom(source, e.scaled, width, height, failures))) {
    // A failed build leaves the entry empty, so it cannot match a later call.
    e = Entry{};
    return false;
  }
  e.source = &source;
  e.generation = generation;
  e.width = width;
  e.height = height;
  e.lastUse = m_nUse;
  return engine::CopyImage(e.scaled, out, failures);
}

std::size_t CScaledCopyCache::Bytes() const {
  std::size_t bytes = 0;
  for (const Entry& e : m_entries) {
    // Stride times height also counts any row padding.
    if (e.scaled.IsValid()) bytes += e.scaled.Stride() * static_cast<std::size_t>(e.scaled.GetHeight());
  }
  return bytes;
}

void CScaledCopyCache::Clear() {
  for (Entry& e : m_entries) e = Entry{};
}

}  // namespace editor
