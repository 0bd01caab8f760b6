// The engine's small image operations: copy, paste, fill, nearest-neighbour resize,
// crop, outline and single-pixel access. Images are 24-bit B,G,R with rows top-down. An
// allocation that fails ("Malloc img Fail") is added to failures (failures.h).
#pragma once

#include <cstdint>

#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

// Recreates destination with the source's size and bits per pixel and copies every row.
// False when the source holds no pixels or the destination cannot be created
// ("Malloc img Fail").
bool CopyImage(const imagekit::CImage& source, imagekit::CImage& destination, Failures* failures = nullptr);

// Copies all of source into destination with its top-left corner at (x, y). False when
// either holds no pixels, the source does not fit there or the row buffer cannot be
// allocated ("Malloc img Fail").
bool PasteImage(imagekit::CImage& destination, const imagekit::CImage& source, int x, int y,
                Failures* failures = nullptr);

// Sets every pixel to colour (lowest byte blue, then green, then red). True also for an
// image without pixels (there is nothing to set).
bool FillImage(imagekit::CImage& image, uint32_t colour);

// Resamples to newWidth x newHeight by nearest neighbour, in place. False (image
// unchanged) when a buffer cannot be allocated ("Malloc img Fail").
bool ResizeNearest(imagekit::CImage& image, int newWidth, int newHeight, Failures* failures = nullptr);

// destination = what CopyImage and then ResizeNearest make of source (the same pixels),
// read straight from the source without its full-size copy. destination is created
// anew (no alpha, no palette, no format; it keeps its own quality and resolution, as
// CopyImage leaves them). False as ResizeNearest; destination must not be source.
bool ResizeNearestFrom(const imagekit::CImage& source, imagekit::CImage& destination, int newWidth,
                       int newHeight, Failures* failures = nullptr);

// destination = the rectangle [left, right) x [top, bottom) of source. False when the
// rectangle is empty or does not lie inside the source, or a buffer cannot be allocated
// ("Malloc img Fail").
bool CropImage(const imagekit::CImage& source, imagekit::CImage& destination, int left, int top, int right,
               int bottom, Failures* failures = nullptr);

// A one-pixel yellow outline; the corner (right, bottom) stays unset. False when right
// exceeds width - 1 or bottom exceeds height - 1.
bool DrawRectOutline(int left, int top, int right, int bottom, imagekit::CImage& image);

// Colours in the RGBQUAD layout: lowest byte blue, then green, red, alpha.
bool SetPixelRGB(int x, imagekit::CImage& image, int y, uint32_t colour);
bool GetPixelRGBA(int x, const imagekit::CImage& image, int y, uint32_t& colour);

inline constexpr uint32_t MakeRgbquad(int red, int green, int blue, int alpha = 0) {
  return static_cast<uint32_t>(blue & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(red & 0xFF) << 16 | static_cast<uint32_t>(alpha & 0xFF) << 24;
}

}  // namespace engine
