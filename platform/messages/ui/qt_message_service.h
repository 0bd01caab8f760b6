// The message service of the GUI programs: each message is a modal QMessageBox. Only the
// GUI thread may show one; a call from any other thread is a programming error and stops
// the program at once rather than touching widgets from a worker.
#pragma once

#include "platform/messages/message_service.h"

namespace tandrel {

class QtMessageService final : public MessageService {
 public:
  MessageResult Show(const std::string& text, const std::string& caption,
                     MessageIcon icon = MessageIcon::None,
                     MessageButtons buttons = MessageButtons::Ok) override;
};

// Installs one QtMessageService for the life of the process (call once QApplication
// exists). Returns the previous service.
MessageService* InstallQtMessageService();

}  // namespace tandrel
