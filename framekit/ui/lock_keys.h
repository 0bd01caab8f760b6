// The CAP, NUM and SCRL panes of the status bar show the lock keys' real state, read
// from the X keyboard extension. Where it cannot be read (Wayland, no display) the panes
// stay empty rather than claim a state.
#pragma once

#include <QList>
#include <optional>

class QLabel;

namespace framekit {

struct LockKeyState {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// The pane ids (objectName) of the three lock keys.
inline constexpr const char* kCapsLockPane = "59137";
inline constexpr const char* kNumLockPane = "59138";
inline constexpr const char* kScrollLockPane = "59139";

// The lock keys' indicators from the X server's keyboard extension; nullopt when the
// program does not run on X or the extension does not answer.
std::optional<LockKeyState> ReadLockKeys();

// Shows state in the lock-key panes among `panes` (recognised by objectName): a pane holds
// its text ("CAP") while its key is on and is empty while it is off or unknown. Each
// pane keeps the width of its text, so the others do not move.
void ShowLockKeys(const QList<QLabel*>& panes, const std::optional<LockKeyState>& state);

// Keeps the lock-key panes among `panes` current: read now, after every key press or
// release in the program and whenever it becomes active again.
void FollowLockKeys(const QList<QLabel*>& panes);

}  // namespace framekit
