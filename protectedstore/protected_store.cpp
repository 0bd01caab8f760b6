#include "protectedstore/protected_store.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/registry/registry_db.h"
#include "protectedstore/rc4_md5_pvt.h"
#include "settings/pass_phrase.h"

namespace protectedstore {
namespace {

constexpr const char* kValueName = "Password";

std::string KeyPath(std::string_view name) { return "SOFTWARE\\Brennick\\" + std::string(name); }

std::unique_ptr<registry::Database> OpenRegistry() {
  std::unique_ptr<registry::Database> db;
  if (registry::Database::Open(registry::DefaultPath(), &db) != registry::kSuccess) return nullptr;
  return db;
}

// A fresh key for every operation: each value is enciphered from the stream's start.
Rc4Key CurrentKey() { return DeriveRc4Key(Md5(settings::ProtectedStorePassPhrase())); }

}  // namespace

bool EnsureKeyContainer() {
  try {
    if (!OpenRegistry()) return false;
    // The cipher works when it turns a block around.
    const Rc4Key key = CurrentKey();
    std::array<uint8_t, 4> probe = {1, 2, 3, 4};
    Rc4Crypt(key, probe);
    Rc4Crypt(key, probe);
    return probe == std::array<uint8_t, 4>{1, 2, 3, 4};
  } catch (...) {
    return false;
  }
}

bool StoreProtectedValue(std::string_view name, std::string_view text) {
  try {
    const auto db = OpenRegistry();
    if (!db) return false;
    registry::KeyId key = 0;
    if (db->CreateKey(registry::Root::LocalMachine, KeyPath(name), "", &key, nullptr) != registry::kSuccess)
      return false;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Rc4Crypt(CurrentKey(), bytes);
    return db->SetValue(key, kValueName, registry::ValueType::Binary, bytes) == registry::kSuccess;
  } catch (...) {
    return false;
  }
}

bool LoadProtectedValue(std::string_view name, std::span<char> buffer) {
  try {
    if (buffer.size() < kMaxLoadBytes) return false;
    const auto db = OpenRegistry();
    if (!db) return false;
    registry::KeyId key = 0;
    if (db->OpenKey(registry::Root::LocalMachine, KeyPath(name), &key) != registry::kSuccess) return false;
    std::vector<uint8_t> bytes;
    if (db->QueryValue(key, kValueName, kMaxLoadBytes, nullptr, &bytes) != registry::kSuccess) return false;
    Rc4Crypt(CurrentKey(), bytes);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(buffer.data()));
    return true;
  } catch (...) {
    return false;
  }
}

bool SelfTestProtectedStore() {
  EnsureKeyContainer();
  if (!StoreProtectedValue("Test", "")) return false;
  if (!StoreProtectedValue("Test", "Hello World")) return false;
  EnsureKeyContainer();
  char buffer[256] = {'N', 'I', 'L'};
  if (!LoadProtectedValue("Test", buffer)) return false;
  std::string text(buffer, std::find(buffer, buffer + sizeof buffer, '\0'));
  std::erase(text, ' ');
  return text == "HelloWorld";
}

}  // namespace protectedstore
