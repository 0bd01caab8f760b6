// The sharpen/soften mix of one row. The plain loop is the reference; on processors
// with AVX2 (AVX-512) the same IEEE operations run 16 (64) bytes at a time: two products and a
// sum per byte (no contraction), then max with 0 and min with 255, whose x86 forms
// return the second operand for a NaN exactly as the plain comparisons do, and a
// truncating conversion of a value already inside 0 .. 255.
#include <cstdint>

#include "engine/mask_kernel_pvt.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ENGINE_HAVE_AVX2_MIX 1
// GCC 12 takes the intrinsics' deliberately undefined pass-through operands for
// uninitialised variables.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace engine {

void MixRowPlain(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k) {
  for (int t = 0; t < bytes; ++t) {
    float v = static_cast<float>(orig[t]) * amount + static_cast<float>(blur[t]) * k;
    v = v > 0.0f ? v : 0.0f;  // a NaN amount gives 0, never an undefined conversion
    v = v < 255.0f ? v : 255.0f;
    out[t] = static_cast<uint8_t>(static_cast<int>(v));
  }
}

#ifdef ENGINE_HAVE_AVX2_MIX
namespace {

__attribute__((target("avx2"))) inline __m256i MixEight(__m128i orig8, __m128i blur8, __m256 amount, __m256 k,
                                                        __m256 zero, __m256 top) {
  const __m256 o = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(orig8));
  const __m256 b = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(blur8));
  __m256 v = _mm256_add_ps(_mm256_mul_ps(o, amount), _mm256_mul_ps(b, k));
  v = _mm256_max_ps(v, zero);  // v > 0 ? v : 0
  v = _mm256_min_ps(v, top);   // v < 255 ? v : 255
  return _mm256_cvttps_epi32(v);
}

__attribute__((target("avx2"))) void MixRowAvx2(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes,
                                                float amount, float k) {
  const __m256 va = _mm256_set1_ps(amount), vk = _mm256_set1_ps(k);
  const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f);
  int t = 0;
  for (; t + 16 <= bytes; t += 16) {
    // Both rows are read before out is written: out may be orig.
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(orig + t));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blur + t));
    const __m256i lo = MixEight(o, b, va, vk, zero, top);
    const __m256i hi = MixEight(_mm_srli_si128(o, 8), _mm_srli_si128(b, 8), va, vk, zero, top);
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
    const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t), packed);
  }
  if (t < bytes) MixRowPlain(orig + t, blur + t, out + t, bytes - t, amount, k);
}

// The same in 512-bit registers, 64 bytes at a time.
__attribute__((target("avx512f,avx512bw"))) void MixRowAvx512(const uint8_t* orig, const uint8_t* blur, uint8_t* out,
                                                             int bytes, float amount, float k) {
  const __m512 va = _mm512_set1_ps(amount), vk = _mm512_set1_ps(k);
  const __m512 zero = _mm512_setzero_ps(), top = _mm512_set1_ps(255.0f);
  int t = 0;
  for (; t + 64 <= bytes; t += 64) {
    __m128i part[4];
    for (int q = 0; q < 4; ++q) {
      const __m512 o = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(orig + t + 16 * q))));
      const __m512 b = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blur + t + 16 * q))));
      __m512 v = _mm512_add_ps(_mm512_mul_ps(o, va), _mm512_mul_ps(b, vk));
      v = _mm512_min_ps(_mm512_max_ps(v, zero), top);
      part[q] = _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(v));
    }
    // Every byte of both rows is read before out is written: out may be orig.
    for (int q = 0; q < 4; ++q) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t + 16 * q), part[q]);
  }
  if (t < bytes) MixRowAvx2(orig + t, blur + t, out + t, bytes - t, amount, k);
}

using MixFunction = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int, float, float);

MixFunction ChooseMix() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return MixRowAvx512;
  return __builtin_cpu_supports("avx2") ? MixRowAvx2 : MixRowPlain;
}

}  // namespace

void MixRow(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k) {
  static const MixFunction mix = ChooseMix();
  mix(orig, blur, out, bytes, amount, k);
}
#else
void MixRow(const uint8_t* orig, const uint8_t* blur, uint8_t* out, int bytes, float amount, float k) {
  MixRowPlain(orig, blur, out, bytes, amount, k);
}
#endif

}  // namespace engine
