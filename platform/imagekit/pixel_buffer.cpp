#include "platform/imagekit/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace imagekit {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundToHugePages(std::size_t size) { return (size + kHugePage - 1) & ~(kHugePage - 1); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLarge = false;  // malloc's buffers keep the sanitizer's red zones
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLarge = false;
#else
constexpr bool kMapLarge = true;
#endif
#else
constexpr bool kMapLarge = true;
#endif

// Mappings given back recently, kept for the next photos: a batch frees one photo as it
// reads the next, and fresh pages cost the kernel a fault and a zero fill each (several
// percent of a batch). At most two are kept, the largest ones.
struct Spare {
  void* mapping = nullptr;
  std::size_t mappingSize = 0;
  unsigned char* data = nullptr;
  std::size_t usable = 0;
};
struct SparePool {
  std::mutex lock;
  Spare spares[2];
};
SparePool& Pool() {
  static SparePool* pool = new SparePool;  // never destroyed: buffers may outlive statics
  return *pool;
}

// The smallest kept mapping that holds rounded bytes. A larger one is taken rather than
// left idle beside a fresh mapping: its pages are already in memory.
bool TakeSpare(std::size_t rounded, Spare& taken) {
  SparePool& pool = Pool();
  std::lock_guard guard(pool.lock);
  Spare* best = nullptr;
  for (Spare& spare : pool.spares) {
    if (spare.mapping != nullptr && spare.usable >= rounded && (best == nullptr || spare.usable < best->usable))
      best = &spare;
  }
  if (best == nullptr) return false;
  taken = *best;
  *best = Spare{};
  return true;
}

// Keeps given when a slot is free or it is larger than the smallest one kept, which then
// goes back to the system; returns what the caller must unmap (given itself, another
// spare, or nothing).
Spare KeepSpare(const Spare& given) {
  // Not worth holding idle: a photo of well over 80 megapixels.
  constexpr std::size_t kLargestKept = std::size_t{256} << 20;
  if (given.usable > kLargestKept) return given;
  SparePool& pool = Pool();
  std::lock_guard guard(pool.lock);
  Spare* smallest = nullptr;
  for (Spare& spare : pool.spares) {
    if (spare.mapping == nullptr) {
      spare = given;
      return Spare{};
    }
    if (smallest == nullptr || spare.usable < smallest->usable) smallest = &spare;
  }
  if (smallest->usable >= given.usable) return given;
  const Spare dropped = *smallest;
  *smallest = given;
  return dropped;
}

// An anonymous mapping of at least size bytes whose huge-page-aligned part starts at the
// returned data pointer; the kernel is asked to back it with huge pages.
bool MapLarge(std::size_t size, unsigned char*& data, void*& mapping, std::size_t& mappingSize) {
  const std::size_t rounded = RoundToHugePages(size);
  const std::size_t length = rounded + kHugePage;  // room to align the start
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return false;
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (address + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);  // advice only: may be refused
#endif
  data = reinterpret_cast<unsigned char*>(aligned);
  mapping = base;
  mappingSize = length;
  return true;
}

}  // namespace

bool PixelBuffer::Obtain(std::size_t size, bool zeroed) {
  reset();
  if (size == 0) return true;
  if (kMapLarge && size >= kMappedFrom && size <= SIZE_MAX - 2 * kHugePage) {
    Spare spare;
    if (TakeSpare(RoundToHugePages(size), spare)) {
      data_ = spare.data;
      mapping_ = spare.mapping;
      mappingSize_ = spare.mappingSize;
      usable_ = spare.usable;
      if (zeroed) std::memset(data_, 0, size);  // it held an earlier photo
    } else if (MapLarge(size, data_, mapping_, mappingSize_)) {
      usable_ = RoundToHugePages(size);  // fresh anonymous pages read as zero: no fill needed
    } else {
      return false;
    }
  } else {
    data_ = static_cast<unsigned char*>(zeroed ? std::calloc(size, 1) : std::malloc(size));
    if (data_ == nullptr) return false;
  }
  size_ = size;
  return true;
}

bool PixelBuffer::Allocate(std::size_t size, unsigned char value) {
  if (!Allocate(size)) return false;
  if (value != 0) std::memset(data_, value, size_);
  return true;
}

void PixelBuffer::reset() {
  if (mapping_ != nullptr) {
    const Spare spare{mapping_, mappingSize_, data_, usable_};
    const Spare dropped = KeepSpare(spare);
    if (dropped.mapping != nullptr) munmap(dropped.mapping, dropped.mappingSize);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mapping_ = nullptr;
  mappingSize_ = 0;
  usable_ = 0;
}

void PixelBuffer::CopyFrom(const PixelBuffer& other) {
  if (other.size_ == 0) return;
  if (!AllocateUninitialized(other.size_)) throw std::bad_alloc();
  std::memcpy(data_, other.data_, other.size_);
}

}  // namespace imagekit
