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

bool FilterImage(const int* mask, int n, imagekit::CImage& image, int divisor, Failures* failures) {
  if (!image.IsValid() || divisor == 0) return false;
  Buffer lines[5];
  for (int j = 0; j < n; ++j) {
    lines[j] = AllocateRow(image, kLineTexts[j], failures);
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
  // For each pattern, the pattern with the most rows among those whose rows it contains.
  for (int p = 0; p < k.patternCount; ++p) {
    int best = -1, bestRows = 0;
    for (int q = 0; q < k.patternCount; ++q) {
      if (q >= p) continue;  // only patterns summed before this one
      bool subset = true;
      int rows = 0, ownRows = 0;
      for (int j = 0; j < n; ++j) {
        if (k.weights[q][j] != 0 && k.weights[q][j] != k.weights[p][j]) subset = false;
        rows += k.weights[q][j] != 0;
        ownRows += k.weights[p][j] != 0;
      }
      if (subset && rows > bestRows && rows < ownRows) {
        best = q;
        bestRows = rows;
      }
    }
    k.basePattern[p] = best;
  }
  if (binary && ones > 0) k.useMagic = FindMagic(static_cast<uint32_t>(divisor), static_cast<uint32_t>(ones) * 255, k.magic, k.shift);
  return k;
}

namespace {

// 0/1 masks: 16-bit sums (at most 25 x 255), each column pattern built on the largest
// pattern already summed whose rows it contains (the diamond's 1-, 3- and 5-row columns
// cost one copy and four additions), and exact division by multiply and shift.
ENGINE_ROW_KERNEL void BlurBinaryChunk(const MaskKernel& k, const uint8_t* const* lines, int base, int span,
                                       int count, uint8_t* out) {
  uint16_t sums[5][kChunk + 12];
  for (int p = 0; p < k.patternCount; ++p) {
    uint16_t* s = sums[p];
    const int from = k.basePattern[p];
    int j = 0;
    if (from >= 0) {
      std::copy(sums[from], sums[from] + span, s);
    } else {
      while (j < k.n && k.weights[p][j] == 0) ++j;
      if (j == k.n) {
        std::fill(s, s + span, uint16_t{0});  // a column of zeros
      } else {
        const uint8_t* line = lines[j++] + base;
        for (int t = 0; t < span; ++t) s[t] = line[t];
      }
    }
    for (; j < k.n; ++j) {
      if (k.weights[p][j] == 0 || (from >= 0 && k.weights[from][j] != 0)) continue;
      const uint8_t* line = lines[j] + base;
      for (int t = 0; t < span; ++t) s[t] = static_cast<uint16_t>(s[t] + line[t]);
    }
  }
  // The horizontal sum of the n column sums and the division in one pass per output
  // byte: no row of totals is stored and read back.
  const uint32_t magic = k.magic;
  const int shift = k.shift;
  const uint16_t* c0 = sums[k.columnPattern[0]];
  const uint16_t* c1 = sums[k.columnPattern[1]] + 3;
  const uint16_t* c2 = sums[k.columnPattern[2]] + 6;
  if (k.n == 3) {
    for (int t = 0; t < count; ++t) {
      const uint32_t total = static_cast<uint16_t>(c0[t] + c1[t] + c2[t]);
      out[t] = static_cast<uint8_t>((total * magic) >> shift);
    }
  } else {
    const uint16_t* c3 = sums[k.columnPattern[3]] + 9;
    const uint16_t* c4 = sums[k.columnPattern[4]] + 12;
    for (int t = 0; t < count; ++t) {
      const uint32_t total = static_cast<uint16_t>(c0[t] + c1[t] + c2[t] + c3[t] + c4[t]);
      out[t] = static_cast<uint8_t>((total * magic) >> shift);
    }
  }
}

// Any other integer weights: 32-bit sums and plain integer division.
void BlurGeneralChunk(const MaskKernel& k, const uint8_t* const* lines, int base, int span, int count,
                      uint8_t* out) {
  int32_t sums[5][kChunk + 12];
  for (int p = 0; p < k.patternCount; ++p) {
    int32_t* s = sums[p];
    std::fill(s, s + span, 0);
    for (int j = 0; j < k.n; ++j) {
      const int w = k.weights[p][j];
      const uint8_t* line = lines[j] + base;
      if (w != 0)
        for (int t = 0; t < span; ++t) s[t] += w * line[t];
    }
  }
  for (int t = 0; t < count; ++t) {
    int32_t total = 0;
    for (int i = 0; i < k.n; ++i) total += sums[k.columnPattern[i]][t + i * 3];
    out[t] = static_cast<uint8_t>(total / k.divisor);
  }
}

}  // namespace

void BlurRow(const MaskKernel& k, const uint8_t* const* lines, int width, uint8_t* blur) {
  const int bytes = width * 3;
  const int first = k.half * 3;              // first filtered byte
  const int end = (width - k.half - 2) * 3;  // one past the last filtered byte
  // Bytes the mask does not reach keep the middle line's; only those are copied.
  if (blur != lines[k.half]) {
    const int head = std::max(0, std::min(first, bytes));
    const int tail = std::max(end, head);
    std::memcpy(blur, lines[k.half], static_cast<std::size_t>(head));
    if (tail < bytes) std::memcpy(blur + tail, lines[k.half] + tail, static_cast<std::size_t>(bytes - tail));
  }
  const int reach = k.half * 3;              // horizontal reach of the mask in bytes
  for (int t0 = first; t0 < end; t0 += kChunk) {
    const int count = std::min(kChunk, end - t0);
    const int base = t0 - reach;  // byte of the sums' element 0
    const int span = count + 2 * reach;
    if (k.useMagic) BlurBinaryChunk(k, lines, base, span, count, blur + t0);
    else BlurGeneralChunk(k, lines, base, span, count, blur + t0);
  }
}

bool MaskFilter3x3(const int mask[9], imagekit::CImage& image, int divisor, Failures* failures) {
  return FilterImage(mask, 3, image, divisor, failures);
}

bool MaskFilter5x5(const int mask[25], imagekit::CImage& image, int divisor, Failures* failures) {
  return FilterImage(mask, 5, image, divisor, failures);
}

}  // namespace engine
