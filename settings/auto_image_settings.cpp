/*
 * Copies the seven stored enhancement values into a fresh engine settings object and sets its mode
 * to automatic, because the mode is never stored.
 */
#include "settings/auto_image_settings.h"

namespace settings {

engine::AutoImageSettings StoredAutoImageSettings(const ProgramSettings& stored) {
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

}  // namespace settings
