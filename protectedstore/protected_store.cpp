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

std::shared_ptr<registry::Database> OpenRegistry() {
  std::shared_ptr<registry::Database> db;
  if (registry::Database::Shared(registry::DefaultPath(), &db) != registry::kSuccess) return nullptr;
  return db;
}

// A fresh key for every operation: each value is enciphered from the stream's start.
Rc4Key CurrentKey() { return DeriveRc4Key(Md5(settings::ProtectedStorePassPhrase())); }

// Rc4-enciphers `text` into the value of `name`, creating its key when missing.
bool StoreIn(registry::Database& db, std::string_view name, std::string_view text) {
  registry::KeyId key = 0;
  if (db.CreateKey(registry::Root::LocalMachine, KeyPath(name), "", &key, nullptr) != registry::kSuccess)
    return false;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Rc4Crypt(CurrentKey(), bytes);
  return db.SetValue(key, kValueName, registry::ValueType::Binary, bytes) == registry::kSuccess;
}

bool LoadFrom(registry::Database& db, std::string_view name, std::span<char> buffer) {
  if (buffer.size() < kMaxLoadBytes) return false;
  registry::KeyId key = 0;
  if (db.OpenKey(registry::Root::LocalMachine, KeyPath(name), &key) != registry::kSuccess) return false;
  std::vector<uint8_t> bytes;
  if (db.QueryValue(key, kValueName, kMaxLoadBytes, nullptr, &bytes) != registry::kSuccess) return false;
  Rc4Crypt(CurrentKey(), bytes);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(buffer.data()));
  return true;
}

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
    return db && StoreIn(*db, name, text);
  } catch (...) {
    return false;
  }
}

bool LoadProtectedValue(std::string_view name, std::span<char> buffer) {
  try {
    if (buffer.size() < kMaxLoadBytes) return false;
    const auto db = OpenRegistry();
    return db && LoadFrom(*db, name, buffer);
  } catch (...) {
    return false;
  }
}

// Both programs run this at start, often at the same moment (hand-over). Its two
// stores and its load are one write transaction: another program's self-test cannot
// store "" between this one's "Hello World" and its load.
bool SelfTestProtectedStore() {
  try {
    if (!EnsureKeyContainer()) return false;
    const auto db = OpenRegistry();
    if (!db) return false;
    bool passed = false;
    const registry::Status s = db->WriteTransaction([&] {
      passed = false;
      if (!StoreIn(*db, "Test", "") || !StoreIn(*db, "Test", "Hello World")) return registry::kAccessDenied;
      char buffer[256] = {'N', 'I', 'L'};
      if (!LoadFrom(*db, "Test", buffer)) return registry::kAccessDenied;
      std::string text(buffer, std::find(buffer, buffer + sizeof buffer, '\0'));
      std::erase(text, ' ');
      passed = text == "HelloWorld";
      return registry::kSuccess;
    });
    return s == registry::kSuccess && passed;
  } catch (...) {
    return false;
  }
}

}  // namespace protectedstore
