// The AutoImage settings as stored: both programs take their enhancement values from
// the stored settings the same way. Qt-free.
#pragma once

#include "engine/autoimage.h"
#include "settings/program_settings.h"

namespace settings {

// RedRef .. Radius from the stored settings, in the automatic mode (the mode is not
// stored: every run of a program starts automatic).
engine::AutoImageSettings StoredAutoImageSettings(const ProgramSettings& stored);

}  // namespace settings
