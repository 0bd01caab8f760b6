// The protected store's pass phrase, a setting like the others (value "PassPhrase"
// of "Software\Tandrel"), read afresh by every store and load so that the store
// keeps no state. Changing it makes values stored earlier unreadable.
#pragma once

#include <string>

namespace settings {

// The stored pass phrase, or the default when the value is missing or unreadable.
std::string ProtectedStorePassPhrase();

}  // namespace settings
