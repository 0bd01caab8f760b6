// A byte buffer for pixel data. Large buffers come from calloc, whose zero pages the
// system maps lazily: a file that declares a huge size and then ends early costs only
// the rows actually decoded, not a full zero-fill of the declared size.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace imagekit {

class PixelBuffer {
 public:
  PixelBuffer() = default;
  ~PixelBuffer() { std::free(data_); }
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
  bool Allocate(std::size_t size) {
    reset();
    if (size == 0) return true;
    data_ = static_cast<unsigned char*>(std::calloc(size, 1));
    if (data_ == nullptr) return false;
    size_ = size;
    return true;
  }
  // Storage of size bytes left as malloc gives it, for callers that write every byte.
  bool AllocateUninitialized(std::size_t size) {
    reset();
    if (size == 0) return true;
    data_ = static_cast<unsigned char*>(std::malloc(size));
    if (data_ == nullptr) return false;
    size_ = size;
    return true;
  }
  // Every byte set to value.
  bool Allocate(std::size_t size, unsigned char value) {
    if (!Allocate(size)) return false;
    if (value != 0) std::memset(data_, value, size_);
    return true;
  }
  void reset() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }

  void swap(PixelBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

 private:
  void CopyFrom(const PixelBuffer& other) {
    if (other.size_ == 0) return;
    data_ = static_cast<unsigned char*>(std::malloc(other.size_));
    if (data_ == nullptr) throw std::bad_alloc();
    std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
  }

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace imagekit
