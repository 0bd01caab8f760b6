// A byte buffer for pixel data. Buffers of photo size come straight from the system
// (anonymous mappings, backed by huge pages where the kernel offers them): their zero
// pages are mapped lazily, so a file that declares a huge size and then ends early costs
// only the rows actually decoded, and a 24-megapixel photo costs a few dozen page faults
// instead of eighteen thousand. Small buffers come from malloc.
#pragma once

#include <cstddef>
#include <utility>

namespace imagekit {

class PixelBuffer {
 public:
  PixelBuffer() = default;
  ~PixelBuffer() { reset(); }
  PixelBuffer(const PixelBuffer& other) { CopyFrom(other); }
  PixelBuffer& operator=(const PixelBuffer& other) {
    if (this != &other) {
      PixelBuffer copy(other);
      swap(copy);
    }
    return *this;
  }
  PixelBuffer(PixelBuffer&& other) noexcept { swap(other); }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    PixelBuffer moved(std::move(other));
    swap(moved);
    return *this;
  }

  // Zeroed storage of size bytes; false (buffer left empty) when memory runs out.
  bool Allocate(std::size_t size) { return Obtain(size, true); }
  // Storage of size bytes of unspecified content, for callers that write every byte.
  bool AllocateUninitialized(std::size_t size) { return Obtain(size, false); }
  // Every byte set to value.
  bool Allocate(std::size_t size, unsigned char value);
  void reset();

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }

  void swap(PixelBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapping_, other.mapping_);
    std::swap(mappingSize_, other.mappingSize_);
    std::swap(usable_, other.usable_);
  }

  // Buffers of at least this many bytes are mapped rather than taken from malloc.
  static constexpr std::size_t kMappedFrom = std::size_t{8} << 20;

 private:
  bool Obtain(std::size_t size, bool zeroed);
  void CopyFrom(const PixelBuffer& other);

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // the whole mapping of a mapped buffer, else null
  std::size_t mappingSize_ = 0;
  std::size_t usable_ = 0;  // bytes from data_ to the mapping's end, at least size_
};

}  // namespace imagekit
