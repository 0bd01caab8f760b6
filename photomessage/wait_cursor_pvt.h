// Shows the program's wait cursor for the life of a scope, on every way out.
#pragma once

#include "photomessage/message_ui.h"

namespace photomessage {

class WaitCursor {
 public:
  explicit WaitCursor(const MessageUi& ui) : m_ui(ui) {
    if (m_ui.beginWaitCursor) m_ui.beginWaitCursor();
  }
  ~WaitCursor() {
    if (m_ui.endWaitCursor) m_ui.endWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  const MessageUi& m_ui;
};

}  // namespace photomessage
