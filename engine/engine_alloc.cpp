/*
 * Implements the engine's allocation path. Each buffer, object and image creation here first asks
 * AllocationAllowed, which counts it and refuses exactly the n-th one after FailAllocation(n). A
 * refusal or a failed nothrow new leaves the result empty. Allocate and CreateImage then add an
 * OutOfMemory status carrying the caller's text to failures.
 */
#include "engine/engine_alloc.h"

#include <atomic>
#include <new>


namespace engine {
namespace {
std::atomic<int> g_failAt{0};    // 0: hook off
std::atomic<int> g_counted{0};   // allocations since the last FailAllocation call
}  // namespace

int FailAllocation(int nth) {
  // exchange returns the count and restarts it in one step; any nth of 0 or below switches the
  // hook off.
  const int made = g_counted.exchange(0);
  g_failAt.store(nth > 0 ? nth : 0);
  return made;
}

bool AllocationAllowed() {
  // The first allocation after FailAllocation counts as 1, so FailAllocation(1) fails the next
  // one, and every later one passes again.
  const int count = g_counted.fetch_add(1) + 1;
  const int failAt = g_failAt.load();
  return failAt == 0 || count != failAt;
}

tandrel::Status AllocationFailure(const char* text) {
  return tandrel::Status(tandrel::StatusCode::OutOfMemory, {}, text);
}

tandrel::Notice AllocationNotice(const tandrel::Status& failure) {
  return tandrel::Notice{failure.reason(), "ERROR", tandrel::MessageIcon::Stop};
}

void ReportAllocationFailure(const char* text, Failures* failures) {
  if (failures != nullptr) failures->push_back(AllocationFailure(text));
}

Buffer Buffer::TryAllocate(std::size_t size) {
  Buffer buffer;
  if (AllocationAllowed()) {
    // A zero-byte request still allocates one byte, so the buffer is non-null and is not mistaken
    // for a failure.
    buffer.data_.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  }
  if (buffer.data_) buffer.size_ = size;
  return buffer;
}

Buffer Buffer::Allocate(std::size_t size, const char* text, Failures* failures) {
  Buffer buffer = TryAllocate(size);
  if (!buffer) ReportAllocationFailure(text, failures);
  return buffer;
}

Buffer AllocateRow(const imagekit::CImage& image, const char* text, Failures* failures) {
  const auto bytes = static_cast<std::size_t>(static_cast<float>(image.GetWidth()) * 3.0);
  return Buffer::Allocate(bytes, text, failures);
}

bool CreateImage(imagekit::CImage& image, int width, int height, int bpp, const char* text, Failures* failures) {
  if (!AllocationAllowed() || !image.Create(width, height, bpp)) {
    image.Destroy();
    if (text) ReportAllocationFailure(text, failures);
    return false;
  }
  return true;
}

}  // namespace engine
