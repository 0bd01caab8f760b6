/*
 * Maps the Options dialog's choices to numbers and back: scene names to preset rows, JPEG quality
 * to combo entries and words, language names to entries, and the size slider to a size mode. The
 * functions keep no state and share only the tables in the header, so any caller may use them in
 * any order.
 */
#include "browser/batch/scene_presets.h"

#include "photofile/path_text.h"
#include "photofile/save_image.h"
#include "platform/text/ascii_case.h"

namespace browser {

std::string_view SceneName(int index) {
  if (index >= 0 && index < static_cast<int>(kScenePresets.size())) return kScenePresets[index].name;
  if (index == kSceneUserDefined) return kUserDefinedSceneName;
  return {};
}

int FindScene(std::string_view name) {
  // The bound is inclusive, so the six names 0..5, "User Defined" among them, are all tried; an
  // exact match found here wins over a case-blind one below.
  for (int i = 0; i <= kSceneUserDefined; ++i) {
    if (SceneName(i) == name) return i;
  }
  // Second pass, for example "indoor" against "Indoor": both sides are lowered, so only ASCII
  // letters compare without regard to case.
  const std::string lower = textcase::LowerAscii(name);
  for (int i = 0; i <= kSceneUserDefined; ++i) {
    if (textcase::LowerAscii(SceneName(i)) == lower) return i;
  }
  return -1;
}

bool ApplyScenePreset(int index, engine::AutoImageSettings& settings) {
  if (index < 0 || index >= static_cast<int>(kScenePresets.size())) return false;
  const ScenePreset& row = kScenePresets[index];
  settings.RedRef = row.redRef;
  settings.GreenRef = row.greenRef;
  settings.BlueRef = row.blueRef;
  settings.Contrast = row.contrast;
  settings.Sat = row.sat;
  settings.SharpSoft = row.sharpSoft;
  settings.Radius = row.radius;
  settings.Mode = engine::kModeAutomatic;
  return true;
}

// Row 0 always exists in the table, so the false result is never possible here and is dropped.
void ApplyDefaultAutoImageSettings(engine::AutoImageSettings& settings) { ApplyScenePreset(0, settings); }

// For example, index 16 gives 10 + 80 = 90 and index 18 gives 100; an index outside 0..18 is not
// clamped and gives a quality outside the combo.
int JpegQualityFromIndex(int index) { return 10 + 5 * index; }

int JpegQualityIndex(int quality) {
  // For example, 92 is not a multiple of 5 and so falls back to entry 16 (90); 100 gives (100 -
  // 10) / 5 = 18, the last entry.
  if (quality < 10 || quality > 100 || quality % 5 != 0) return 16;
  return (quality - 10) / 5;
}

std::string_view JpegQualityWord(int quality) {
  if (quality >= 10 && quality <= 45) return "Low";
  if (quality >= 50 && quality <= 75) return "Medium";
  if (quality >= 80 && quality <= 95) return "High";
  if (quality == 100) return "Maximum";
  return {};
}

int LanguageIndex(std::string_view language) {
  for (int i = 0; i < static_cast<int>(kLanguageNames.size()); ++i) {
    if (kLanguageNames[i] == language) return i;
  }
  // Only a byte-exact name matches; any other text selects entry 1.
  return 1;
}

int SizeSliderMoved(int position, int& sizeMode) {
  if (position < 1) position = 1;
  // For example, 0 snaps to 1 and is Customised, 100 is Original, and 101 is Customised again.
  sizeMode = position == 100 ? photofile::kSizeOriginal : photofile::kSizeCustomised;
  return position;
}

}  // namespace browser
