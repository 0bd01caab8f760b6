// Photo-like benchmark pictures: a real photo enlarged to the wanted size, with a
// sensor's grain (an enlarged photo alone is smoother, and so faster to code, than a
// real camera file of that size).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/imagekit/image.h"

namespace benchphoto {

// Bilinear enlargement of src to the size dst was created with.
inline void Enlarge(const imagekit::CImage& src, imagekit::CImage& dst) {
  const int width = dst.GetWidth(), height = dst.GetHeight();
  const double sx = double(src.GetWidth() - 1) / (width - 1);
  const double sy = double(src.GetHeight() - 1) / (height - 1);
  for (int y = 0; y < height; ++y) {
    const double fy = y * sy;
    const int y0 = std::min(int(fy), src.GetHeight() - 2);
    const double wy = fy - y0;
    const uint8_t* r0 = src.Row(y0);
    const uint8_t* r1 = src.Row(y0 + 1);
    uint8_t* d = dst.Row(y);
    for (int x = 0; x < width; ++x) {
      const double fx = x * sx;
      const int x0 = std::min(int(fx), src.GetWidth() - 2);
      const double wx = fx - x0;
      for (int c = 0; c < 3; ++c) {
        const double top = r0[3 * x0 + c] * (1 - wx) + r0[3 * x0 + 3 + c] * wx;
        const double bottom = r1[3 * x0 + c] * (1 - wx) + r1[3 * x0 + 3 + c] * wx;
        d[3 * x + c] = static_cast<uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
      }
    }
  }
}

// Adds uniform grain of -3..3 to every byte.
inline void AddGrain(imagekit::CImage& image, unsigned seed = 12) {
  std::mt19937 random(seed);
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* d = image.Row(y);
    for (std::size_t i = 0; i < image.Stride(); ++i)
      d[i] = static_cast<uint8_t>(std::clamp(int(d[i]) + int(random() % 7) - 3, 0, 255));
  }
}

}  // namespace benchphoto
