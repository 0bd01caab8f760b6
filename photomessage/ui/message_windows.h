// The windows the photo message reader and its attachment action open: the password
// prompt, the save and open dialogs, the desktop's opener and the wait cursor. The
// programs use QtMessageWindows; tests put in their own to answer and record.
#pragma once

#include <optional>
#include <string>

#include "photomessage/message_ui.h"
#include "platform/status/status.h"

class QWidget;

namespace photomessage::ui {

class MessageWindows {
 public:
  virtual ~MessageWindows() = default;
  // DlgPassWord: the typed text, or nothing on "Cancel".
  virtual std::optional<std::string> AskPassword(QWidget* parent) = 0;
  // A Save dialog proposing `proposedName`: the chosen path, or nothing on "Cancel".
  // `filter` is written "Description|patterns|...||".
  virtual std::optional<std::string> AskSavePath(QWidget* parent, const std::string& title,
                                                 const std::string& filter,
                                                 const std::string& proposedName) = 0;
  // An Open dialog for an existing file: the chosen path, or nothing on "Cancel".
  virtual std::optional<std::string> AskOpenPath(QWidget* parent, const std::string& title,
                                                 const std::string& filter) = 0;
  // Hands a file to the desktop's opener, never through a shell, after the harm question
  // when the file may run a program. True when it was handed over.
  virtual bool OpenWithDesktop(const std::string& path) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// The windows of the programs (one for the process).
MessageWindows& QtWindows();

// What the Qt-free reader calls, routed to `windows` with `parent` as the dialogs' owner.
// Both must outlive the reader that holds the result.
photomessage::MessageUi MakeMessageUi(MessageWindows& windows, QWidget* parent);

// Shows what the attachment action returned (nothing after success).
void ShowAttachmentNotice(const tandrel::Status& notice);

}  // namespace photomessage::ui
