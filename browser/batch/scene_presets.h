// The scene presets of the Options dialog and the rules of its other choices (size,
// file format, JPEG quality, language), kept free of any widget so the dialogs and
// the command-line program share them.
#pragma once

#include <array>
#include <string_view>

#include "engine/autoimage.h"

namespace browser {

struct ScenePreset {
  std::string_view name;
  float redRef, greenRef, blueRef, contrast, sat, sharpSoft, radius;
};

// Rows 0..4 by index (the Scene combo sorts its entries, so the index is the
// alphabetical position). "All Scenes" equals the stored defaults.
inline constexpr std::array<ScenePreset, 5> kScenePresets{{
    {"All Scenes", 0.325f, 0.335f, 0.335f, 0.75f, 12.0f, 13.0f, 3.0f},
    {"Indoor", 0.35f, 0.34f, 0.31f, 0.7f, 12.0f, 13.0f, 3.0f},
    {"Night", 0.333f, 0.333f, 0.333f, 0.8f, 12.0f, 14.0f, 3.0f},
    {"Outdoor", 0.34f, 0.34f, 0.32f, 0.65f, 11.0f, 11.0f, 3.0f},
    {"Portrait", 0.335f, 0.33f, 0.325f, 0.8f, 12.0f, 12.0f, 3.0f},
}};
inline constexpr int kSceneUserDefined = 5;
inline constexpr std::string_view kUserDefinedSceneName = "User Defined";

// The scene's name for 0..5; empty for any other index.
std::string_view SceneName(int index);

// The index (0..5) of a scene name: an exact match first, then one without regard to
// ASCII case; -1 when none.
int FindScene(std::string_view name);

// Rows 0..4 overwrite all seven settings and set the mode to Automatic; "User Defined"
// and any other index change nothing (false).
bool ApplyScenePreset(int index, engine::AutoImageSettings& settings);

// The Advanced Options "Default" button: the "All Scenes" values, mode Automatic.
void ApplyDefaultAutoImageSettings(engine::AutoImageSettings& settings);

// Combo entries by index.
inline constexpr std::array<std::string_view, 5> kSizeModeNames{
    "Customised (Slider)", "High Resolution (Web)", "Low Resolution (Web)", "Medium Resolution (Web)",
    "Original"};
inline constexpr std::array<std::string_view, 5> kOutputFormatNames{
    "BMP File Format", "JPEG File Format", "Original File Format", "PNG File Format", "TIFF File Format"};
inline constexpr std::array<std::string_view, 3> kLanguageNames{"Chinese Simplified", "English", "Thai"};

// The JPEG Quality combo: 19 entries " 10" .. " 95", "100"; quality = 10 + 5 x index.
inline constexpr int kJpegQualityEntries = 19;
int JpegQualityFromIndex(int index);
// The entry of a stored quality; 16 (90) when it is not a multiple of 5 in 10..100.
int JpegQualityIndex(int quality);
// "Low" 10-45, "Medium" 50-75, "High" 80-95, "Maximum" 100; empty outside 10..100.
std::string_view JpegQualityWord(int quality);

// The Language combo's entry for a stored language; "English" (1) for anything unknown.
int LanguageIndex(std::string_view language);

// The size slider (0..200) moved to position: positions below 1 snap to 1; the size
// mode becomes Customised, except exactly 100, which is Original. Returns the position
// the slider and the size percentage take.
int SizeSliderMoved(int position, int& sizeMode);

}  // namespace browser
