// Buffer allocation for the engine, with the failure value every operation shares
// (failures.h) and a hook that lets tests make the n-th allocation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

// Test hook: the n-th engine allocation from now (1 = the next one) fails as if memory
// had run out; 0 switches the hook off. Returns how many allocations were made since
// the last call (so a test can first count the allocations of an operation, then fail
// each of them in turn). Process-wide; tests only.
int FailAllocation(int nth);

// Adds the failure of an allocation reported with text (for example "Malloc img Fail") to
// failures (when not null).
void ReportAllocationFailure(const char* text, Failures* failures);

// A heap byte buffer. Empty when the allocation failed.
class Buffer {
 public:
  Buffer() = default;
  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

  // Allocates size bytes (uninitialised); on failure reports text to failures and returns
  // an empty buffer.
  static Buffer Allocate(std::size_t size, const char* text, Failures* failures);
  // The same through the hook, without a report: for optional extra buffers (band
  // buffers of a parallel pass) whose failure only means working single-threaded.
  static Buffer TryAllocate(std::size_t size);

 private:
  std::unique_ptr<uint8_t[]> data_;
  std::size_t size_ = 0;
};

// A row buffer of width x 3 bytes of the image (the byte count from the width as a float
// times 3.0, truncated, as every row buffer of the engine).
Buffer AllocateRow(const imagekit::CImage& image, const char* text, Failures* failures);

// Creates image (width x height, bpp) through the allocation hook; on failure reports
// text (when not null) to failures and returns false, leaving image empty.
bool CreateImage(imagekit::CImage& image, int width, int height, int bpp, const char* text, Failures* failures);

// True when the allocation hook lets the next allocation succeed (counts it).
bool AllocationAllowed();

// Allocates a (large) value-initialised object through the hook; on failure reports text
// to failures and returns null.
template <typename T>
std::unique_ptr<T> AllocateObject(const char* text, Failures* failures) {
  std::unique_ptr<T> object;
  if (AllocationAllowed()) object.reset(new (std::nothrow) T());
  if (!object) ReportAllocationFailure(text, failures);
  return object;
}

}  // namespace engine
