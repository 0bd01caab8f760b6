/*
 * Wraps CLoadSaveReg saves for the windows: each status passes through Shown, which raises the
 * stop box only when SaveFailureIsShown says so, then is returned unchanged.
 */
#include "settings/ui/settings_boxes.h"

#include "platform/messages/message_service.h"

namespace settings::ui {

namespace {

tandrel::Status Shown(tandrel::Status saved) {
  if (SaveFailureIsShown(saved)) tandrel::ShowMessage("Load Registry Fail", "ERROR", tandrel::MessageIcon::Stop);
  return saved;
}

}  // namespace

tandrel::Status SaveSettings(Program program) { return Shown(CLoadSaveReg(program).Save()); }

tandrel::Status SaveSettingsReadBy(Program program, Program reader) {
  return Shown(CLoadSaveReg(program).SaveReadBy(reader));
}

}  // namespace settings::ui
