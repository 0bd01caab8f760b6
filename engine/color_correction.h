// The colour correction: saturation, brightness and contrast, then the balance curves,
// applied to every pixel. Shared by AutoImage and the editor's manual adjustments.
#pragma once

#include <cstdint>

#include "engine/balance.h"
#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

// f1 saturation, f2 brightness, f3 contrast factor (1 = unchanged). Processes the first
// `height` rows and `width` pixels of each. False when the image holds no pixels, a level
// lies outside 0..20, width or height is negative or exceeds the image, or the row buffer
// cannot be allocated ("Malloc imgIn Fail"); the image is then unchanged.
bool ApplyColorCorrection(imagekit::CImage& image, const BalanceLevels& levels, float f1, float f2,
                          float f3, int width, int height, Failures* failures = nullptr);

// The per-call tables that fold the correction of one pixel into look-ups: the saturation
// result of a byte v in a pixel whose bytes sum to s is sat[s][v]; that byte then leaves
// as channel c's final value out[c][sat[s][v]] (brightness, contrast and balance curves).
// The two look-ups together are composed[s][c][v]; the rows read for one pixel lie side
// by side.
struct ColorCorrectionTables {
  uint8_t sat[766][256];
  uint8_t out[3][256];  // blue, green, red
  uint8_t composed[766][3][256];
  float f1 = 1, k1 = 0;  // sat[s][v] = trunc(clamp(v x f1 + float(s x 0.3333) x k1)), for the wide rows
};
void BuildColorCorrectionTables(const BalanceLevels& levels, float f1, float f2, float f3,
                                ColorCorrectionTables& tables);

// Corrects width pixels of src into dst (may be the same row).
void CorrectRow(const ColorCorrectionTables& tables, const uint8_t* src, uint8_t* dst, int width);

// The same for pixels first mapped through per-channel tables (stretch[0] blue, [1] green,
// [2] red): CorrectRow of the mapped row, without the mapped row being stored.
void StretchCorrectRow(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                       uint8_t* dst, int width);

// The parts of StretchCorrectRow: the plain loop (the reference), and the wide form that
// does the leading pixels in blocks of 64 where the processor has AVX-512 byte permutes,
// computing the saturation in the same IEEE operations as the tables, and returns how
// many pixels it did (0 elsewhere).
void StretchCorrectRowPlain(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                            uint8_t* dst, int width);
int StretchCorrectRowWide(const uint8_t (*stretch)[256], const ColorCorrectionTables& tables, const uint8_t* src,
                          uint8_t* dst, int width);

}  // namespace engine
