/*
 * Copies the stored AutoImage settings field by field into the engine's settings and always sets
 * the automatic mode, whatever mode was stored.
 */
#include "editor/auto_settings_copy.h"

namespace editor {

engine::AutoImageSettings CopyAutoSettings(const settings::ProgramSettings& stored) {
  engine::AutoImageSettings copy;
  copy.RedRef = stored.redRef;
  copy.GreenRef = stored.greenRef;
  copy.BlueRef = stored.blueRef;
  copy.Contrast = stored.contrast;
  copy.Sat = stored.sat;
  copy.SharpSoft = stored.sharpSoft;
  copy.Radius = stored.radius;
  copy.Mode = engine::kModeAutomatic;
  return copy;
}

}  // namespace editor
