// A slow, literal second implementation of the per-pixel stages, written straight from
// the rules (no look-up folding, no fused passes, the two-image sharpen, separate sums),
// so the tests can hold the fast engine to it pixel for pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine/sharpen.h"
#include "engine/tone_curves.h"
#include "platform/imagekit/image.h"

namespace reference {

using imagekit::CImage;

inline int ClampTrunc(float v) {
  if (v < 0.0f) v = 0.0f;
  if (v > 255.0f) v = 255.0f;
  return static_cast<int>(v);
}

// The gray-reference distance of one pixel: its shares of the sum (a third each for
// black) against 0.3333, squared and summed in double, then rounded to float.
inline float GrayDistance(int b, int g, int r) {
  // Example (b, g, r) = (103, 100, 100): s = 303, shares 0.3399, 0.3300 and 0.3300, distance about
  // 0.0066² + 2 × 0.0033², roughly 0.00007. The sums are taken in the order green, red, blue, and
  // that order affects the rounding of the double.
  const int s = r + g + b;
  float rs = 0.3333f, gs = 0.3333f, bs = 0.3333f;
  if (s != 0) {
    rs = static_cast<float>(r) / static_cast<float>(s);
    gs = static_cast<float>(g) / static_cast<float>(s);
    bs = static_cast<float>(b) / static_cast<float>(s);
  }
  double acc = 0.0;
  acc += (gs - 0.3333) * (gs - 0.3333);
  acc += (rs - 0.3333) * (rs - 0.3333);
  acc += (bs - 0.3333) * (bs - 0.3333);
  return static_cast<float>(acc);
}

// The balance curves, step by step as the tables of the rules list them.
inline void BalanceCurves(const engine::BalanceLevels& L, int& r, int& g, int& b) {
  // Level index 0 is red, 1 green and 2 blue here, unlike the b, g, r byte order of the image. A
  // highlight level of 10 or more applies t3Plus to its own channel only, and below 10 to the
  // other two. Shadow levels do the reverse with t3Minus. Every lookup feeds the next, so the
  // order (all highlights, then all shadows, then midtones 0, 1, 2) must be kept to match.
  const engine::ToneCurveTables& t = engine::ToneCurves();
  int* ch[3] = {&r, &g, &b};
  for (int c = 0; c < 3; ++c) {
    const int h = L.highlight[c];
    for (int o = 0; o < 3; ++o) {
      if ((h >= 10 && o == c) || (h < 10 && o != c)) *ch[o] = t.t3Plus[h][*ch[o]];
    }
  }
  for (int c = 0; c < 3; ++c) {
    const int s = L.shadow[c];
    for (int o = 0; o < 3; ++o) {
      if ((s >= 10 && o != c) || (s < 10 && o == c)) *ch[o] = t.t3Minus[s][*ch[o]];
    }
  }
  // Each midtone level picks one of two fixed table sets for the three channels, split at 10.
  const int m0 = L.midtone[0], m1 = L.midtone[1], m2 = L.midtone[2];
  if (m0 >= 10) { b = t.t1Minus[m0][b]; g = t.t2Minus[m0][g]; r = t.t1Plus[m0][r]; }
  else          { b = t.t2Plus[m0][b];  g = t.t2Plus[m0][g];  r = t.t1Minus[m0][r]; }
  if (m1 >= 10) { b = t.t1Minus[m1][b]; g = t.t2Plus[m1][g];  r = t.t1Minus[m1][r]; }
  else          { b = t.t2Plus[m1][b];  g = t.t1Minus[m1][g]; r = t.t2Plus[m1][r]; }
  if (m2 >= 10) { b = t.t2Plus[m2][b];  g = t.t1Minus[m2][g]; r = t.t1Minus[m2][r]; }
  else          { b = t.t1Minus[m2][b]; g = t.t2Plus[m2][g];  r = t.t2Plus[m2][r]; }
}

// f1 pulls each channel toward the pixel mean (c × f1 + mean × (1 - f1)). f2 and f3 then scale
// around the constants 15 and 50. All three factors equal to 1 leave the bytes unchanged. Each
// step clamps and truncates before the next. Example: f1 = 0.5 on (b, g, r) = (0, 0, 90) gives
// mean 29.997, blue 14.9985 → 14 and red 59.9985 → 59.
inline void ColorCorrection(CImage& img, const engine::BalanceLevels& L, float f1, float f2, float f3) {
  const float k1 = static_cast<float>(1 - f1);
  const float k2 = static_cast<float>((1 - f2) * 15);
  const float k3 = static_cast<float>((1 - f3) * 50);
  for (int y = 0; y < img.GetHeight(); ++y) {
    uint8_t* p = img.Row(y);
    for (int x = 0; x < img.GetWidth(); ++x, p += 3) {
      // v keeps the byte order b, g, r; the curves take r, g, b, hence the swap on both sides.
      int v[3] = {p[0], p[1], p[2]};  // b, g, r
      const float mean = static_cast<float>((v[2] + v[1] + v[0]) * 0.3333);
      for (int& c : v) c = ClampTrunc(c * f1 + mean * k1);
      for (int& c : v) c = ClampTrunc((c * f2 + k2) * f3 + k3);
      int r = v[2], g = v[1], b = v[0];
      BalanceCurves(L, r, g, b);
      p[0] = static_cast<uint8_t>(b);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(r);
    }
  }
}

// The first index is the byte position within a pixel, starting at zero in every bin.
struct Histograms {
  int32_t h[3][256] = {};  // blue, green, red
};

// Counts every byte, so the three histograms together hold 3 × width × height.
inline Histograms Count(const CImage& img) {
  Histograms out;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) ++out.h[c][img.Row(y)[3 * x + c]];
  return out;
}

