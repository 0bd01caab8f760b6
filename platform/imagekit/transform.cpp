// Exact quarter and half turns, resampling and the thumbnail operation.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/imagekit/image.h"

namespace imagekit {
namespace {

// Makes an empty image with the same attributes as src but the given size.
bool CreateLike(const CImage& src, int width, int height, CImage& dst) {
  if (!dst.Create(width, height, src.GetBpp())) return false;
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
template <typename Map>
bool Remap(CImage& image, int newWidth, int newHeight, Map map) {
  CImage out;
  if (!CreateLike(image, newWidth, newHeight, out)) {
    image.SetLastError(out.GetLastError());
    return false;
  }
  for (int y = 0; y < newHeight; ++y) {
    uint8_t* d = out.Row(y);
    uint8_t* da = out.HasAlpha() ? out.AlphaRow(y) : nullptr;
    for (int x = 0; x < newWidth; ++x) {
      const auto [sx, sy] = map(x, y);
      const uint8_t* s = image.Row(sy) + 3 * static_cast<std::size_t>(sx);
      d[3 * x] = s[0];
      d[3 * x + 1] = s[1];
      d[3 * x + 2] = s[2];
      if (da) da[x] = image.AlphaRow(sy)[sx];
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
  return Remap(*this, h, w, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

bool CImage::RotateRight() {
  if (!IsValid()) return false;
  const int h = height_, w = width_;
  // Clockwise: destination (x, y) shows source (y, h - 1 - x).
  return Remap(*this, h, w, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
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
    case 5: ok = Remap(*this, h, w, [](int x, int y) { return std::pair{y, x}; }); break;
    case 6: ok = RotateRight(); break;
    case 7: ok = Remap(*this, h, w, [w, h](int x, int y) { return std::pair{w - 1 - y, h - 1 - x}; }); break;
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
