// Where the registered senders are kept: one protected value per sender, named
// "Van0\", "Van1\", ... The reader talks to this small interface so that a test can
// watch the store; the programs use the protected value store.
#pragma once

#include <string>

namespace photomessage {

class SenderStore {
 public:
  virtual ~SenderStore() = default;
  // False when the value does not load; `text` is then left alone.
  virtual bool Load(const std::string& name, std::string& text) = 0;
  virtual bool Store(const std::string& name, const std::string& text) = 0;
};

// The protected value store (SOFTWARE\Brennick\<name> in the registry).
SenderStore& ProtectedSenderStore();

// "Van%d\\" for sender number i.
std::string SenderValueName(std::size_t i);

}  // namespace photomessage
