/*
 * Backs SenderStore with the protected value store, through one process-wide instance that
 * ProtectedSenderStore returns.
 */
#include "photomessage/sender_store.h"

#include <array>
#include <cstring>

#include "protectedstore/protected_store.h"

namespace photomessage {
namespace {

class ProtectedStoreSenders final : public SenderStore {
 public:
  bool Load(const std::string& name, std::string& text) override {
    // Zero-filled, as the store writes the decrypted bytes without a terminator.
    std::array<char, 256> buffer{};
    if (!protectedstore::LoadProtectedValue(name, buffer)) return false;
    // A value filling all 256 bytes has no zero byte, so strnlen caps the length at the buffer
    // size.
    text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return true;
  }
  bool Store(const std::string& name, const std::string& text) override {
    return protectedstore::StoreProtectedValue(name, text);
  }
};

}  // namespace

SenderStore& ProtectedSenderStore() {
  static ProtectedStoreSenders store;
  return store;
}

// Sender 2 gives "Van2" followed by one backslash.
std::string SenderValueName(std::size_t i) { return "Van" + std::to_string(i) + "\\"; }

}  // namespace photomessage
