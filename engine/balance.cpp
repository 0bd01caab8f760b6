#include "engine/balance.h"

#include "engine/tone_curves.h"

namespace engine {
namespace {

using Table = ToneCurveTables::Table;

// The midtone step: which table each channel reads, for the level's channel and side.
struct MidtoneRow {
  const Table* blue;
  const Table* green;
  const Table* red;
};

MidtoneRow Midtone(const ToneCurveTables& t, int channel, bool atOrAbove10) {
  switch (channel) {
    case kRed:
      return atOrAbove10 ? MidtoneRow{&t.t1Minus, &t.t2Minus, &t.t1Plus}
                         : MidtoneRow{&t.t2Plus, &t.t2Plus, &t.t1Minus};
    case kGreen:
      return atOrAbove10 ? MidtoneRow{&t.t1Minus, &t.t2Plus, &t.t1Minus}
                         : MidtoneRow{&t.t2Plus, &t.t1Minus, &t.t2Plus};
    default:
      return atOrAbove10 ? MidtoneRow{&t.t2Plus, &t.t1Minus, &t.t1Minus}
                         : MidtoneRow{&t.t1Minus, &t.t2Plus, &t.t2Plus};
  }
}

// Runs the steps on three channel values held in any integer-like type; v[] is indexed by Channel.
template <typename T>
void RunCurves(const BalanceLevels& levels, T v[3]) {
  const ToneCurveTables& t = ToneCurves();
  for (int c = kRed; c <= kBlue; ++c) {  // highlights, T3+
    const int h = levels.highlight[c];
    if (h >= 10) {
      v[c] = static_cast<T>(t.t3Plus[h][v[c]]);
    } else {
      for (int o = kRed; o <= kBlue; ++o)
        if (o != c) v[o] = static_cast<T>(t.t3Plus[h][v[o]]);
    }
  }
  for (int c = kRed; c <= kBlue; ++c) {  // shadows, T3-
    const int s = levels.shadow[c];
    if (s >= 10) {
      for (int o = kRed; o <= kBlue; ++o)
        if (o != c) v[o] = static_cast<T>(t.t3Minus[s][v[o]]);
    } else {
      v[c] = static_cast<T>(t.t3Minus[s][v[c]]);
    }
  }
  for (int c = kRed; c <= kBlue; ++c) {  // midtones, T1 and T2
    const int m = levels.midtone[c];
    const MidtoneRow row = Midtone(t, c, m >= 10);
    v[kBlue] = static_cast<T>((*row.blue)[m][v[kBlue]]);
    v[kGreen] = static_cast<T>((*row.green)[m][v[kGreen]]);
    v[kRed] = static_cast<T>((*row.red)[m][v[kRed]]);
  }
}

bool InRange(const int32_t (&levels)[3]) {
  for (int32_t l : levels)
    if (l < 0 || l > 20) return false;
  return true;
}

}  // namespace

bool BalanceLevelsValid(const BalanceLevels& levels) {
  return InRange(levels.highlight) && InRange(levels.midtone) && InRange(levels.shadow);
}

void ApplyBalanceCurves(const BalanceLevels& levels, int& r, int& g, int& b) {
  int v[3] = {r, g, b};
  RunCurves(levels, v);
  r = v[kRed];
  g = v[kGreen];
  b = v[kBlue];
}

void BuildBalanceMaps(const BalanceLevels& levels, uint8_t maps[3][256]) {
  // Run the curves on the pixel (i, i, i) for every i: since channels never mix, the
  // result's channel c is the map of channel c at i.
  for (int i = 0; i < 256; ++i) {
    int v[3] = {i, i, i};
    RunCurves(levels, v);
    for (int c = 0; c < 3; ++c) maps[c][i] = static_cast<uint8_t>(v[c]);
  }
}

}  // namespace engine
