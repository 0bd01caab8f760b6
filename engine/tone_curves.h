// The three base tone curves and the six 21 x 256 tables derived from them, which the
// balance curves of the colour correction read.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int kLevels = 21;        // balance levels 0..20
inline constexpr int kNeutralLevel = 10;

struct ToneCurveTables {
  using Table = int32_t[kLevels][256];
  Table t1Plus, t1Minus;   // from curve 1
  Table t2Plus, t2Minus;   // from curve 2
  Table t3Plus, t3Minus;   // from curve 3
};

// Base curve 1, 2 or 3 at input level i (0..255): the product in double, truncated.
int ToneCurve(int curve, int i);

// Fills the six tables.
void BuildToneCurveTables(ToneCurveTables& tables);

// The process-wide tables, built on first use (thread-safe) and read-only afterwards.
const ToneCurveTables& ToneCurves();

}  // namespace engine
