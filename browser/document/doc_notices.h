// The boxes the browser shows for what its document's loads and saves return, as values:
// the windows show them, the batch gives them with each photo's result. Qt-free.
#pragma once

#include <optional>

#include "platform/messages/notice.h"
#include "platform/status/status.h"

namespace browser {

// StatusCode::NotFound (a photo that does not decode): "File Not Found", no caption, no
// icon. StatusCode::CannotWrite (a save that could not write): "Cannot Save File",
// caption "Error", stop icon. StatusCode::OutOfMemory (an allocation of the engine):
// its text, caption "ERROR", stop icon. No box for success or a silent refusal
// (StatusCode::Refused).
std::optional<tandrel::Notice> DocumentNotice(const tandrel::Status& status);

}  // namespace browser
