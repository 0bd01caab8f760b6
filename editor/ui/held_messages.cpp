/*
 * Redirects message boxes while a worker runs: GUI-thread requests go straight to the previous
 * service, others are queued under a mutex and shown by Release, which also runs from the
 * destructor.
 */
#include "editor/ui/held_messages.h"

#include <QCoreApplication>
#include <QThread>

namespace editor {

// m_target is declared first, so it binds to the old service before this one is installed.
CHeldMessages::CHeldMessages() : m_target(tandrel::Messages()), m_pPrevious(tandrel::SetMessageService(this)) {}

CHeldMessages::~CHeldMessages() { Release(); }

tandrel::MessageResult CHeldMessages::Show(const std::string& text, const std::string& caption,
                                           tandrel::MessageIcon icon, tandrel::MessageButtons buttons) {
  if (QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    return m_target.Show(text, caption, icon, buttons);
  }
  {
    std::lock_guard<std::mutex> lock(m_lock);  // the held boxes, against another worker
    m_held.push_back({text, caption, icon, buttons});
  }
  // Nobody can answer on the worker's side: the answer that abandons.
  switch (buttons) {
    case tandrel::MessageButtons::Ok: return tandrel::MessageResult::Ok;
    case tandrel::MessageButtons::OkCancel: return tandrel::MessageResult::Cancel;
    case tandrel::MessageButtons::YesNo: return tandrel::MessageResult::No;
  }
  return tandrel::MessageResult::Ok;
}

void CHeldMessages::Release() {
  // Only the first call acts; the previous service is restored before the held boxes are shown.
  if (m_released) return;
  m_released = true;
  tandrel::SetMessageService(m_pPrevious);
  std::vector<Box> held;
  {
    std::lock_guard<std::mutex> lock(m_lock);  // the held boxes
    held.swap(m_held);
  }
  for (const Box& box : held) m_target.Show(box.text, box.caption, box.icon, box.buttons);
}

}  // namespace editor
