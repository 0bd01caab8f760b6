// StretchCorrectRow in blocks of 64 pixels with AVX-512 byte permutes (VBMI): the pixels
// are split into blue, green and red planes, the 256-entry tables are looked up 64 bytes
// at a time, and the saturation is computed rather than looked up - the same IEEE
// operations the table was built with (a double product rounded to float, two float
// products and their sum, clamped and truncated), so the bytes are those of the tables.
#include <cstdint>
#include <cstring>

#include "engine/color_correction.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ENGINE_HAVE_WIDE_CORRECT 1
// GCC 12 takes the intrinsics' deliberately undefined pass-through operands for
// uninitialised variables.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace engine {

#ifdef ENGINE_HAVE_WIDE_CORRECT
namespace {

#define WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

struct Table256 {
  __m512i part[4];
};

WIDE_TARGET inline Table256 LoadTable(const uint8_t* table) {
  Table256 t;
  for (int i = 0; i < 4; ++i) t.part[i] = _mm512_loadu_si512(table + 64 * i);
  return t;
}

// table[x] for 64 bytes x.
WIDE_TARGET inline __m512i LookUp(const Table256& t, __m512i x) {
  const __m512i low = _mm512_permutex2var_epi8(t.part[0], x, t.part[1]);    // x & 127 over bytes 0..127
  const __m512i high = _mm512_permutex2var_epi8(t.part[2], x, t.part[3]);   // over 128..255
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// Byte indices that split a 192-byte block of pixels into planes and join them again.
struct Shuffles {
  __m512i planeFromAB[3], planeFromC[3];
  __mmask64 fromC[3];
  __m512i outFrom01[3], outFrom2[3];
  __mmask64 from2[3];
};

Shuffles MakeShuffles() {
  Shuffles s{};
  for (int c = 0; c < 3; ++c) {
    alignas(64) uint8_t ab[64], cc[64];
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
      const int at = 3 * i + c;
      ab[i] = static_cast<uint8_t>(at < 128 ? at : 0);
      cc[i] = static_cast<uint8_t>(at >= 128 ? at - 128 : 0);
      if (at >= 128) mask |= uint64_t{1} << i;
    }
    std::memcpy(&s.planeFromAB[c], ab, 64);
    std::memcpy(&s.planeFromC[c], cc, 64);
    s.fromC[c] = mask;
  }
  for (int o = 0; o < 3; ++o) {
    alignas(64) uint8_t p01[64], p2[64];
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) {
      const int j = 64 * o + k;
      const int plane = j % 3, lane = j / 3;
      p01[k] = static_cast<uint8_t>(plane == 1 ? 64 + lane : lane);
      p2[k] = static_cast<uint8_t>(lane);
      if (plane == 2) mask |= uint64_t{1} << k;
    }
    std::memcpy(&s.outFrom01[o], p01, 64);
    std::memcpy(&s.outFrom2[o], p2, 64);
    s.from2[o] = mask;
  }
  return s;
}

// The saturated and corrected bytes of 16 pixels' channel values v (as int32), m being
// each pixel's mean x k1.
WIDE_TARGET inline __m128i Saturate16(__m512i v, __m512 f1, __m512 m, const __m512 zero, const __m512 top) {
  __m512 x = _mm512_add_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(v), f1), m);
  x = _mm512_max_ps(x, zero);  // x >= 0 ? x : 0, and 0 for a NaN
  x = _mm512_min_ps(x, top);   // x < 255 ? x : 255
  return _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(x));
}

struct Constants {
  __m512 f1, k1;
  __m512d third;
  __m512 zero, top;
};

// Pixels 16 Q .. 16 Q + 15 of the block: their saturated bytes into lanes 16 Q .. of
// result. (The lane index must be a constant of the instruction.)
template <int Q>
WIDE_TARGET inline void Quarter(const __m512i (&plane)[3], __m512i (&result)[3], const Constants& k) {
  __m512i v[3];
  for (int p = 0; p < 3; ++p) v[p] = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(plane[p], Q));
  const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(v[0], v[1]), v[2]);
  // mean = float(sum x 0.3333), the product taken in double.
  const __m256 lowMean = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(sum)), k.third));
  const __m256 highMean = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(sum, 1)), k.third));
  const __m512 mean = _mm512_castpd_ps(
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lowMean)), _mm256_castps_pd(highMean), 1));
  const __m512 m = _mm512_mul_ps(mean, k.k1);
  for (int p = 0; p < 3; ++p) result[p] = _mm512_inserti32x4(result[p], Saturate16(v[p], k.f1, m, k.zero, k.top), Q);
}

WIDE_TARGET int Wide(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                     uint8_t* dst, int width) {
  static const Shuffles shuffles = MakeShuffles();
  const Shuffles& sh = shuffles;
  Table256 stretchTable[3], outTable[3];
  for (int c = 0; c < 3; ++c) {
    stretchTable[c] = LoadTable(stretch[c]);
    outTable[c] = LoadTable(tables.out[c]);
  }
  const __m512 f1 = _mm512_set1_ps(tables.f1), k1 = _mm512_set1_ps(tables.k1);
  const __m512d third = _mm512_set1_pd(0.3333);
  const __m512 zero = _mm512_setzero_ps(), top = _mm512_set1_ps(255.0f);
  const int blocks = width / 64;
  for (int block = 0; block < blocks; ++block, src += 192, dst += 192) {
    const __m512i a = _mm512_loadu_si512(src), b = _mm512_loadu_si512(src + 64), c = _mm512_loadu_si512(src + 128);
    __m512i plane[3];
    for (int p = 0; p < 3; ++p) {
      const __m512i ab = _mm512_permutex2var_epi8(a, sh.planeFromAB[p], b);
      plane[p] = LookUp(stretchTable[p], _mm512_mask_permutexvar_epi8(ab, sh.fromC[p], sh.planeFromC[p], c));
    }
    __m512i result[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
    const Constants k{f1, k1, third, zero, top};
    Quarter<0>(plane, result, k);
    Quarter<1>(plane, result, k);
    Quarter<2>(plane, result, k);
    Quarter<3>(plane, result, k);
    for (int p = 0; p < 3; ++p) result[p] = LookUp(outTable[p], result[p]);
    for (int o = 0; o < 3; ++o) {
      const __m512i joined = _mm512_permutex2var_epi8(result[0], sh.outFrom01[o], result[1]);
      _mm512_storeu_si512(dst + 64 * o, _mm512_mask_permutexvar_epi8(joined, sh.from2[o], sh.outFrom2[o], result[2]));
    }
  }
  return blocks * 64;
}

using WideFunction = int (*)(const uint8_t (*)[256], const ColorCorrectionTables&, const uint8_t*, uint8_t*, int);

int None(const uint8_t (*)[256], const ColorCorrectionTables&, const uint8_t*, uint8_t*, int) { return 0; }

WideFunction Choose() {
  __builtin_cpu_init();
  const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512vbmi");
  return wide ? Wide : None;
}

}  // namespace

int StretchCorrectRowWide(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                          uint8_t* dst, int width) {
  static const WideFunction wide = Choose();
  return wide(stretch, tables, src, dst, width);
}
#else
int StretchCorrectRowWide(const uint8_t (*)[256], const ColorCorrectionTables&, const uint8_t*, uint8_t*, int) {
  return 0;
}
#endif

}  // namespace engine
