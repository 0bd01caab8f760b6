// The AutoImage settings the editor works with: a copy of the stored ones, taken afresh
// whenever the plans are reset, always in the automatic mode. Qt-free.
#pragma once

#include "engine/autoimage.h"
#include "settings/program_settings.h"

namespace editor {

engine::AutoImageSettings CopyAutoSettings(const settings::ProgramSettings& stored);

}  // namespace editor