// One stretch table; channels lists the histograms summed bin by bin.
inline std::vector<int> StretchTable(const Histograms& H, std::vector<int> channels, float clip, int lowCap,
                                     int highFloor, float w) {
  auto bin = [&](int i) {
    int n = 0;
    for (int c : channels) n += H.h[c][i];
    return n;
  };
  // low is the first bin where the running count exceeds clip; it stays 0 if none does, and is
  // then capped at lowCap.
  int low = 0;
  float sum = 0;
  for (int i = 0; i <= 255; ++i) {
    sum += bin(i);
    if (sum > clip) { low = i; break; }
  }
  low = std::min(low, lowCap);
  // high scans down from 255 to 1 the same way, stays 255 if no bin passes, and is then raised to
  // highFloor.
  int high = 255;
  sum = 0;
  for (int i = 255; i >= 1; --i) {
    sum += bin(i);
    if (sum > clip) { high = i; break; }
  }
  high = std::max(high, highFloor);
  // The caps keep n positive: at least 170 for contrast (40, 210) and 60 for levels (120, 180), so
  // q and the divisions by n never hit zero. Example: low 40, high 210 gives n 170, q 42, breaks
  // 82, 124 and 166.
  const int n = high - low, q = n / 4, b1 = low + q, b2 = b1 + q, b3 = b2 + q;
  auto rangeSum = [&](int from, int to) {
    float s = 0;
    for (int i = from; i < to; ++i) s += bin(i);
    return s;
  };
  // Ranges are half-open, so bin high is not in T. Since P1 ≤ P2 ≤ P3 ≤ T, the values y1 to y3 are
  // non-decreasing within 0 to 255, and all stay 0 when T is 0.
  const float T = rangeSum(low, high), P1 = rangeSum(low, b1), P2 = rangeSum(low, b2), P3 = rangeSum(low, b3);
  float y1 = 0, y2 = 0, y3 = 0;
  if (T != 0) {
    // The quotient is rounded to float before the multiply by 255; that order has to match for
    // equal bytes.
    y1 = static_cast<float>(static_cast<float>(P1 / T) * 255);
    y2 = static_cast<float>(static_cast<float>(P2 / T) * 255);
    y3 = static_cast<float>(static_cast<float>(P3 / T) * 255);
  }
  std::vector<int> e(256, 0);
  // Builds a piecewise-linear curve through (low, 0), (b1, y1), (b2, y2) and (b3, y3). Entries
  // below low stay 0.
  for (int k = 0; k < q; ++k) {
    e[low + k] = ClampTrunc(k * y1 / q);
    e[b1 + k] = ClampTrunc(y1 + (y2 - y1) / q * k);
    e[b2 + k] = ClampTrunc(y2 + (y3 - y2) / q * k);
  }
  // The last segment spans high - b3 entries, up to q + 3, but still divides by q, so its final
  // values can pass 255 and are clamped.
  for (int k = 0; k < high - b3; ++k) e[b3 + k] = ClampTrunc(y3 + (255 - y3) / q * k);
  for (int i = high; i < 256; ++i) e[i] = 255;
  // Blends toward the plain linear stretch L = (i - low) × 255 / n: w = 0 keeps the equalised
  // curve and w = 1 gives the linear one. L below low is negative and above high passes 255, so
  // both are clamped.
  for (int i = 0; i < 256; ++i) {
    const float L = static_cast<float>((i - low) * (255.0 / n));
    const float v = e[i] - w * (e[i] - L);
    e[i] = ClampTrunc(v);
  }
  return e;
}

