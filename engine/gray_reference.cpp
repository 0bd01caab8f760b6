// The search for near-neutral reference pixels, the score that chooses between
// AutoContrast and AutoLevels, and the white-balance search over the midtone levels.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/engine_alloc.h"
#include "engine/gray_reference_pvt.h"

namespace engine {

CEngine::CEngine() = default;

void GrayRowPlain(GrayReference table[256], const uint8_t* row, int samples) {
  for (int i = 0; i < samples; ++i, row += 12) {
    const int b = row[0], g = row[1], r = row[2];
    const int s = r + g + b;
    // A pixel whose channels differ by 7 % of their sum has a share at least 0.035 from
    // a third, a distance above 0.0012: it cannot pass the test below, so the divisions
    // are left out (most pixels of a colourful photo).
    if (100 * (std::max({r, g, b}) - std::min({r, g, b})) > 7 * s) continue;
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
    const float d = static_cast<float>(acc);
    if (d < 0.001) {
      const int bin = static_cast<int>(static_cast<float>(s * 0.3333) + 0.5);
      GrayReference& entry = table[bin];
      if (entry.distance > d) entry = GrayReference{d, r, g, b};
    }
  }
}

void GrayRow(GrayReference table[256], const uint8_t* row, int samples, std::size_t bytes) {
  const int done = GrayRowWide(table, row, samples, bytes);
  GrayRowPlain(table, row + 12 * static_cast<std::size_t>(done), samples - done);
}

bool CEngine::FindGrayReferences(const imagekit::CImage& image, Failures* failures) {
  for (GrayReference& entry : gray_) entry = GrayReference{};
  if (!image.IsValid()) return false;
  // The rows are read in place; the row buffer is still taken so that the search fails
  // (and reports) on short memory as it always has, with the same allocations.
  const Buffer row = AllocateRow(image, "Malloc imgIn Fail", failures);
  if (!row) return false;
  const float width = static_cast<float>(image.GetWidth());
  const float height = static_cast<float>(image.GetHeight());
  // The sampled columns 0, 4, 8, ... of a row: as many as pass the float comparison.
  int samples = 0;
  for (int x = 0; static_cast<float>(x) < width; x += 4) ++samples;
  for (int y = 0; static_cast<float>(y) < height; y += 4) GrayRow(gray_, image.Row(y), samples, image.Stride());
  return true;
}

float CEngine::GrayReferenceScore() const {
  int count = 0;
  for (int i = 30; i <= 219; ++i)
    if (gray_[i].HoldsReference()) ++count;
  if (count == 0) return 0.0f;
  return static_cast<float>(count / 190.0);
}

ReferenceShares MeasureReferences(const GrayReference table[256]) {
  float sumR = 0.0f, sumG = 0.0f, sumB = 0.0f;
  int n = 0;
  for (int i = 81; i <= 199; ++i) {
    const GrayReference& e = table[i];
    if (!e.HoldsReference()) continue;
    const int s = e.red + e.green + e.blue;
    float rs = 0.3333f, gs = 0.3333f, bs = 0.3333f;
    if (s > 0) {
      rs = static_cast<float>(e.red) / static_cast<float>(s);
      gs = static_cast<float>(e.green) / static_cast<float>(s);
      bs = static_cast<float>(e.blue) / static_cast<float>(s);
    }
    sumR += rs;
    sumG += gs;
    sumB += bs;
    ++n;
  }
  if (n == 0) return {0.3333f, 0.3333f, 0.3333f, 0};
  return {sumR / n, sumG / n, sumB / n, n};
}

namespace {
float Distance(const ReferenceShares& m, float redRef, float greenRef, float blueRef) {
  return std::fabs(m.red - redRef) + std::fabs(m.green - greenRef) + std::fabs(m.blue - blueRef);
}
bool LevelsInRange(const int32_t levels[3]) {
  return std::all_of(levels, levels + 3, [](int32_t l) { return l >= 0 && l <= 20; });
}
}  // namespace

bool CEngine::SolveWhiteBalance(int32_t midtone[3], const int32_t highlight[3], const int32_t shadow[3],
                                float redRef, float greenRef, float blueRef) {
  if (!LevelsInRange(highlight) || !LevelsInRange(shadow)) return false;
  int saved[256][3];
  for (int i = 0; i < 256; ++i) {
    saved[i][0] = gray_[i].red;
    saved[i][1] = gray_[i].green;
    saved[i][2] = gray_[i].blue;
  }
  ReferenceShares measured = MeasureReferences(gray_);
  float best = Distance(measured, redRef, greenRef, blueRef);

  BalanceLevels levels;
  for (int c = 0; c < 3; ++c) {
    levels.highlight[c] = highlight[c];
    levels.shadow[c] = shadow[c];
    // Levels beyond -1..21 step back into 0..20 exactly as -1 and 21 do, without overflow.
    levels.midtone[c] = std::clamp<int32_t>(midtone[c], -1, 21);
  }
  for (int iteration = 0; iteration < 21; ++iteration) {
    const float means[3] = {measured.red, measured.green, measured.blue};
    const float refs[3] = {redRef, greenRef, blueRef};
    for (int c = 0; c < 3; ++c) {
      int32_t& l = levels.midtone[c];
      l += means[c] <= refs[c] ? 1 : -1;
      l = std::clamp<int32_t>(l, 0, 20);
    }
    for (int i = 81; i <= 199; ++i) {
      GrayReference& e = gray_[i];
      if (!e.HoldsReference()) continue;
      int r = e.red, g = e.green, b = e.blue;
      ApplyBalanceCurves(levels, r, g, b);
      e.red = r;
      e.green = g;
      e.blue = b;
    }
    measured = MeasureReferences(gray_);
    const float sum = Distance(measured, redRef, greenRef, blueRef);
    if (sum < best) {
      best = sum;
      for (int c = 0; c < 3; ++c) midtone[c] = levels.midtone[c];
    }
    for (int i = 0; i < 256; ++i) {
      gray_[i].red = saved[i][0];
      gray_[i].green = saved[i][1];
      gray_[i].blue = saved[i][2];
    }
  }
  return true;
}

}  // namespace engine
