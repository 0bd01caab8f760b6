// Exact quarter and half turns, resampling and the thumbnail operation.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/imagekit/image.h"

namespace imagekit {
namespace {

// Makes an empty image with the same attributes as src but the given size; its pixels are
// zero unless the caller writes every one (`filled`).
bool CreateLike(const CImage& src, int width, int height, CImage& dst, bool filled = false) {
  if (!(filled ? dst.CreateUninitialized(width, height, src.GetBpp()) : dst.Create(width, height, src.GetBpp()))) {
    return false;
  }
  dst.SetType(src.GetType());
  dst.SetJpegQuality(src.GetJpegQuality());
  dst.SetXDpi(src.GetXDpi());
  dst.SetYDpi(src.GetYDpi());
  dst.SetPalette(src.Palette());
  dst.Exif() = src.Exif();
  if (src.HasAlpha() && !dst.AlphaCreate()) return false;
  return true;
}

// Moves pixels so that destination (x', y') takes source (x, y) given by map(x', y').
// A quarter turn (`turns`) reads each destination row down a source column. It is walked
// in blocks 8 destination columns wide and 512 rows high: each block reads 8 source rows
// from left to right, which the processor's prefetch follows, and writes 24 bytes of each
// of its destination rows. A plain row walk takes three times as long on a large photo.
template <typename Map>
bool Remap(CImage& image, int newWidth, int newHeight, Map map, bool turns = false) {
  CImage out;
  if (!CreateLike(image, newWidth, newHeight, out, true)) {
    image.SetLastError(out.GetLastError());
    return false;
  }
  // Plain pointers and strides: a byte store through the rows could otherwise alias the
  // images' own fields, which would then be read again for every pixel.
  const uint8_t* const src = image.Row(0);
  const std::size_t srcStride = image.Stride();
  const uint8_t* const srcAlpha = out.HasAlpha() ? image.AlphaRow(0) : nullptr;
  const std::size_t srcAlphaStride = static_cast<std::size_t>(image.GetWidth());
  uint8_t* const dst = out.Row(0);
  const std::size_t dstStride = out.Stride();
  uint8_t* const dstAlpha = srcAlpha ? out.AlphaRow(0) : nullptr;
  const int blockWidth = turns ? 8 : newWidth;
  const int blockHeight = turns ? 512 : newHeight;
  for (int ty = 0; ty < newHeight; ty += blockHeight) {
    const int yEnd = std::min(newHeight, ty + blockHeight);
    for (int tx = 0; tx < newWidth; tx += blockWidth) {
      const int xEnd = std::min(newWidth, tx + blockWidth);
      for (int y = ty; y < yEnd; ++y) {
        uint8_t* const d = dst + static_cast<std::size_t>(y) * dstStride;
        for (int x = tx; x < xEnd; ++x) {
          const auto [sx, sy] = map(x, y);
          const uint8_t* s = src + static_cast<std::size_t>(sy) * srcStride + 3 * static_cast<std::size_t>(sx);
          d[3 * x] = s[0];
          d[3 * x + 1] = s[1];
          d[3 * x + 2] = s[2];
        }
        if (dstAlpha == nullptr) continue;
        uint8_t* const da = dstAlpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(newWidth);
        for (int x = tx; x < xEnd; ++x) {
          const auto [sx, sy] = map(x, y);
          da[x] = srcAlpha[static_cast<std::size_t>(sy) * srcAlphaStride + static_cast<std::size_t>(sx)];
        }
      }
    }
  }
  image = std::move(out);
  return true;
}

}  // namespace

bool CImage::RotateLeft() {
  if (!IsValid()) return false;
  const int w = width_, h = height_;
  // Counter-clockwise: destination (x, y) shows source (w - 1 - y, x).
  return Remap(*this, h, w, [w](int x, int y) { return std::pair{w - 1 - y, x}; }, true);
}

bool CImage::RotateRight() {
  if (!IsValid()) return false;
  const int h = height_, w = width_;
  // Clockwise: destination (x, y) shows source (y, h - 1 - x).
  return Remap(*this, h, w, [h](int x, int y) { return std::pair{y, h - 1 - x}; }, true);
}

bool CImage::Rotate180() {
  if (!IsValid()) return false;
  const int w = width_, h = height_;
  return Remap(*this, w, h, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
}

bool CImage::ApplyOrientation(int orientation) {
  if (!IsValid()) return false;
  const int w = width_, h = height_;
  bool ok = true;
  switch (orientation) {
    case 2: return Remap(*this, w, h, [w](int x, int y) { return std::pair{w - 1 - x, y}; });
    case 3: return Rotate180();
    case 4: return Remap(*this, w, h, [h](int x, int y) { return std::pair{x, h - 1 - y}; });
    case 5: ok = Remap(*this, h, w, [](int x, int y) { return std::pair{y, x}; }, true); break;
    case 6: ok = RotateRight(); break;
    case 7: ok = Remap(*this, h, w, [w, h](int x, int y) { return std::pair{w - 1 - y, h - 1 - x}; }, true); break;
    case 8: ok = RotateLeft(); break;
    default: return true;
  }
  // Width and height changed places, and the resolutions with them.
  if (ok) std::swap(xDpi_, yDpi_);
  return ok;
}

bool CImage::ResampleNearest(int newWidth, int newHeight) {
  if (!IsValid() || newWidth <= 0 || newHeight <= 0) return false;
  const long long w = width_, h = height_;
  return Remap(*this, newWidth, newHeight, [=](int x, int y) {
    return std::pair{static_cast<int>(x * w / newWidth), static_cast<int>(y * h / newHeight)};
  });
}

bool CImage::ResampleArea(int newWidth, int newHeight) {
  if (!IsValid() || newWidth <= 0 || newHeight <= 0) return false;
  if (newWidth > width_ || newHeight > height_) return ResampleNearest(newWidth, newHeight);
  CImage out;
  if (!CreateLike(*this, newWidth, newHeight, out)) {
    SetLastError(out.GetLastError());
    return false;
  }
  // Each destination pixel averages the source block [x0, x1) x [y0, y1) (integer bounds,
  // every source pixel counted once); sums are kept per destination column, in 64 bits
  // because one block can hold more than the 16.8 million white pixels 32 bits can sum.
  std::vector<uint64_t> sums(static_cast<std::size_t>(newWidth) * 4);
  std::vector<int> colStart(newWidth + 1);
  for (int x = 0; x <= newWidth; ++x) colStart[x] = static_cast<int>(static_cast<long long>(x) * width_ / newWidth);
  for (int y = 0; y < newHeight; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height_ / newHeight);
    const int y1 = static_cast<int>(static_cast<long long>(y + 1) * height_ / newHeight);
    std::fill(sums.begin(), sums.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const uint8_t* s = Row(sy);
      const uint8_t* a = HasAlpha() ? AlphaRow(sy) : nullptr;
      for (int x = 0; x < newWidth; ++x) {
        uint32_t b = 0, g = 0, r = 0, al = 0;
        for (int sx = colStart[x]; sx < colStart[x + 1]; ++sx) {
          b += s[3 * sx];
          g += s[3 * sx + 1];
          r += s[3 * sx + 2];
          if (a) al += a[sx];
        }
        uint64_t* t = &sums[4 * static_cast<std::size_t>(x)];
        t[0] += b;
        t[1] += g;
        t[2] += r;
        t[3] += al;
      }
    }
    uint8_t* d = out.Row(y);
    uint8_t* da = out.HasAlpha() ? out.AlphaRow(y) : nullptr;
    const uint64_t rows = static_cast<uint64_t>(y1 - y0);
    for (int x = 0; x < newWidth; ++x) {
      const uint64_t n = rows * static_cast<uint64_t>(colStart[x + 1] - colStart[x]);
      const uint64_t* t = &sums[4 * static_cast<std::size_t>(x)];
      d[3 * x] = static_cast<uint8_t>((t[0] + n / 2) / n);
      d[3 * x + 1] = static_cast<uint8_t>((t[1] + n / 2) / n);
      d[3 * x + 2] = static_cast<uint8_t>((t[2] + n / 2) / n);
      if (da) da[x] = static_cast<uint8_t>((t[3] + n / 2) / n);
    }
  }
  *this = std::move(out);
  return true;
}

bool CImage::Thumbnail(int boxWidth, int boxHeight, Rgbquad background) {
  if (!IsValid() || boxWidth <= 0 || boxHeight <= 0) return false;
  // Largest size inside the box with the image's aspect, at least one pixel each way.
  int w = boxWidth;
  int h = static_cast<int>(static_cast<long long>(height_) * boxWidth / width_);
  if (h > boxHeight) {
    h = boxHeight;
    w = static_cast<int>(static_cast<long long>(width_) * boxHeight / height_);
  }
  w = std::max(1, w);
  h = std::max(1, h);
  CImage scaled = *this;
  if (!scaled.ResampleArea(w, h)) return false;
  CImage box;
  if (!CreateLike(*this, boxWidth, boxHeight, box)) return false;
  box.AlphaDelete();
  for (int y = 0; y < boxHeight; ++y) {
    uint8_t* d = box.Row(y);
    for (int x = 0; x < boxWidth; ++x) {
      d[3 * x] = background.blue;
      d[3 * x + 1] = background.green;
      d[3 * x + 2] = background.red;
    }
  }
  const int ox = (boxWidth - w) / 2, oy = (boxHeight - h) / 2;
  for (int y = 0; y < h; ++y) std::memcpy(box.Row(oy + y) + 3 * ox, scaled.Row(y), scaled.Stride());
  *this = std::move(box);
  return true;
}

}  // namespace imagekit
