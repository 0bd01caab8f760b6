/*
 * Keeps the process-wide message service in an atomic pointer and falls back to a service that
 * prints to standard error while none is installed.
 */
#include "platform/messages/message_service.h"

#include <atomic>
#include <cstdio>

namespace tandrel {
namespace {

class StderrMessageService final : public MessageService {
 public:
  MessageResult Show(const std::string& text, const std::string& caption, MessageIcon,
                     MessageButtons buttons) override {
    if (caption.empty())
      std::fprintf(stderr, "%s\n", text.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Nobody can answer on standard error, so a question gets its refusing button: Cancel or No.
    switch (buttons) {
      case MessageButtons::Ok: return MessageResult::Ok;
      case MessageButtons::OkCancel: return MessageResult::Cancel;
      case MessageButtons::YesNo: return MessageResult::No;
    }
    return MessageResult::Ok;
  }
};

StderrMessageService g_stderrService;
// Atomic so that Messages and SetMessageService may run on different threads; the service pointed
// to is never deleted here.
std::atomic<MessageService*> g_service{nullptr};

}  // namespace

MessageService& Messages() {
  MessageService* s = g_service.load();
  return s ? *s : g_stderrService;
}

MessageService* SetMessageService(MessageService* service) {
  return g_service.exchange(service);
}

}  // namespace tandrel
