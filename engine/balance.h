// The balance curves: one pixel's red, green and blue through the nine balance levels
// (highlights, shadows, midtones x red, green, blue), and the per-channel lookup tables
// that give the same result for a whole image.
#pragma once

#include <cstdint>

namespace engine {

enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

// Levels 0..20 (10 neutral), indexed by Channel.
struct BalanceLevels {
  int32_t highlight[3] = {10, 10, 10};
  int32_t midtone[3] = {10, 10, 10};
  int32_t shadow[3] = {10, 10, 10};
};

// True when all nine levels lie in 0..20.
bool BalanceLevelsValid(const BalanceLevels& levels);

// Passes (r, g, b) through the curves in place. Levels must be valid.
void ApplyBalanceCurves(const BalanceLevels& levels, int& r, int& g, int& b);

// Every step of the curves replaces a channel by a table entry of that channel's own
// value, so each output channel is a function of its input channel alone. Fills the
// three 256-entry maps (indexed by Channel) that give the same result as ApplyBalanceCurves.
void BuildBalanceMaps(const BalanceLevels& levels, uint8_t maps[3][256]);

}  // namespace engine
