// Row kernels of the mask filters and of the sharpen/soften mix, shared by the
// two-image SharpenSoften and the in-place AutoImage stage.
#pragma once

#include <cstdint>

// Hot row kernels are also built for AVX2 and chosen at run time; the same IEEE
// operations in wider registers give the same bytes (no contraction, no fast math).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ENGINE_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ENGINE_ROW_KERNEL
#endif

namespace engine {

// The texts reported for the n-th line buffer of a mask filter.
inline constexpr const char* kLineTexts[5] = {"Malloc imgLine1 Fail", "Malloc imgLine2 Fail", "Malloc imgLine3 Fail",
                                              "Malloc imgLine4 Fail", "Malloc imgLine5 Fail"};

// A 3 x 3 or 5 x 5 integer mask prepared for row filtering: columns with the same
// weights share one vertical sum, so the work per byte hardly grows with the mask.
struct MaskKernel {
  int n = 0;      // 3 or 5
  int half = 0;   // 1 or 2
  int divisor = 1;
  int patternCount = 0;
  int columnPattern[5] = {};  // which vertical sum each mask column uses
  int weights[5][5] = {};     // [pattern][mask row]
  int basePattern[5] = {-1, -1, -1, -1, -1};  // a pattern whose rows this one contains, or -1
  bool useMagic = false;      // exact division by multiply and shift
  uint32_t magic = 0;
  int shift = 0;
};

// divisor must not be 0.
MaskKernel BuildMaskKernel(const int* mask, int n, int divisor);

// One output row: lines[0..n-1] are the original rows centred on it (top to bottom);
// blur receives width * 3 bytes: the filtered value at the filtered columns
// (half .. width - half - 3), the centre line's byte elsewhere.
void BlurRow(const MaskKernel& kernel, const uint8_t* const* lines, int width, uint8_t* blur);

// out[t] = trunc(clamp(orig[t] x amount + blur[t] x k, 0, 255)) in float; out may be orig.
// MixRow takes the widest form the processor runs; MixRowPlain is the reference loop.
void MixRow(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k);
void MixRowPlain(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k);

}  // namespace engine
