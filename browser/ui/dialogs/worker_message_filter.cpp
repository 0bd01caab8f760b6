/*
 * Replaces the process message service for its lifetime and puts the previous one back when
 * destroyed. Messages from the constructing thread go on to that previous service; those from
 * other threads are stored under the mutex and answered at once.
 */
#include "browser/ui/dialogs/worker_message_filter.h"

#include <cstdio>

namespace browser {

CWorkerMessageFilter::CWorkerMessageFilter()
    : m_pPrevious(tandrel::SetMessageService(this)), m_guiThread(std::this_thread::get_id()) {}

CWorkerMessageFilter::~CWorkerMessageFilter() { tandrel::SetMessageService(m_pPrevious); }

tandrel::MessageResult CWorkerMessageFilter::Show(const std::string& text, const std::string& caption,
                                                  tandrel::MessageIcon icon, tandrel::MessageButtons buttons) {
  if (std::this_thread::get_id() == m_guiThread) {
    if (m_pPrevious != nullptr) return m_pPrevious->Show(text, caption, icon, buttons);
    // With no earlier service the text goes to stderr, and the answer comes from the switch below.
    std::fprintf(stderr, "%s\n", text.c_str());  // as the default service would
  } else {
    std::lock_guard lock(m_mutex);
    m_kept.push_back(text);
  }
  switch (buttons) {
    case tandrel::MessageButtons::Ok: return tandrel::MessageResult::Ok;
    case tandrel::MessageButtons::OkCancel: return tandrel::MessageResult::Cancel;
    case tandrel::MessageButtons::YesNo: return tandrel::MessageResult::No;
  }
  return tandrel::MessageResult::Ok;
}

// Returns a copy taken under the lock.
std::vector<std::string> CWorkerMessageFilter::Kept() const {
  std::lock_guard lock(m_mutex);
  return m_kept;
}

}  // namespace browser
