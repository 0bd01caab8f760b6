// How Qt-free code shows the user a message box. The programs install a service that
// shows a real box; the command-line program prints; tests install a recorder.
#pragma once

#include <string>

#include "platform/messages/notice.h"

namespace tandrel {

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MessageResult Show(const std::string& text, const std::string& caption,
                             MessageIcon icon = MessageIcon::None,
                             MessageButtons buttons = MessageButtons::Ok) = 0;
};

// The service in force. Until one is installed, messages go to standard error and
// questions are answered with the "no" side (No, Cancel).
MessageService& Messages();

// Installs a service (not owned; nullptr restores the default). Returns the previous one.
MessageService* SetMessageService(MessageService* service);

// Shortcut for a plain box with an OK button.
inline void ShowMessage(const std::string& text, const std::string& caption = {},
                        MessageIcon icon = MessageIcon::None) {
  Messages().Show(text, caption, icon, MessageButtons::Ok);
}

// Shows a box that Qt-free code handed back as a value.
inline void ShowNotice(const Notice& notice) { ShowMessage(notice.text, notice.caption, notice.icon); }

}  // namespace tandrel
