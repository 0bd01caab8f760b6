// What the attachment action has to tell the user, as values; the windows show them.
#pragma once

#include <string>

#include "platform/status/status.h"

namespace photomessage {

// The title of the attachment's save dialog and of its replace question.
inline constexpr const char* kSaveAttachmentTitle = "Save Hidden Attachment";

// The question asked before an attachment replaces what is at target (Yes / No, No the
// default, warning icon, caption kSaveAttachmentTitle).
std::string ReplaceQuestion(const std::string& target);

// The text of what SaveAttachment returned: StatusCode::Unsupported (reason: the content
// that is not supported; no caption, no icon), StatusCode::Stopped (file: the attachment,
// reason: why the archive was refused; no caption, warning icon). Empty for success.
std::string NoticeText(const tandrel::Status& notice);

// Whether the notice's box carries the warning icon.
inline bool NoticeIsWarning(const tandrel::Status& notice) { return notice.code() == tandrel::StatusCode::Stopped; }

}  // namespace photomessage
