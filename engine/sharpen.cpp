// SharpenSoften: the two-image form and the in-place form AutoImage uses.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/engine_alloc.h"
#include "engine/mask_kernel_pvt.h"
#include "engine/parallel.h"
#include "engine/sharpen.h"
#include "engine/stretch_table.h"

namespace engine {

bool SharpenSoften(imagekit::CImage& image, imagekit::CImage& copy, float amount, int radius, Failures* failures) {
  if (!image.IsValid() || !copy.IsValid()) return false;
  if (copy.GetWidth() != image.GetWidth() || copy.GetHeight() != image.GetHeight()) return false;
  Buffer in = AllocateRow(image, "Malloc imgIn Fail", failures);
  if (!in) return false;
  Buffer out = AllocateRow(image, "Malloc imgOut Fail", failures);
  if (!out) return false;
  int size = 0, divisor = 0;
  if (const int* mask = MaskForRadius(radius, &size, &divisor)) {
    if (size == 3) MaskFilter3x3(mask, copy, divisor, failures);
    else MaskFilter5x5(mask, copy, divisor, failures);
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

namespace {

// The rows one band of the in-place pass reads but another band writes: the original
// rows first - half .. first + half - 1 around the band border `first`, copied before
// any band starts.
struct BorderRows {
  int first = 0;
  Buffer rows;
};

// One band of the in-place pass: rows y0 .. y1-1 of the result, reading the original rows
// y0 - half .. y1 + half - 1 from the image where the band itself owns them and from the
// border copies above (when y0 > 0) and below (when y1 < height).
struct SharpenBand {
  imagekit::CImage& image;
  const MaskKernel& kernel;
  float amount, k;
  const BorderRows* above;  // border at y0, or null
  const BorderRows* below;  // border at y1, or null

  const uint8_t* Original(int y, int y0, int y1) const {
    const std::size_t stride = image.Stride();
    if (y < y0) return above->rows.data() + static_cast<std::size_t>(y - (above->first - kernel.half)) * stride;
    if (y >= y1) return below->rows.data() + static_cast<std::size_t>(y - (below->first - kernel.half)) * stride;
    return image.Row(y);
  }

  void Run(int y0, int y1, uint8_t* const* lines, uint8_t* blur, ChannelHistograms* counts) const {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytes = width * 3;
    const int n = kernel.n;
    const int half = kernel.half;
    auto selfMix = [&](const uint8_t* src, int y) {
      MixRow(src, src, image.Row(y), bytes, amount, k);
      if (counts) CountRow(image.Row(y), width, *counts);
    };
    const uint8_t* window[5];
    const int last = std::min(height, y1 + half);
    for (int y = std::max(0, y0 - half); y < last; ++y) {
      uint8_t* slot = lines[y % n];
      std::memcpy(slot, Original(y, y0, y1), image.Stride());
      if (y < half && y >= y0) selfMix(slot, y);
      const int o = y - half;  // rows o - half .. o + half = y - n + 1 .. y are in the ring
      if (o < half || o < y0) continue;
      for (int j = 0; j < n; ++j) window[j] = lines[(o - half + j) % n];
      BlurRow(kernel, window, width, blur);
      MixRow(window[half], blur, image.Row(o), bytes, amount, k);
      if (counts) CountRow(image.Row(o), width, *counts);
    }
    for (int y = std::max(y0, height - half); y < y1; ++y) selfMix(image.Row(y), y);
  }
};

}  // namespace

bool SharpenSoftenInPlace(imagekit::CImage& image, float amount, int radius, ChannelHistograms* counts,
                          Failures* failures) {
  if (!image.IsValid()) return false;
  Buffer blur = AllocateRow(image, "Malloc imgIn Fail", failures);
  if (!blur) return false;
  Buffer spare = AllocateRow(image, "Malloc imgOut Fail", failures);
  if (!spare) return false;

  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const float k = 1 - amount;

  int n = 0, divisor = 0;
  const int* mask = MaskForRadius(radius, &n, &divisor);
  Buffer lines[5];
  for (int j = 0; mask && j < n; ++j) {
    lines[j] = AllocateRow(image, kLineTexts[j], failures);
    if (!lines[j]) mask = nullptr;  // as a failed filter: mix without the blur
  }
  if (!mask || height < n) {
    // Mixes each row with itself (an unblurred byte), as the two-image form does where
    // the mask does not reach.
    for (int y = 0; y < height; ++y) {
      MixRow(image.Row(y), image.Row(y), image.Row(y), width * 3, amount, k);
      if (counts) CountRow(image.Row(y), width, *counts);
    }
    return true;
  }
  const MaskKernel kernel = BuildMaskKernel(mask, n, divisor);

  // Further bands: their own ring, blur row and histograms, and the original rows around
  // each border. Any of these missing keeps the pass on this thread.
  int bands = BandCount(image, n);
  struct Extra {
    Buffer lines[5];
    Buffer blur;
    ChannelHistograms counts{};
  };
  std::unique_ptr<Extra> extra[kMaxThreads];
  BorderRows borders[kMaxThreads + 1];
  const std::size_t stride = image.Stride();
  for (int b = 1; b < bands; ++b) {
    extra[b].reset(new (std::nothrow) Extra);
    bool ok = extra[b] != nullptr;
    for (int j = 0; ok && j < n; ++j) ok = static_cast<bool>(extra[b]->lines[j] = Buffer::TryAllocate(stride));
    if (ok) ok = static_cast<bool>(extra[b]->blur = Buffer::TryAllocate(stride));
    borders[b].first = BandStart(height, bands, b);
    if (ok) ok = static_cast<bool>(borders[b].rows = Buffer::TryAllocate(stride * static_cast<std::size_t>(2 * kernel.half)));
    if (!ok) bands = 1;
  }
  for (int b = 1; b < bands; ++b) {
    const int from = borders[b].first - kernel.half;
    for (int y = std::max(0, from); y < std::min(height, borders[b].first + kernel.half); ++y)
      std::memcpy(borders[b].rows.data() + static_cast<std::size_t>(y - from) * stride, image.Row(y), stride);
  }
  RunBands(bands, [&](int b) {
    const SharpenBand band{image, kernel, amount, k, b > 0 ? &borders[b] : nullptr,
                           b + 1 < bands ? &borders[b + 1] : nullptr};
    uint8_t* ring[5];
    for (int j = 0; j < n; ++j) ring[j] = b == 0 ? lines[j].data() : extra[b]->lines[j].data();
    band.Run(BandStart(height, bands, b), BandStart(height, bands, b + 1), ring,
             b == 0 ? blur.data() : extra[b]->blur.data(), counts && b > 0 ? &extra[b]->counts : counts);
  });
  if (counts) {
    for (int b = 1; b < bands; ++b) {
      for (int v = 0; v < 256; ++v) {
        counts->blue[v] += extra[b]->counts.blue[v];
        counts->green[v] += extra[b]->counts.green[v];
        counts->red[v] += extra[b]->counts.red[v];
      }
    }
  }
  return true;
}

}  // namespace engine
