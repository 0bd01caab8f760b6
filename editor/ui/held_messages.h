// A message service put in force while a worker runs a job for the window: a box the
// worker's code asks for is held (the boxes are shown only on the GUI thread), a box the
// GUI thread asks for meanwhile is shown at once; Release shows the held ones, in order,
// and puts the previous service back.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/messages/message_service.h"

namespace editor {

class CHeldMessages final : public tandrel::MessageService {
 public:
  CHeldMessages();
  ~CHeldMessages() override;
  CHeldMessages(const CHeldMessages&) = delete;
  CHeldMessages& operator=(const CHeldMessages&) = delete;

  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons buttons) override;
  // GUI thread, after the worker has ended.
  void Release();

 private:
  struct Box {
    std::string text, caption;
    tandrel::MessageIcon icon;
    tandrel::MessageButtons buttons;
  };
  tandrel::MessageService& m_target;
  tandrel::MessageService* m_pPrevious;
  bool m_released = false;
  std::mutex m_lock;  // the held boxes
  std::vector<Box> m_held;
};

}  // namespace editor
