/*
 * Keeps the thread count and size threshold in process-wide atomics that SetParallelism writes and
 * ThreadCount and BandCount read. A stored count of 0 makes ThreadCount use the CPU affinity mask,
 * or hardware_concurrency when that yields nothing, clamped to 1..kMaxThreads.
 */
#include "engine/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace engine {
namespace {

std::atomic<int> g_threads{0};                     // 0: from the CPUs
std::atomic<int64_t> g_minPixels{kDefaultMinPixels};

int CpuThreads() {
  int cpus = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, kMaxThreads);
}

}  // namespace

void SetParallelism(int threads, int64_t minPixels) {
  g_threads.store(threads > 0 ? std::min(threads, kMaxThreads) : 0);
  g_minPixels.store(minPixels >= 0 ? minPixels : kDefaultMinPixels);
}

int ThreadCount() {
  const int threads = g_threads.load();
  return threads > 0 ? threads : CpuThreads();
}

int BandCount(const imagekit::CImage& image, int minRows) {
  if (!image.IsValid()) return 1;
  const int64_t pixels = int64_t{image.GetWidth()} * image.GetHeight();
  if (pixels < g_minPixels.load()) return 1;
  const int threads = ThreadCount();
  const int byRows = image.GetHeight() / std::max(minRows, 1);
  return std::max(1, std::min(threads, byRows));
}

// Computes in 64 bits so height * i cannot overflow; height 7 in 2 bands starts band 1 at row 3,
// and i = count gives height.
int BandStart(int height, int count, int i) {
  return static_cast<int>(int64_t{height} * i / count);
}

}  // namespace engine
