// The 3 x 3 and 5 x 5 mask filters and their row kernel.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/engine_alloc.h"
#include "engine/mask_kernel_pvt.h"
#include "engine/sharpen.h"

namespace engine {
namespace {

constexpr int kMask1[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
constexpr int kMask2[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kMask3[25] = {0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
constexpr int kMask4[25] = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1};
constexpr int kMask5[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Bytes of a chunk of the row processed at a time, so the vertical sums stay in L1.
constexpr int kChunk = 1536;

// Finds a multiplier and shift that divide every value 0..maxValue by d exactly.
bool FindMagic(uint32_t d, uint32_t maxValue, uint32_t& magic, int& shift) {
  for (int s = 8; s < 32; ++s) {
    const uint64_t m = (uint64_t{1} << s) / d + 1;
    if (m * maxValue >= (uint64_t{1} << 32)) break;
    bool exact = true;
    for (uint32_t x = 0; x <= maxValue && exact; ++x) exact = ((x * m) >> s) == x / d;
    if (exact) {
      magic = static_cast<uint32_t>(m);
      shift = s;
      return true;
    }
  }
  return false;
}

bool FilterImage(const int* mask, int n, imagekit::CImage& image, int divisor) {
  if (!image.IsValid() || divisor == 0) return false;
  Buffer lines[5];
  for (int j = 0; j < n; ++j) {
    lines[j] = AllocateRow(image, kLineTexts[j]);
    if (!lines[j]) return false;  // the earlier buffers are freed on return
  }
  const MaskKernel kernel = BuildMaskKernel(mask, n, divisor);
  const int height = image.GetHeight();
  const std::size_t stride = image.Stride();
  uint8_t* ring[5];
  for (int j = 0; j < n; ++j) ring[j] = lines[j].data();
  // Rows 0 .. n-2 first (only those the image has), then one row in, one row out.
  for (int j = 0; j < n - 1 && j < height; ++j) std::memcpy(ring[j], image.Row(j), stride);
  for (int y = n - 1; static_cast<float>(y) < static_cast<float>(height); ++y) {
    std::memcpy(ring[n - 1], image.Row(y), stride);
    BlurRow(kernel, ring, image.GetWidth(), image.Row(y - kernel.half));
    std::rotate(ring, ring + 1, ring + n);
  }
  return true;
}

}  // namespace

const int* MaskForRadius(int radius, int* size, int* divisor) {
  struct Entry {
    const int* mask;
    int size, divisor;
  };
  static constexpr Entry kMasks[5] = {{kMask1, 3, 5}, {kMask2, 3, 9}, {kMask3, 5, 13}, {kMask4, 5, 17}, {kMask5, 5, 25}};
  if (radius < 1 || radius > 5) return nullptr;
  const Entry& e = kMasks[radius - 1];
  if (size) *size = e.size;
  if (divisor) *divisor = e.divisor;
  return e.mask;
}

MaskKernel BuildMaskKernel(const int* mask, int n, int divisor) {
  MaskKernel k;
  k.n = n;
  k.half = n / 2;
  k.divisor = divisor;
  bool binary = divisor > 0;
  int ones = 0;
  for (int i = 0; i < n; ++i) {
    int column[5];
    for (int j = 0; j < n; ++j) {
      column[j] = mask[j * n + i];
      if (column[j] != 0 && column[j] != 1) binary = false;
      ones += column[j] == 1;
    }
    int p = 0;
    while (p < k.patternCount && !std::equal(column, column + n, k.weights[p])) ++p;
    if (p == k.patternCount) {
      std::copy(column, column + n, k.weights[p]);
      ++k.patternCount;
    }
    k.columnPattern[i] = p;
  }
  if (binary) k.useMagic = FindMagic(static_cast<uint32_t>(divisor), static_cast<uint32_t>(ones) * 255, k.magic, k.shift);
  return k;
}

void BlurRow(const MaskKernel& k, const uint8_t* const* lines, int width, uint8_t* blur) {
  const int bytes = width * 3;
  if (blur != lines[k.half]) std::memcpy(blur, lines[k.half], static_cast<std::size_t>(bytes));
  const int first = k.half * 3;                  // first filtered byte
  const int end = (width - k.half - 2) * 3;      // one past the last filtered byte
  const int reach = k.half * 3;                  // horizontal reach of the mask in bytes
  int32_t sums[5][kChunk + 12];
  for (int t0 = first; t0 < end; t0 += kChunk) {
    const int count = std::min(kChunk, end - t0);
    const int base = t0 - reach;  // byte of sums[p][0]
    const int span = count + 2 * reach;
    for (int p = 0; p < k.patternCount; ++p) {
      int32_t* s = sums[p];
      std::fill(s, s + span, 0);
      for (int j = 0; j < k.n; ++j) {
        const int w = k.weights[p][j];
        if (w == 0) continue;
        const uint8_t* line = lines[j] + base;
        if (w == 1) {
          for (int t = 0; t < span; ++t) s[t] += line[t];
        } else {
          for (int t = 0; t < span; ++t) s[t] += w * line[t];
        }
      }
    }
    int32_t total[kChunk];
    std::fill(total, total + count, 0);
    for (int i = 0; i < k.n; ++i) {
      const int32_t* s = sums[k.columnPattern[i]] + i * 3;
      for (int t = 0; t < count; ++t) total[t] += s[t];
    }
    uint8_t* out = blur + t0;
    if (k.useMagic) {
      const uint32_t magic = k.magic;
      const int shift = k.shift;
      for (int t = 0; t < count; ++t)
        out[t] = static_cast<uint8_t>((static_cast<uint32_t>(total[t]) * magic) >> shift);
    } else {
      for (int t = 0; t < count; ++t) out[t] = static_cast<uint8_t>(total[t] / k.divisor);
    }
  }
}

bool MaskFilter3x3(const int mask[9], imagekit::CImage& image, int divisor) {
  return FilterImage(mask, 3, image, divisor);
}

bool MaskFilter5x5(const int mask[25], imagekit::CImage& image, int divisor) {
  return FilterImage(mask, 5, image, divisor);
}

}  // namespace engine
