/*
 * Copies the stored enhancement values and scene into the document and reads them back out, with
 * the size percentage written out but never read in.
 */
#include "browser/document/doc_settings.h"

#include "settings/auto_image_settings.h"

namespace browser {

void CopySettingsToDocument(const settings::ProgramSettings& from, CDabrinDoc& doc) {
  doc.AutoSettings() = settings::StoredAutoImageSettings(from);
  doc.SetSceneIndex(from.scene);
  // The stored size percentage is ignored here: each copy into the document resets it to 100.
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
