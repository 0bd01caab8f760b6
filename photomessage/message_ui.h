// What the photo message reader asks of the program around it: the password prompt, the
// wait cursor, the save dialog and the desktop's opener. The GUI fills these with its
// dialogs; tandrel-cli and the tests with their own. A missing call counts as "Cancel"
// (prompts) or does nothing. What the user must be told comes back as values.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace photomessage {

struct MessageUi {
  // DlgPassWord ("Please Enter Password"): the typed text, or nothing on "Cancel".
  std::function<std::optional<std::string>()> askPassword;
  std::function<void()> beginWaitCursor;
  std::function<void()> endWaitCursor;
  // A Save dialog with this title and filter proposing the name: the chosen path, or
  // nothing on "Cancel".
  std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                            const std::string& proposedName)>
      askSavePath;
  // Asks whether the attachment may replace what is at target (ReplaceQuestion in
  // attachment_notices.h); true for Yes.
  std::function<bool(const std::string& target)> confirmReplace;
  // Hands a file to the desktop's opener (never through a shell), asking the user first
  // when its content could run a program. True when the file was handed over: the opener
  // reads it later, so it must stay.
  std::function<bool(const std::string& path)> openWithDesktop;
};

}  // namespace photomessage
