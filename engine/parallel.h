// Banded work for the per-pixel passes: an image large enough is split into horizontal
// bands, each run on its own thread (the caller's thread takes the first band). Every
// band writes only its own rows, so the bytes are the same for any band count.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "platform/imagekit/image.h"

namespace engine {

// The pixel count from which a pass is split into bands, and the most threads used.
inline constexpr int kMaxThreads = 2;
inline constexpr int64_t kDefaultMinPixels = int64_t{512} * 512;

// Sets the thread count (1 = single-threaded; 0 or less: the CPUs the process may run on,
// at most kMaxThreads) and the smallest image (pixels; below 0: kDefaultMinPixels) that is
// split. Process-wide; for tests and benchmarks.
void SetParallelism(int threads, int64_t minPixels);

// The threads the passes may use: the SetParallelism count, or the CPUs the process may
// run on (at most kMaxThreads).
int ThreadCount();

// How many bands a pass over image uses: 1 below the size threshold, otherwise at most the
// thread count, and never so many that a band holds fewer than minRows rows.
int BandCount(const imagekit::CImage& image, int minRows);

// First row of band i of count over height rows (band count: height).
int BandStart(int height, int count, int i);

// Runs work(band) for band 0 .. count-1 (count at most kMaxThreads): band 0 on the
// calling thread, the others on threads of their own; returns when all have finished.
// work must not throw. A band whose thread cannot be started runs on the calling thread.
template <typename Work>
void RunBands(int count, const Work& work) {
  std::thread threads[kMaxThreads];  // no allocation of our own: nothing throws once one runs
  bool started[kMaxThreads] = {};
  for (int band = 1; band < count; ++band) {
    try {
      threads[band] = std::thread(std::cref(work), band);
      started[band] = true;
    } catch (...) {  // no thread (system_error) or no memory for its state
    }
  }
  if (count > 0) work(0);
  for (int band = 1; band < count; ++band)
    if (!started[band]) work(band);
  for (int band = 1; band < count; ++band)
    if (started[band]) threads[band].join();
}

}  // namespace engine
