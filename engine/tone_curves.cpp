/*
 * Defines three piecewise-linear base curves over input levels 0..255 and builds from each a pair
 * of 21 x 256 tables: the "+" table raises each level by the scaled gap between the curve and the
 * level, and the "-" table lowers it by the same gap. ToneCurves builds all six tables once, on
 * its first call, and returns the same read-only tables from then on.
 */
#include "engine/tone_curves.h"

#include <cmath>

namespace engine {
namespace {

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One table: "+" adds |d * s| to i, "-" subtracts it; truncated toward zero, then clamped.
void BuildTable(ToneCurveTables::Table& table, int curve, bool plus) {
  for (int k = 0; k < kLevels; ++k) {
    // s runs from -1.0 at level 0 to 1.0 at level 20 and is 0 at level 10, which leaves every
    // entry equal to i. The fabs drops the sign, so levels 5 and 15 give equal entries: with curve
    // 1 at i = 100, the curve gives 75 and d is -25, so v is 12.5 and the "+" entry is 112.
    const float s = static_cast<float>((k - 10) / 10.0);
    for (int i = 0; i < 256; ++i) {
      const int d = ToneCurve(curve, i) - i;
      const float v = std::fabs(static_cast<float>(d * s));
      const float entry = plus ? static_cast<float>(i) + v : static_cast<float>(i) - v;
      table[k][i] = Clamp255(static_cast<int>(entry));
    }
  }
}

}  // namespace

int ToneCurve(int curve, int i) {
  // Any input past a curve's last segment keeps 255: 251 and above for curves 1 and 2, and 161 and
  // above for curve 3.
  double v = 255.0;
  switch (curve) {
    case 1:
      if (i < 21) v = 2.857 * i;
      else if (i < 141) v = 0.858 * i - 10.167;
      else if (i < 161) v = 1.1 * i - 44;
      else if (i < 251) v = 1.2889 * i - 74.22;
      break;
    case 2:
      if (i < 141) v = 1.193 * i;
      else if (i < 161) v = 0.8 * i + 55;
      else if (i < 251) v = 0.744 * i + 60.889;
      break;
    case 3:
      if (i < 21) v = 1.65 * i;
      else if (i < 141) v = 1.642 * i + 0.1667;
      else if (i < 161) v = 1.25 * i + 55;
      break;
    default:
      return i;
  }
  return static_cast<int>(v);
}

void BuildToneCurveTables(ToneCurveTables& tables) {
  BuildTable(tables.t1Minus, 1, false);
  BuildTable(tables.t1Plus, 1, true);
  BuildTable(tables.t2Plus, 2, true);
  BuildTable(tables.t2Minus, 2, false);
  BuildTable(tables.t3Plus, 3, true);
  BuildTable(tables.t3Minus, 3, false);
}

const ToneCurveTables& ToneCurves() {
  // The lambda runs once under C++ static initialisation, and the tables are never deleted, so the
  // reference stays valid until the process ends.
  static const ToneCurveTables* const tables = [] {
    auto* built = new ToneCurveTables;
    BuildToneCurveTables(*built);
    return built;
  }();
  return *tables;
}

}  // namespace engine