inline void AutoContrast(CImage& img, float w, float p) {
  const Histograms H = Count(img);
  // The clip is p percent of all bytes. Example: 10 × 10 at 1.5 gives 4.5, so low is the first bin
  // where the running count passes 4.5.
  const float clip = static_cast<float>(p / 100 * img.GetWidth() * img.GetHeight() * 3);
  // One table built from all three channels summed, applied to every byte.
  const std::vector<int> t = StretchTable(H, {0, 1, 2}, clip, 40, 210, w);
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int i = 0; i < img.GetWidth() * 3; ++i) img.Row(y)[i] = static_cast<uint8_t>(t[img.Row(y)[i]]);
}

inline void AutoLevels(CImage& img, float w, float p) {
  const Histograms H = Count(img);
  // Per-channel clip on width × height only, with caps 120 and 180. Below, i % 3 picks the table
  // by byte position.
  const float clip = static_cast<float>(p / 100 * img.GetWidth() * img.GetHeight());
  std::vector<int> t[3];
  for (int c = 0; c < 3; ++c) t[c] = StretchTable(H, {c}, clip, 120, 180, w);
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int i = 0; i < img.GetWidth() * 3; ++i) img.Row(y)[i] = static_cast<uint8_t>(t[i % 3][img.Row(y)[i]]);
}

// The mask filter exactly as described: output rows and columns in their ranges, from the
// original values, sum of weight x byte, integer division.
inline void MaskFilter(CImage& img, const int* m, int n, int d) {
  // Reads from an unfiltered copy, so each output sees original neighbours. Rows half to H - half
  // - 1 and columns half to W - half - 3 are written, two columns less on the right than on the
  // left. Example: W 100 and n 3 give columns 1 to 96.
  const CImage src = img;
  const int half = n / 2, W = img.GetWidth(), H = img.GetHeight();
  for (int y = half; y + half < H; ++y)
    for (int x = half; x < W - half - 2; ++x)
      for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) s += m[j * n + i] * src.Row(y - half + j)[3 * (x - half + i) + c];
        img.Row(y)[3 * x + c] = static_cast<uint8_t>(s / d);
      }
}

// With no mask for the radius the blurred copy stays equal to the image, and the float mix alone
// decides the bytes. An amount above 1 pushes away from the blur, and below 1 moves toward it.
inline void SharpenSoften(CImage& img, float amount, int radius) {
  CImage blurred = img;
  int n = 0, d = 0;
  if (const int* m = engine::MaskForRadius(radius, &n, &d)) MaskFilter(blurred, m, n, d);
  const float k = static_cast<float>(1 - amount);
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int i = 0; i < img.GetWidth() * 3; ++i)
      img.Row(y)[i] = static_cast<uint8_t>(ClampTrunc(img.Row(y)[i] * amount + blurred.Row(y)[i] * k));
}

// ApplyAutoImage stage by stage.
inline void ApplyAutoImage(CImage& img, const engine::AutoImageSettings& s, const engine::AutoImagePlan& plan) {
  // Stages run in this order, each on the previous one's output. Plan values are tenths: sharpen
  // 14 is amount 1.4, and 10 skips the stage. Contrast and levels can both run, with levels
  // stretching the already stretched image.
  if (plan.runSharpenSoften && plan.sharpen != 10)
    SharpenSoften(img, static_cast<float>(plan.sharpen / 10.0), plan.radius);
  if (plan.runAutoContrast) AutoContrast(img, s.Contrast, 1.5f);
  if (plan.runAutoLevels) AutoLevels(img, s.Contrast, 0.5f);
  // Saturation, brightness and contrast become f1, f2 and f3. A value of 10 makes each factor 1.
  if (plan.runColorCorrection)
    ColorCorrection(img, plan.balance, static_cast<float>(plan.saturation / 10.0),
                    static_cast<float>(plan.brightness / 10.0), static_cast<float>(plan.contrast / 10.0));
}

}  // namespace reference
