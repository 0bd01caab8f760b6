/*
 * Whole-image helpers for 3-byte pixels (byte 0 the colour's low byte): copy, paste, fill,
 * nearest-neighbour resize in place or into another image, crop, a rectangle outline and
 * single-pixel reads and writes. Operations that make a new image go through CreateImage, and
 * those that stage rows go through AllocateRow. A short-memory failure there is reported as
 * "Malloc img Fail" and returns false.
 */
#include "engine/image_ops.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/engine_alloc.h"

namespace engine {

bool CopyImage(const imagekit::CImage& source, imagekit::CImage& destination, Failures* failures) {
  if (!source.IsValid()) return false;
  // Returning before CreateImage matters: re-creating the destination would destroy the source it
  // is meant to copy.
  if (&source == &destination) return true;
  if (!CreateImage(destination, source.GetWidth(), source.GetHeight(), source.GetBpp(), "Malloc img Fail", failures))
    return false;
  // Each row copies Stride() bytes; the destination was just created with the source's width,
  // height and bpp.
  for (int y = 0; y < source.GetHeight(); ++y) std::memcpy(destination.Row(y), source.Row(y), source.Stride());
  return true;
}

bool PasteImage(imagekit::CImage& destination, const imagekit::CImage& source, int x, int y, Failures* failures) {
  if (!destination.IsValid() || !source.IsValid() || x < 0 || y < 0) return false;
  // The placed rectangle must end within the destination, for example x 10 with source width 90
  // fits a destination of width 100 exactly.
  if (static_cast<int>(static_cast<float>(x) + source.GetWidth()) > destination.GetWidth() ||
      static_cast<int>(static_cast<float>(y) + source.GetHeight()) > destination.GetHeight())
    return false;
  Buffer row = AllocateRow(source, "Malloc img Fail", failures);
  if (!row) return false;
  for (int r = 0; r < source.GetHeight(); ++r) {
    std::memcpy(row.data(), source.Row(r), source.Stride());
    // The row lands at byte offset x × 3 of destination row y + r.
    std::memcpy(destination.Row(y + r) + static_cast<std::size_t>(x) * 3, row.data(), source.Stride());
  }
  return true;
}

// The colour's low byte goes to byte 0, the next to byte 1 and the third to byte 2 of every pixel.
// An image with no rows is left as it is; the result is always true.
bool FillImage(imagekit::CImage& image, uint32_t colour) {
  const uint8_t b = colour & 0xFF, g = (colour >> 8) & 0xFF, r = (colour >> 16) & 0xFF;
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < image.GetWidth(); ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
  return true;
}

bool ResizeNearest(imagekit::CImage& image, int newWidth, int newHeight, Failures* failures) {
  if (!image.IsValid() || newWidth <= 0 || newHeight <= 0) return false;
  imagekit::CImage resized;
  // Building into a temporary keeps the original untouched when creation or the row buffer fails.
  if (!CreateImage(resized, newWidth, newHeight, image.GetBpp(), "Malloc img Fail", failures)) return false;
  Buffer row = AllocateRow(image, "Malloc img Fail", failures);
  if (!row) return false;
  // The factors are old size over new size, for example width 1000 to 400 gives fx 2.5, so column
  // 3 reads source column trunc(7.5) = 7.
  const float fy = static_cast<float>(static_cast<double>(image.GetHeight()) / newHeight);
  const float fx = static_cast<float>(static_cast<double>(image.GetWidth()) / newWidth);
  for (int i = 0; i < newHeight; ++i) {
    // The float product stays below the old size; min() only guards the index.
    const int sy = std::min(static_cast<int>(static_cast<float>(i) * fy), image.GetHeight() - 1);
    std::memcpy(row.data(), image.Row(sy), image.Stride());
    uint8_t* dst = resized.Row(i);
    for (int j = 0; j < newWidth; ++j, dst += 3) {
      const int sx = std::min(static_cast<int>(fx * static_cast<float>(j)), image.GetWidth() - 1);
      std::memcpy(dst, row.data() + static_cast<std::size_t>(sx) * 3, 3);
    }
  }
  // The image takes the new size as if the temporary were copied into it (a re-created
  // image: no alpha, no palette, no format), without a second full-size allocation
  // that could fail after the old pixels are gone.
  resized.SetJpegQuality(image.GetJpegQuality());
  resized.SetXDpi(image.GetXDpi());
  resized.SetYDpi(image.GetYDpi());
  resized.Exif() = image.Exif();
  // Moving rather than copying needs no second allocation; the JPEG quality, resolution and Exif
  // were carried over just above.
  image = std::move(resized);
  return true;
}

bool ResizeNearestFrom(const imagekit::CImage& source, imagekit::CImage& destination, int newWidth,
                       int newHeight, Failures* failures) {
  // Source and destination must differ because CreateImage would destroy the source before it is
  // read.
  if (!source.IsValid() || newWidth <= 0 || newHeight <= 0 || &source == &destination) return false;
  if (!CreateImage(destination, newWidth, newHeight, source.GetBpp(), "Malloc img Fail", failures)) return false;
  // The factors and the truncations of ResizeNearest, so that the pixels are the same.
  const float fy = static_cast<float>(static_cast<double>(source.GetHeight()) / newHeight);
  const float fx = static_cast<float>(static_cast<double>(source.GetWidth()) / newWidth);
  // The source byte offsets of the columns are computed once, not per row.
  std::vector<int> columns(static_cast<std::size_t>(newWidth));
  for (int j = 0; j < newWidth; ++j) {
    columns[j] = 3 * std::min(static_cast<int>(fx * static_cast<float>(j)), source.GetWidth() - 1);
  }
  for (int i = 0; i < newHeight; ++i) {
    const int sy = std::min(static_cast<int>(static_cast<float>(i) * fy), source.GetHeight() - 1);
    const uint8_t* src = source.Row(sy);
    uint8_t* dst = destination.Row(i);
    for (int j = 0; j < newWidth; ++j, dst += 3) std::memcpy(dst, src + columns[j], 3);
  }
  return true;
}

bool CropImage(const imagekit::CImage& source, imagekit::CImage& destination, int left, int top, int right,
               int bottom, Failures* failures) {
  // right and bottom are exclusive, so the rectangle must be at least 1 × 1.
  if (!source.IsValid() || bottom - top < 1 || right - left < 1) return false;
  // Callers keep the rectangle inside the source; one that is not would read past it.
  if (left < 0 || top < 0 || right > source.GetWidth() || bottom > source.GetHeight()) return false;
  if (&source == &destination) return false;
  if (!CreateImage(destination, right - left, bottom - top, source.GetBpp(), "Malloc img Fail", failures))
    return false;
  Buffer row = AllocateRow(source, "Malloc img Fail", failures);
  if (!row) return false;
  for (int y = top; y < bottom; ++y) {
    std::memcpy(row.data(), source.Row(y), source.Stride());
    // Copies right - left pixels starting at byte left × 3 of the staged row.
    std::memcpy(destination.Row(y - top), row.data() + static_cast<std::size_t>(left) * 3,
                static_cast<std::size_t>(right - left) * 3);
  }
  return true;
}

bool DrawRectOutline(int left, int top, int right, int bottom, imagekit::CImage& image) {
  // Only right and bottom are checked against the size; pixels that IsInside rejects are left out
  // by SetPixelRGB.
  if (!image.IsValid() || right > image.GetWidth() - 1 || bottom > image.GetHeight() - 1) return false;
  // MakeRgbquad takes red, green, blue (as GetPixelRGBA passes bytes 2, 1, 0), so this is full red
  // and green.
  const uint32_t yellow = MakeRgbquad(255, 255, 0);
  for (int x = left; x < right; ++x) {
    SetPixelRGB(x, image, top, yellow);
    SetPixelRGB(x, image, bottom, yellow);
  }
  for (int y = top; y < bottom; ++y) {
    SetPixelRGB(left, image, y, yellow);
    SetPixelRGB(right, image, y, yellow);
  }
  return true;
}

// The argument order is x, image, y; it returns false, writing nothing, for an invalid image or a
// point outside it.
bool SetPixelRGB(int x, imagekit::CImage& image, int y, uint32_t colour) {
  if (!image.IsValid() || !image.IsInside(x, y)) return false;
  uint8_t* p = image.Row(y) + static_cast<std::size_t>(x) * 3;
  p[0] = colour & 0xFF;
  p[1] = (colour >> 8) & 0xFF;
  p[2] = (colour >> 16) & 0xFF;
  return true;
}

bool GetPixelRGBA(int x, const imagekit::CImage& image, int y, uint32_t& colour) {
  if (!image.IsValid() || !image.IsInside(x, y)) return false;
  const uint8_t* p = image.Row(y) + static_cast<std::size_t>(x) * 3;
  // An image without alpha reports alpha 0.
  const int alpha = image.HasAlpha() ? image.AlphaRow(y)[x] : 0;
  colour = MakeRgbquad(p[2], p[1], p[0], alpha);
  return true;
}

}  // namespace engine
