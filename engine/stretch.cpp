// Channel histograms and the two histogram stretches, AutoContrast (all channels through
// one table) and AutoLevels (each channel through its own).
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/engine_alloc.h"
#include "engine/parallel.h"
#include "engine/stretch_table.h"

namespace engine {

bool CEngine::CountChannels(const imagekit::CImage& image, Failures* failures) {
  if (!image.IsValid()) return false;
  // The row buffer the count has always taken: short of memory, it fails here as before,
  // though the rows are now counted where they lie.
  Buffer row = AllocateRow(image, "Malloc img Fail", failures);
  if (!row) return false;
  std::memset(&histograms_, 0, sizeof histograms_);
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  // Each band counts into histograms of its own, added up at the end: integer counts, the
  // same for any band count.
  const int bands = BandCount(image, 1);
  ChannelHistograms partial[kMaxThreads] = {};
  RunBands(bands, [&](int band) {
    ChannelHistograms& counts = band == 0 ? histograms_ : partial[band];
    const int last = BandStart(height, bands, band + 1);
    for (int y = BandStart(height, bands, band); y < last; ++y) CountRow(image.Row(y), width, counts);
  });
  for (int band = 1; band < bands; ++band) {
    for (int v = 0; v < 256; ++v) {
      histograms_.blue[v] += partial[band].blue[v];
      histograms_.green[v] += partial[band].green[v];
      histograms_.red[v] += partial[band].red[v];
    }
  }
  return true;
}

float CEngine::ComputeChannelHistograms(const imagekit::CImage& image, Failures* failures) {
  if (!CountChannels(image, failures)) return 0.0f;
  float sum = 0.0f;
  for (int i = 50; i <= 224; ++i) sum += histograms_.blue[i] + histograms_.green[i] + histograms_.red[i];
  return static_cast<float>(sum / (image.GetWidth() * image.GetHeight() * 3.0));
}

void CEngine::BuildStretchTables(const imagekit::CImage& image, float strength, float clipPercent,
                                 bool perChannel) {
  const int32_t* channels[3] = {histograms_.blue, histograms_.green, histograms_.red};
  if (!perChannel) {
    const float clip = clipPercent / 100 * image.GetWidth() * image.GetHeight() * 3;
    BuildStretchTable(channels, 3, clip, 40, 210, strength, stretch_[0]);
    std::memcpy(stretch_[1], stretch_[0], 256);
    std::memcpy(stretch_[2], stretch_[0], 256);
  } else {
    const float clip = clipPercent / 100 * image.GetWidth() * image.GetHeight();
    for (int c = 0; c < 3; ++c) BuildStretchTable(&channels[c], 1, clip, 120, 180, strength, stretch_[c]);
  }
}

bool CEngine::AutoContrast(imagekit::CImage& image, float strength, float clipPercent, Failures* failures) {
  if (!image.IsValid()) return false;
  BuildStretchTables(image, strength, clipPercent, false);
  return MapImage(image, stretch_, failures);
}

bool CEngine::AutoLevels(imagekit::CImage& image, float strength, float clipPercent, Failures* failures) {
  if (!image.IsValid()) return false;
  BuildStretchTables(image, strength, clipPercent, true);
  return MapImage(image, stretch_, failures);
}

void CountRow(const uint8_t* row, int width, ChannelHistograms& h) {
  // Neighbouring pixels often share a value, and an increment of a bin waits for the one
  // before it. Every other pixel is counted in a second set, added in at the row's end.
  int32_t odd[3][256];
  std::memset(odd, 0, sizeof odd);
  int x = 0;
  for (; x + 1 < width; x += 2, row += 6) {
    ++h.blue[row[0]];
    ++h.green[row[1]];
    ++h.red[row[2]];
    ++odd[0][row[3]];
    ++odd[1][row[4]];
    ++odd[2][row[5]];
  }
  if (x < width) {
    ++h.blue[row[0]];
    ++h.green[row[1]];
    ++h.red[row[2]];
  }
  for (int v = 0; v < 256; ++v) {
    h.blue[v] += odd[0][v];
    h.green[v] += odd[1][v];
    h.red[v] += odd[2][v];
  }
}

void BuildStretchTable(const int32_t* const* hists, int count, float clip, int lowCap, int highFloor,
                       float strength, uint8_t out[256]) {
  // The counts of one bin over the histograms taken together, as an integer.
  auto bin = [&](int i) {
    int32_t n = 0;
    for (int h = 0; h < count; ++h) n += hists[h][i];
    return n;
  };
  int low = 0;
  float sum = 0.0f;
  for (int i = 0; i < 256; ++i) {
    sum += bin(i);
    if (sum > clip) {
      low = i;
      break;
    }
  }
  low = std::min(low, lowCap);
  int high = 255;
  sum = 0.0f;
  for (int i = 255; i >= 1; --i) {
    sum += bin(i);
    if (sum > clip) {
      high = i;
      break;
    }
  }
  high = std::max(high, highFloor);

  const int n = high - low;
  const int q = n / 4;
  const int b1 = low + q, b2 = b1 + q, b3 = b2 + q;
  float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
  sum = 0.0f;
  for (int i = low; i < high; ++i) {
    if (i == b1) p1 = sum;
    if (i == b2) p2 = sum;
    if (i == b3) p3 = sum;
    sum += bin(i);
  }
  const float t = sum;
  float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
  if (t != 0.0f) {
    y1 = static_cast<float>(static_cast<float>(p1 / t) * 255);
    y2 = static_cast<float>(static_cast<float>(p2 / t) * 255);
    y3 = static_cast<float>(static_cast<float>(p3 / t) * 255);
  }

  auto toByte = [](float v) -> int {
    if (!(v >= 0.0f)) v = 0.0f;  // also a strength that is not a number
    if (v > 255.0f) v = 255.0f;
    return static_cast<int>(v);
  };
  int entry[256];
  for (int i = 0; i < low; ++i) entry[i] = 0;
  for (int k = 0; k < q; ++k) {
    entry[low + k] = toByte(k * y1 / q);
    entry[b1 + k] = toByte(y1 + (y2 - y1) / q * k);
    entry[b2 + k] = toByte(y2 + (y3 - y2) / q * k);
  }
  for (int k = 0; k < high - b3; ++k) entry[b3 + k] = toByte(y3 + (255 - y3) / q * k);
  for (int i = high; i < 256; ++i) entry[i] = 255;

  const double step = 255.0 / n;
  for (int i = 0; i < 256; ++i) {
    const float line = static_cast<float>((i - low) * step);
    const float v = entry[i] - strength * (entry[i] - line);
    out[i] = static_cast<uint8_t>(toByte(v));
  }
}

bool MapImage(imagekit::CImage& image, const uint8_t tables[3][256], Failures* failures) {
  Buffer row = AllocateRow(image, "Malloc img Fail", failures);
  if (!row) return false;
  const int width = image.GetWidth();
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* dst = image.Row(y);
    std::memcpy(row.data(), dst, image.Stride());
    const uint8_t* src = row.data();
    for (int x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = tables[0][src[0]];
      dst[1] = tables[1][src[1]];
      dst[2] = tables[2][src[2]];
    }
  }
  return true;
}

}  // namespace engine
