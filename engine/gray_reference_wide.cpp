// GrayRowWide: the prefilter of 16 sampled pixels at a time in AVX-512 registers; the
// pixels that pass it are queued in scan order and, 16 at a time, get their shares, distance
// and bin with the same IEEE operations as the plain loop (int -> float conversions, float
// divisions, float -> double, double subtractions, products and sums in the same order,
// the rounding to float, the comparison in double). Only the few close enough to neutral
// then go to the table, one at a time in scan order, so the first of equal distances stays.
#include <cstdint>

#include "engine/gray_reference_pvt.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ENGINE_HAVE_WIDE_GRAY 1
// GCC 12 takes the intrinsics' deliberately undefined pass-through operands for
// uninitialised variables.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif

namespace engine {

#ifdef ENGINE_HAVE_WIDE_GRAY
namespace {

#define WIDE_TARGET __attribute__((target("avx512f")))

// The distances of 8 pixels from their shares, rounded to float.
WIDE_TARGET inline __m256 Distance(__m256 rs, __m256 gs, __m256 bs) {
  const __m512d third = _mm512_set1_pd(0.3333);
  const __m512d tg = _mm512_sub_pd(_mm512_cvtps_pd(gs), third);
  const __m512d tr = _mm512_sub_pd(_mm512_cvtps_pd(rs), third);
  const __m512d tb = _mm512_sub_pd(_mm512_cvtps_pd(bs), third);
  // 0.0 + a square is the square itself (never -0.0), so the sum starts at the green term.
  __m512d acc = _mm512_mul_pd(tg, tg);
  acc = _mm512_add_pd(acc, _mm512_mul_pd(tr, tr));
  acc = _mm512_add_pd(acc, _mm512_mul_pd(tb, tb));
  return _mm512_cvtpd_ps(acc);
}

// The lanes (1 bit each) of 8 distances below 0.001, compared in double.
WIDE_TARGET inline __mmask8 Close(__m256 d) {
  return _mm512_cmp_pd_mask(_mm512_cvtps_pd(d), _mm512_set1_pd(0.001), _CMP_LT_OQ);
}

// The brightness bins of 8 sums: trunc(float(s x 0.3333) + 0.5), the product and the
// sum in double.
WIDE_TARGET inline __m256i Bin(__m256i s) {
  const __m256 f = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtepi32_pd(s), _mm512_set1_pd(0.3333)));
  return _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_cvtps_pd(f), _mm512_set1_pd(0.5)));
}

WIDE_TARGET inline __m256 Low(__m512 v) { return _mm512_castps512_ps256(v); }
WIDE_TARGET inline __m256 High(__m512 v) {
  return _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
}

// Judges up to 16 queued pixels (b | g << 8 | r << 16 each; lanes of valid only) and
// enters those that pass into the table in queue order.
WIDE_TARGET void Judge(GrayReference table[256], __m512i v, __mmask16 valid) {
  const __m512i byte = _mm512_set1_epi32(0xFF);
  const __m512i vb = _mm512_and_si512(v, byte);
  const __m512i vg = _mm512_and_si512(_mm512_srli_epi32(v, 8), byte);
  const __m512i vr = _mm512_and_si512(_mm512_srli_epi32(v, 16), byte);
  const __m512i s = _mm512_add_epi32(_mm512_add_epi32(vr, vg), vb);
  // Shares of a sum of 0 are 0.3333f (as are those of the lanes not valid: no division).
  const __mmask16 divide = valid & _mm512_cmpneq_epi32_mask(s, _mm512_setzero_si512());
  const __m512 third = _mm512_set1_ps(0.3333f);
  const __m512 sf = _mm512_cvtepi32_ps(s);
  const __m512 rs = _mm512_mask_div_ps(third, divide, _mm512_cvtepi32_ps(vr), sf);
  const __m512 gs = _mm512_mask_div_ps(third, divide, _mm512_cvtepi32_ps(vg), sf);
  const __m512 bs = _mm512_mask_div_ps(third, divide, _mm512_cvtepi32_ps(vb), sf);
  const __m256 dLow = Distance(Low(rs), Low(gs), Low(bs)), dHigh = Distance(High(rs), High(gs), High(bs));
  unsigned pass = Close(dLow) | static_cast<unsigned>(Close(dHigh)) << 8;
  pass &= valid;
  if (pass == 0) return;
  alignas(64) float distance[16];
  alignas(64) int32_t bin[16], pixel[16];
  _mm256_store_ps(distance, dLow);
  _mm256_store_ps(distance + 8, dHigh);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bin), Bin(_mm512_castsi512_si256(s)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(bin + 8), Bin(_mm512_extracti64x4_epi64(s, 1)));
  _mm512_store_si512(pixel, v);
  // The table in scan order: the first of equal distances in a bin stays.
  for (; pass != 0; pass &= pass - 1) {
    const int k = __builtin_ctz(pass);
    GrayReference& entry = table[bin[k]];
    if (entry.distance > distance[k]) {
      const uint32_t bgr = static_cast<uint32_t>(pixel[k]);
      entry = GrayReference{distance[k], static_cast<int32_t>(bgr >> 16 & 0xFF), static_cast<int32_t>(bgr >> 8 & 0xFF),
                            static_cast<int32_t>(bgr & 0xFF)};
    }
  }
}

