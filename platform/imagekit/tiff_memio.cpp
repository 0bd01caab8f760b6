// libtiff client procedures over memory, and silent per-file error handlers.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/imagekit/image.h"
#include "platform/imagekit/tiff_pvt.h"

namespace imagekit::codec::tiff {
namespace {

// The handle is the Memory that Open passed to TIFFClientOpenExt.
Memory& Of(thandle_t handle) { return *static_cast<Memory*>(handle); }

// When writing, the length is the bytes written so far; when reading, it is the input size.
std::size_t Length(const Memory& m) { return m.out ? m.out->size() : m.size; }

// Copies at most count bytes from pos and returns fewer near the end, or 0 at or past it. When
// writing, it reads back from out.
tmsize_t Read(thandle_t handle, void* buffer, tmsize_t count) {
  Memory& m = Of(handle);
  const std::size_t length = Length(m);
  if (count <= 0 || m.pos >= length) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(count), length - m.pos);
  std::memcpy(buffer, (m.out ? m.out->data() : m.data) + m.pos, n);
  m.pos += n;
  return static_cast<tmsize_t>(n);
}

// Grows out to cover the write, and zero-fills any gap left by a seek past the end. It returns -1
// when opened for reading, where out is null.
tmsize_t Write(thandle_t handle, void* buffer, tmsize_t count) {
  Memory& m = Of(handle);
  if (m.out == nullptr || count < 0) return -1;
  const std::size_t n = static_cast<std::size_t>(count);
  try {
    if (m.out->size() < m.pos + n) m.out->resize(m.pos + n);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::memcpy(m.out->data() + m.pos, buffer, n);
  m.pos += n;
  return count;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  Memory& m = Of(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m.pos;
  else if (whence == SEEK_END) base = Length(m);
  else if (whence != SEEK_SET) return static_cast<toff_t>(-1);
  const uint64_t target = base + offset;
  // Offsets far past the data are refused rather than grown into on a write.
  if (target < base || target > (uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  // pos may lie past the end. Read then returns 0, and Write fills the gap.
  m.pos = static_cast<std::size_t>(target);
  return target;
}

// Does nothing, because the caller owns the Memory.
int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return Length(Of(handle)); }

// Lets libtiff read input bytes in place without copying. Returning 0 when writing makes libtiff
// fall back to Read.
int Map(thandle_t handle, void** base, toff_t* size) {
  Memory& m = Of(handle);
  if (m.out != nullptr) return 0;
  *base = const_cast<uint8_t*>(m.data);
  *size = m.size;
  return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

// Records only the first message, with the module name if there is one. Text longer than 255
// characters is cut.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* m = static_cast<Memory*>(user);
  if (m && m->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    m->error = std::string("TIFF: ") + (module ? std::string(module) + ": " : "") + text;
  }
  return 1;  // handled: libtiff does not print
}

// Warnings are dropped.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Messages libtiff reports without a file handle go to the process-wide handlers.
void SilenceGlobalHandlers() {
  // The once flag clears the global handlers a single time, even with decoders running on several
  // threads.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

}  // namespace

// Sets up the handlers and the allocation limit before the open call, so that errors met while
// reading the first directory are captured too.
TIFF* Open(Memory& memory, const char* mode) {
  SilenceGlobalHandlers();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) {
    memory.error = "TIFF: out of memory";
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &memory);
  // Bounds any single allocation libtiff makes from declared sizes (strips, tag arrays).
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(MaxPixels() * 8 + (16u << 20)));
  TIFF* tif = TIFFClientOpenExt("memory", mode, &memory, Read, Write, Seek, Close, Size, Map, Unmap, options);
  TIFFOpenOptionsFree(options);
  // Covers failures where libtiff called no handler.
  if (tif == nullptr && memory.error.empty()) memory.error = "TIFF: cannot open";
  return tif;
}

}  // namespace imagekit::codec::tiff
