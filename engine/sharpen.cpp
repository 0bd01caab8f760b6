// SharpenSoften: the two-image form and the in-place form AutoImage uses.
#include <cstring>

#include "engine/engine_alloc.h"
#include "engine/mask_kernel_pvt.h"
#include "engine/sharpen.h"
#include "engine/stretch_table.h"

namespace engine {

ENGINE_ROW_KERNEL void MixRow(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k) {
  for (int t = 0; t < bytes; ++t) {
    float v = static_cast<float>(orig[t]) * amount + static_cast<float>(blur[t]) * k;
    v = v > 0.0f ? v : 0.0f;  // a NaN amount gives 0, never an undefined conversion
    v = v < 255.0f ? v : 255.0f;
    out[t] = static_cast<uint8_t>(static_cast<int>(v));
  }
}

bool SharpenSoften(imagekit::CImage& image, imagekit::CImage& copy, float amount, int radius) {
  if (!image.IsValid() || !copy.IsValid()) return false;
  if (copy.GetWidth() != image.GetWidth() || copy.GetHeight() != image.GetHeight()) return false;
  Buffer in = AllocateRow(image, "Malloc imgIn Fail");
  if (!in) return false;
  Buffer out = AllocateRow(image, "Malloc imgOut Fail");
  if (!out) return false;
  int size = 0, divisor = 0;
  if (const int* mask = MaskForRadius(radius, &size, &divisor)) {
    if (size == 3) MaskFilter3x3(mask, copy, divisor);
    else MaskFilter5x5(mask, copy, divisor);
  }
  const float k = 1 - amount;
  const int bytes = image.GetWidth() * 3;
  for (int y = 0; static_cast<float>(y) < static_cast<float>(image.GetHeight()); ++y) {
    std::memcpy(in.data(), copy.Row(y), image.Stride());
    std::memcpy(out.data(), image.Row(y), image.Stride());
    MixRow(out.data(), in.data(), image.Row(y), bytes, amount, k);
  }
  return true;
}

bool SharpenSoftenInPlace(imagekit::CImage& image, float amount, int radius, ChannelHistograms* counts) {
  if (!image.IsValid()) return false;
  Buffer blur = AllocateRow(image, "Malloc imgIn Fail");
  if (!blur) return false;
  Buffer spare = AllocateRow(image, "Malloc imgOut Fail");
  if (!spare) return false;

  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const int bytes = width * 3;
  const float k = 1 - amount;
  // Mixes row y with itself (an unblurred byte), as the two-image form does where the
  // mask does not reach.
  auto selfMix = [&](const uint8_t* src, int y) {
    MixRow(src, src, image.Row(y), bytes, amount, k);
    if (counts) CountRow(image.Row(y), width, *counts);
  };

  int n = 0, divisor = 0;
  const int* mask = MaskForRadius(radius, &n, &divisor);
  Buffer lines[5];
  for (int j = 0; mask && j < n; ++j) {
    lines[j] = AllocateRow(image, kLineTexts[j]);
    if (!lines[j]) mask = nullptr;  // as a failed filter: mix without the blur
  }
  if (!mask || height < n) {
    for (int y = 0; y < height; ++y) selfMix(image.Row(y), y);
    return true;
  }
  const MaskKernel kernel = BuildMaskKernel(mask, n, divisor);
  const int half = kernel.half;
  const uint8_t* window[5];
  for (int y = 0; y < height; ++y) {
    uint8_t* slot = lines[y % n].data();
    std::memcpy(slot, image.Row(y), image.Stride());
    if (y < half) selfMix(slot, y);
    if (y < n - 1) continue;
    const int o = y - half;  // rows o - half .. o + half = y - n + 1 .. y are in the ring
    for (int j = 0; j < n; ++j) window[j] = lines[(o - half + j) % n].data();
    BlurRow(kernel, window, width, blur.data());
    MixRow(window[half], blur.data(), image.Row(o), bytes, amount, k);
    if (counts) CountRow(image.Row(o), width, *counts);
  }
  for (int y = height - half; y < height; ++y) selfMix(image.Row(y), y);
  return true;
}

}  // namespace engine
