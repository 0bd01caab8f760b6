#include "platform/imagekit/codec_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace imagekit {

void KeepCodecMemoryBetweenPhotos() {
  // 32 MB is the largest threshold glibc takes; above it a request is still mapped.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // The decode and save workers would each get an arena of their own, where the codecs'
  // blocks are mapped afresh for every photo; in the one heap every thread reuses them.
  mallopt(M_ARENA_MAX, 1);
  // The heap is grown once to hold a few photos' codec blocks, and backed by huge pages
  // where the kernel offers them: its pages are then faulted in a few dozen at a time
  // rather than by the thousand. Untouched pages cost nothing.
  constexpr std::size_t kHeap = std::size_t{256} << 20;
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  mallopt(M_TOP_PAD, static_cast<int>(kHeap));
  void* probe = std::malloc(std::size_t{1} << 20);  // more than the heap has free: it grows
  const auto start = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
  if (probe != nullptr && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
  std::free(probe);
  mallopt(M_TOP_PAD, 0);
}

void ReleaseCodecMemory() { malloc_trim(0); }

}  // namespace imagekit
