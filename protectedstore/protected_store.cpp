#include "protectedstore/protected_store.h"

namespace protectedstore {

bool EnsureKeyContainer() { return true; }
bool StoreProtectedValue(std::string_view, std::string_view) { return false; }
bool LoadProtectedValue(std::string_view, std::span<char>) { return false; }
bool SelfTestProtectedStore() { return false; }

}  // namespace protectedstore
