// AutoImage: AnalyseAutoImage measures a photo and turns a document's settings into a
// plan; ApplyAutoImage runs the planned stages on an image in place (sharpen or soften,
// then AutoContrast or AutoLevels, then colour correction). The settings and plan are
// plain records owned by each document; the editor's manual adjustments and tone
// presets are edits of the plan.
#pragma once

#include <cstdint>

#include "engine/balance.h"
#include "engine/failures.h"
#include "platform/imagekit/image.h"

namespace engine {

class CEngine;

enum AutoImageMode : int { kModeAutomatic = 0, kModeAutoContrast = 1, kModeAutoLevels = 2 };

struct AutoImageSettings {
  float RedRef = 0.325f;    // target share of red in a neutral pixel
  float GreenRef = 0.335f;
  float BlueRef = 0.335f;
  float Contrast = 0.75f;   // weight of the straight stretch in AutoContrast/AutoLevels
  float Sat = 12.0f;        // saturation level x 10
  float SharpSoft = 13.0f;  // sharpen/soften level x 10
  float Radius = 3.0f;      // filter radius 1..5
  int Mode = kModeAutomatic;  // not stored: every run of a program starts Automatic
};

struct AutoImagePlan {
  // Balance levels 0..20 (10 neutral), indexed by Channel (kRed, kGreen, kBlue).
  BalanceLevels balance;
  int32_t saturation = 10;  // x 10
  int32_t brightness = 10;
  int32_t contrast = 10;
  int32_t sharpen = 10;
  int32_t radius = 3;
  bool runAutoContrast = false;
  bool runAutoLevels = false;
  bool runColorCorrection = true;
  bool runSharpenSoften = true;
};

// Measures image and rewrites plan from settings: the contrast stage, the midtone levels
// (the white-balance search starts from the plan's current ones), saturation, sharpen
// level and radius. Highlight, shadow, brightness and contrast levels are kept. Returns
// true; a measurement whose allocation fails is added to failures.
bool AnalyseAutoImage(CEngine& engine, const imagekit::CImage& image, const AutoImageSettings& settings,
                      AutoImagePlan& plan, Failures* failures = nullptr);

// Runs the planned stages on image in place. A stage whose allocation fails is added to
// failures and skipped; the next stages still run. Returns true.
bool ApplyAutoImage(CEngine& engine, imagekit::CImage& image, const AutoImageSettings& settings,
                    const AutoImagePlan& plan, Failures* failures = nullptr);

// The editor's tone conversions.
enum class TonePreset { Grayscale, Sepia, BlueDuotone, GreenDuotone, YellowTritone };

struct TonePresetValues {
  TonePreset preset;
  const char* command;   // the menu text
  int32_t midtone[3];    // red (cyan-red), green (magenta-green), blue (yellow-blue)
};

// The five presets in menu order.
const TonePresetValues (&TonePresets())[5];

// Saturation 0, the preset's midtone levels, highlights and shadows 10, colour
// correction on; everything else in the plan stays.
void ApplyTonePreset(AutoImagePlan& plan, TonePreset preset);

}  // namespace engine
