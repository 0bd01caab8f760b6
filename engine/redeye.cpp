/*
 * Removes red eye in two passes over a rectangle. The first pass finds the largest red share r /
 * (r + g + b) and the mean position of the pixels whose share exceeds one half. The second pass
 * scores each pixel on redness against that maximum and on closeness to that centre, and copies
 * green into red where the score passes the threshold.
 */
#include "engine/redeye.h"

#include <algorithm>
#include <cmath>

#include "engine/image_ops.h"

namespace engine {
namespace {

struct Rgb {
  int r, g, b;
};

bool Read(const imagekit::CImage& image, int x, int y, Rgb& p, uint32_t& raw) {
  if (!GetPixelRGBA(x, image, y, raw)) return false;
  p = {static_cast<int>((raw >> 16) & 0xFF), static_cast<int>((raw >> 8) & 0xFF), static_cast<int>(raw & 0xFF)};
  return true;
}

float RedShare(const Rgb& p) {
  return static_cast<float>(p.r) / static_cast<float>(std::max(p.r + p.g + p.b, 1));
}

}  // namespace

bool RemoveRedEye(imagekit::CImage& image, int left, int top, int right, int bottom, float threshold) {
  if (!image.IsValid()) return false;
  // First pass: the reddest share and the centre of the clearly red pixels.
  float qmax = 0.0f, sumX = 0.0f, sumY = 0.0f;
  int count = 0;
  Rgb p{};
  uint32_t raw = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!Read(image, x, y, p, raw)) continue;
      const float q = RedShare(p);
      qmax = std::max(qmax, q);
      if (q > 0.5) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  }
  // A rectangle with no red, or one lying wholly outside the image, stays unchanged; this also
  // keeps qmax from being zero in the division below.
  if (qmax == 0.0f) return true;
  float cx = static_cast<float>((left + right) / 2), cy = static_cast<float>((top + bottom) / 2);
  // With ten or fewer red pixels, the centre is the rectangle's integer middle: left 3 and right 8
  // give 5.
  if (count > 10) {
    cx = sumX / count;
    cy = sumY / count;
  }
  // Second pass: three quarters redness against the reddest pixel, one quarter closeness.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!Read(image, x, y, p, raw)) continue;
      const float dx = x - cx, dy = y - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d > 30.0f) d = 30.0f;
      const float closeness = (30 - d) / 30;
      const float redness = RedShare(p) / qmax;
      const float score = static_cast<float>(closeness * 0.25 + redness * 0.75);
      // Keeps alpha, green and blue, and puts the green byte into red.
      if (score > threshold) SetPixelRGB(x, image, y, (raw & 0xFF00FFFFu) | ((raw >> 8) & 0xFF) << 16);
    }
  }
  return true;
}

}  // namespace engine
