/*
 * Builds the colour-correction lookup tables and runs them over BGR rows.
 * BuildColorCorrectionTables fills sat, a mix of each value toward its pixel's mean chosen by the
 * pixel's channel sum; out, brightness and contrast followed by the balance curves, per stored
 * byte; and composed, out applied after sat, so a pixel needs one lookup per channel.
 * StretchCorrectRowWide handles a leading run of a row and returns its length; the remaining
 * pixels go through the plain per-pixel loop.
 */
#include "engine/color_correction.h"

#include <cstring>
#include <memory>

#include "engine/engine_alloc.h"

namespace engine {
namespace {

uint8_t ClampTrunc(float v) {
  // NaN fails the comparison and becomes 0; 127.9 truncates to 127.
  if (!(v >= 0.0f)) return 0;
  if (v > 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int>(v));
}

}  // namespace

void BuildColorCorrectionTables(const BalanceLevels& levels, float f1, float f2, float f3,
                                ColorCorrectionTables& tables) {
  const float k1 = 1 - f1;
  tables.f1 = f1;
  tables.k1 = k1;
  const float k2 = (1 - f2) * 15;
  const float k3 = (1 - f3) * 50;
  for (int s = 0; s < 766; ++s) {
    const float mean = static_cast<float>(s * 0.3333);
    // With f1 = 1.2, sum 300 (mean 99.99) and v = 150: 180 - 19.998 = 160.002, stored as 160.
    for (int v = 0; v < 256; ++v) tables.sat[s][v] = ClampTrunc(v * f1 + mean * k1);
  }
  uint8_t balance[3][256];
  BuildBalanceMaps(levels, balance);
  // out is indexed by byte position in the pixel, while the balance maps are indexed by Channel.
  static constexpr int kStored[3] = {kBlue, kGreen, kRed};  // stored byte order
  for (int v = 0; v < 256; ++v) {
    // With f2 = 1 and f3 = 1.1, v = 100 gives 110 - 5 = 105; with both at 1 the value is
    // unchanged.
    const uint8_t bc = ClampTrunc((v * f2 + k2) * f3 + k3);
    for (int c = 0; c < 3; ++c) tables.out[c][v] = balance[kStored[c]][bc];
  }
  // s runs to 765, the largest sum of three bytes, giving 766 x 3 x 256 bytes of composed entries.
  for (int s = 0; s < 766; ++s) {
    for (int c = 0; c < 3; ++c) {
      for (int v = 0; v < 256; ++v) tables.composed[s][c][v] = tables.out[c][tables.sat[s][v]];
    }
  }
}

void CorrectRow(const ColorCorrectionTables& tables, const uint8_t* src, uint8_t* dst, int width) {
  static const struct Identity {
    uint8_t t[3][256];
    Identity() {
      for (auto& channel : t)
        for (int v = 0; v < 256; ++v) channel[v] = static_cast<uint8_t>(v);
    }
  } identity;
  // An identity stretch lets CorrectRow share the stretch-and-correct path.
  const uint8_t(*unchanged)[256] = identity.t;
  const int wide = StretchCorrectRowWide(unchanged, tables, src, dst, width);
  src += 3 * wide;
  dst += 3 * wide;
  for (int x = wide; x < width; ++x, src += 3, dst += 3) {
    const int b = src[0], g = src[1], r = src[2];
    const uint8_t(*row)[256] = tables.composed[b + g + r];
    dst[0] = row[0][b];
    dst[1] = row[1][g];
    dst[2] = row[2][r];
  }
}

void StretchCorrectRow(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                       uint8_t* dst, int width) {
  const int wide = StretchCorrectRowWide(stretch, tables, src, dst, width);
  StretchCorrectRowPlain(stretch, tables, src + 3 * wide, dst + 3 * wide, width - wide);
}

void StretchCorrectRowPlain(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                            uint8_t* dst, int width) {
  const uint8_t* tb = stretch[0];
  const uint8_t* tg = stretch[1];
  const uint8_t* tr = stretch[2];
  for (int x = 0; x < width; ++x, src += 3, dst += 3) {
    const int b = tb[src[0]], g = tg[src[1]], r = tr[src[2]];
    const uint8_t(*row)[256] = tables.composed[b + g + r];
    dst[0] = row[0][b];
    dst[1] = row[1][g];
    dst[2] = row[2][r];
  }
}

bool ApplyColorCorrection(imagekit::CImage& image, const BalanceLevels& levels, float f1, float f2,
                          float f3, int width, int height, Failures* failures) {
  // A width smaller than the image leaves the columns beyond it untouched; rows from height onward
  // are never visited.
  if (!image.IsValid() || !BalanceLevelsValid(levels)) return false;
  if (width < 0 || height < 0 || width > image.GetWidth() || height > image.GetHeight()) return false;
  Buffer row = AllocateRow(image, "Malloc imgIn Fail", failures);
  if (!row) return false;
  auto tables = AllocateObject<ColorCorrectionTables>("Malloc imgIn Fail", failures);
  if (!tables) return false;
  BuildColorCorrectionTables(levels, f1, f2, f3, *tables);
  for (int y = 0; static_cast<float>(y) < static_cast<float>(height); ++y) {
    // The row is read from the copy, so writing corrected bytes into the image never alters bytes
    // still to be read.
    std::memcpy(row.data(), image.Row(y), image.Stride());
    CorrectRow(*tables, row.data(), image.Row(y), width);
  }
  return true;
}

}  // namespace engine
