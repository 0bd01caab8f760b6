#include "browser/document/doc_settings.h"

namespace browser {

void CopySettingsToDocument(const settings::ProgramSettings& from, CDabrinDoc& doc) {
  engine::AutoImageSettings& s = doc.AutoSettings();
  s.RedRef = from.redRef;
  s.GreenRef = from.greenRef;
  s.BlueRef = from.blueRef;
  s.Contrast = from.contrast;
  s.Sat = from.sat;
  s.SharpSoft = from.sharpSoft;
  s.Radius = from.radius;
  s.Mode = engine::kModeAutomatic;
  doc.SetSceneIndex(from.scene);
  doc.Output().sizePercent = 100;
}

void CopyDocumentToSettings(const CDabrinDoc& doc, settings::ProgramSettings& to) {
  const engine::AutoImageSettings& s = doc.AutoSettings();
  to.redRef = s.RedRef;
  to.greenRef = s.GreenRef;
  to.blueRef = s.BlueRef;
  to.contrast = s.Contrast;
  to.sat = s.Sat;
  to.sharpSoft = s.SharpSoft;
  to.radius = s.Radius;
  to.scene = doc.SceneIndex();
  to.sizePercent = doc.Output().sizePercent;
}

}  // namespace browser