WIDE_TARGET int Wide(GrayReference table[256], const uint8_t* row, int samples, std::size_t bytes) {
  // Sample k of a block starts at byte 12 k, the low byte of dword 3 k of the block's
  // 48 dwords: dwords 0..31 hold samples 0..10, dwords 16..47 samples 11..15.
  alignas(64) int32_t first[16], second[16];
  for (int k = 0; k < 16; ++k) {
    first[k] = k <= 10 ? 3 * k : 0;
    second[k] = k <= 10 ? 0 : 3 * k - 16;
  }
  const __m512i fromAB = _mm512_load_si512(first), fromBC = _mm512_load_si512(second);
  const __mmask16 late = 0xF800;
  const __m512i byte = _mm512_set1_epi32(0xFF), bgr = _mm512_set1_epi32(0xFFFFFF);
  const __m512i hundred = _mm512_set1_epi32(100), seven = _mm512_set1_epi32(7);
  // The pixels that pass the prefilter, in scan order, judged 16 at a time.
  __m512i queue = _mm512_setzero_si512();
  int queued = 0;
  int done = 0;
  for (; done + 16 <= samples && 12 * static_cast<std::size_t>(done) + 192 <= bytes; done += 16) {
    const uint8_t* p = row + 12 * static_cast<std::size_t>(done);
    const __m512i a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + 64), c = _mm512_loadu_si512(p + 128);
    const __m512i v = _mm512_and_si512(bgr, _mm512_mask_blend_epi32(late, _mm512_permutex2var_epi32(a, fromAB, b),
                                                                  _mm512_permutex2var_epi32(b, fromBC, c)));
    const __m512i vb = _mm512_and_si512(v, byte);
    const __m512i vg = _mm512_and_si512(_mm512_srli_epi32(v, 8), byte);
    const __m512i vr = _mm512_srli_epi32(v, 16);
    const __m512i s = _mm512_add_epi32(_mm512_add_epi32(vr, vg), vb);
    const __m512i spread = _mm512_sub_epi32(_mm512_max_epi32(_mm512_max_epi32(vr, vg), vb),
                                            _mm512_min_epi32(_mm512_min_epi32(vr, vg), vb));
    // The plain loop's prefilter: 100 (max - min) > 7 s is left out.
    const __mmask16 kept = _mm512_cmple_epi32_mask(_mm512_mullo_epi32(spread, hundred), _mm512_mullo_epi32(s, seven));
    if (kept == 0) continue;
    const int n = __builtin_popcount(kept);
    // The kept pixels after the queued ones: lanes queued .. queued + n - 1 (up to 31).
    const __m512i packed = _mm512_maskz_compress_epi32(kept, v);
    const __m512i lane = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i joined = _mm512_mask_permutexvar_epi32(queue, static_cast<__mmask16>(0xFFFFu << queued),
                                                         _mm512_sub_epi32(lane, _mm512_set1_epi32(queued)), packed);
    if (queued + n < 16) {
      queue = joined;
      queued += n;
      continue;
    }
    Judge(table, joined, 0xFFFF);
    // What did not fit: packed[16 - queued ..].
    queue = _mm512_permutexvar_epi32(_mm512_add_epi32(lane, _mm512_set1_epi32(16 - queued)), packed);
    queued = queued + n - 16;
  }
  if (queued > 0) Judge(table, queue, static_cast<__mmask16>((1u << queued) - 1));
  return done;
}

using WideFunction = int (*)(GrayReference*, const uint8_t*, int, std::size_t);

int None(GrayReference*, const uint8_t*, int, std::size_t) { return 0; }

WideFunction Choose() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? Wide : None;
}

}  // namespace

int GrayRowWide(GrayReference table[256], const uint8_t* row, int samples, std::size_t bytes) {
  static const WideFunction wide = Choose();
  return wide(table, row, samples, bytes);
}
#else
int GrayRowWide(GrayReference*, const uint8_t*, int, std::size_t) { return 0; }
#endif

}  // namespace engine
