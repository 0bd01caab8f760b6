// While a dialog's work runs on a worker thread, the document's routines may still want
// to show a message box, which only the GUI thread may do. This service, installed for
// the run, keeps what a worker says for the dialog's summary and passes the GUI thread's
// messages on to the service it replaced.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages/message_service.h"

namespace browser {

class CWorkerMessageFilter final : public tandrel::MessageService {
 public:
  // Installs itself; the GUI thread is the constructing thread.
  CWorkerMessageFilter();
  ~CWorkerMessageFilter() override;
  CWorkerMessageFilter(const CWorkerMessageFilter&) = delete;
  CWorkerMessageFilter& operator=(const CWorkerMessageFilter&) = delete;

  // A worker's question is answered with its "no" side (No, Cancel).
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons buttons) override;

  std::vector<std::string> Kept() const;

 private:
  tandrel::MessageService* m_pPrevious;
  std::thread::id m_guiThread;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_kept;
};

}  // namespace browser
