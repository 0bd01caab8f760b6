/*
 * Holds five fixed tone presets, each with a midtone balance triple, and writes a chosen preset
 * into an AutoImage plan. The plan gets saturation 0, the preset's midtones, highlights and
 * shadows at the neutral level 10, and colour correction turned on.
 */
#include "engine/autoimage.h"

namespace engine {

const TonePresetValues (&TonePresets())[5] {
  static constexpr TonePresetValues kPresets[5] = {
      {TonePreset::Grayscale, "Convert to Grayscale", {10, 10, 10}},
      {TonePreset::Sepia, "Convert to Sepia", {18, 13, 10}},
      {TonePreset::BlueDuotone, "Convert to Blue Duotone", {10, 12, 16}},
      {TonePreset::GreenDuotone, "Convert to Green Duotone", {13, 18, 10}},
      {TonePreset::YellowTritone, "Convert to Yellow Tritone", {12, 14, 2}},
  };
  return kPresets;
}

void ApplyTonePreset(AutoImagePlan& plan, TonePreset preset) {
  for (const TonePresetValues& values : TonePresets()) {
    // A preset not in the list leaves the plan unchanged.
    if (values.preset != preset) continue;
    plan.saturation = 0;
    for (int c = 0; c < 3; ++c) {
      plan.balance.midtone[c] = values.midtone[c];
      plan.balance.highlight[c] = 10;
      plan.balance.shadow[c] = 10;
    }
    plan.runColorCorrection = true;
  }
}

}  // namespace engine
