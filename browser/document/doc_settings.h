// Moving the stored program settings into the browser's document and back: the view
// copies them in when it is first shown; the settings are saved from the document.
#pragma once

#include "browser/document/dabrin_doc.h"
#include "settings/program_settings.h"

namespace browser {

// RedRef .. Radius and the scene index into the document's enhancement settings (mode
// Automatic), the size percentage 100; The size mode
// and output format are not stored and keep the document's values.
void CopySettingsToDocument(const settings::ProgramSettings& from, CDabrinDoc& doc);

// The document's enhancement values, scene index and size percentage into the settings
// object, ready for CLoadSaveReg::Save.
void CopyDocumentToSettings(const CDabrinDoc& doc, settings::ProgramSettings& to);

}  // namespace browser
