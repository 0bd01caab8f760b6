/*
 * Reads the three lock indicators by name from the X keyboard extension and merges them into one
 * LockKeyState, where an indicator the server cannot report counts as off.
 */
#include "framekit/ui/lock_keys_xkb.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace framekit {
namespace {

std::optional<bool> NamedIndicator(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);  // only if the server knows the name
  if (atom == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on == True;
}

}  // namespace

std::optional<LockKeyState> ReadXkbLockKeys(_XDisplay* display) {
  const std::optional<bool> caps = NamedIndicator(display, "Caps Lock");
  const std::optional<bool> num = NamedIndicator(display, "Num Lock");
  const std::optional<bool> scroll = NamedIndicator(display, "Scroll Lock");
  // Only when all three are unknown is the whole state unknown; one known indicator is enough.
  if (!caps && !num && !scroll) return std::nullopt;
  return LockKeyState{caps.value_or(false), num.value_or(false), scroll.value_or(false)};
}

}  // namespace framekit
