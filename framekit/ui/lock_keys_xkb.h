// The X keyboard extension's part of lock_keys, kept apart: Xlib's headers define macros
// (KeyPress, None, Bool) that clash with Qt's names.
#pragma once

#include <optional>

#include "framekit/ui/lock_keys.h"

struct _XDisplay;

namespace framekit {

// The named indicators "Caps Lock", "Num Lock" and "Scroll Lock"; nullopt when the
// server knows none of them.
std::optional<LockKeyState> ReadXkbLockKeys(_XDisplay* display);

}  // namespace framekit
