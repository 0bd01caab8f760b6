// Display-size copies of the document's full-size image. A copy is what CopyImage and
// then ResizeNearest make of the source, read straight from it; it is kept while the source's generation and
// the wanted size stay the same, so recomposing after a plan change copies a display-size
// picture instead of shrinking the full-size image again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace editor {

class CScaledCopyCache {
 public:
  // out = source brought to width x height (a plain copy when the size is the source's).
  // generation must change whenever the source's pixels do. False when the source holds
  // no pixels or memory runs out (the engine's failures go to failures).
  bool CopyScaled(const imagekit::CImage& source, uint64_t generation, int width, int height,
                  imagekit::CImage& out, engine::Failures* failures = nullptr);
  void Clear();

  // How often a copy had to be made from the full-size source (for tests and benchmarks).
  int Misses() const { return m_nMisses; }
  // The bytes of the pixels kept (for the memory report of the benchmarks).
  std::size_t Bytes() const;

 private:
  struct Entry {
    const imagekit::CImage* source = nullptr;
    uint64_t generation = 0;
    int width = 0, height = 0;
    imagekit::CImage scaled;
    uint64_t lastUse = 0;
  };
  // Two entries: the left and the right picture of Side by side.
  Entry m_entries[2];
  uint64_t m_nUse = 0;
  int m_nMisses = 0;
};

}  // namespace editor
