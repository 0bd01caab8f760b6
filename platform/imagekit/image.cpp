/*
 * Holds the kit-wide pixel limit and CImage's storage primitives. Create and CreateUninitialized
 * both go through Allocate, which empties the image first, so a failed create leaves it empty with
 * lastError_ set. CheckDimensions is the size gate the decoders call before they allocate.
 */
#include <algorithm>
#include <atomic>
#include <new>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"

namespace imagekit {
namespace {
// Atomic so that one thread may change the limit while others decode; the default is 30000 * 30000
// pixels.
std::atomic<std::size_t> g_maxPixels{static_cast<std::size_t>(kMaxSide) * kMaxSide};
}

std::size_t MaxPixels() { return g_maxPixels.load(); }
void SetMaxPixels(std::size_t pixels) { g_maxPixels.store(pixels); }

namespace codec {
bool CheckDimensions(long long width, long long height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "image has no pixels";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > MaxPixels()) {
    error = "image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  return true;
}
}  // namespace codec

bool CImage::Create(int width, int height, int bpp) { return Allocate(width, height, bpp, true); }

bool CImage::CreateUninitialized(int width, int height, int bpp) {
  return Allocate(width, height, bpp, false);
}

bool CImage::Allocate(int width, int height, int bpp, bool zeroed) {
  Destroy();
  std::string error;
  if (!codec::CheckDimensions(width, height, error)) {
    lastError_ = error;
    return false;
  }
  // Always 3 bytes a pixel, whatever bpp reports.
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  if (!(zeroed ? pixels_.Allocate(size) : pixels_.AllocateUninitialized(size))) {
    lastError_ = "out of memory";
    return false;
  }
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  return true;
}

void CImage::Destroy() {
  pixels_.reset();
  alpha_.reset();
  palette_.clear();
  width_ = height_ = bpp_ = 0;
  type_ = kFormatNone;
}

bool CImage::AlphaCreate() {
  if (!IsValid()) return false;
  // Needs pixels first; every alpha byte starts at 255, fully opaque.
  if (!alpha_.Allocate(static_cast<std::size_t>(width_) * height_, 255)) {
    lastError_ = "out of memory";
    return false;
  }
  return true;
}

void CImage::FlattenAlphaOnWhite() {
  if (!HasAlpha()) return;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = Row(y);
    const uint8_t* a = AlphaRow(y);
    for (int x = 0; x < width_; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int v = p[3 * x + c];
        // Rounded blend toward white. With v = 0 and a = 128: (0 + 255 * 127 + 127) / 255 = 32512
        // / 255 = 127.
        p[3 * x + c] = static_cast<uint8_t>((v * a[x] + 255 * (255 - a[x]) + 127) / 255);
      }
    }
  }
  AlphaDelete();
}

void CImage::SetJpegQuality(int quality) { jpegQuality_ = std::clamp(quality, 10, 100); }

}  // namespace imagekit
