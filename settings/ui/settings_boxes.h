// The windows' side of saving the settings: the box an unexpected failure shows.
#pragma once

#include "settings/load_save_reg.h"

namespace settings::ui {

// Saves the program's settings; an unexpected failure shows "Load Registry Fail" (caption
// "ERROR", stop icon), an unreachable registry nothing. GUI thread.
tandrel::Status SaveSettings(Program program);
// The same for the values `reader` reads (CLoadSaveReg::SaveReadBy).
tandrel::Status SaveSettingsReadBy(Program program, Program reader);

}  // namespace settings::ui
