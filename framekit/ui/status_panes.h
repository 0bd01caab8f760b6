// The status bar of both programs' main windows: objectName "59393", "Status Bar", with
// its panes as permanent labels. The first pane shows the pointer's position and colour,
// left-aligned and wide enough for any readout; the others (CAP, NUM...) are centred, and the lock keys'
// panes follow the keys (lock_keys.h).
#pragma once

#include <QList>
#include <span>

class QLabel;
class QString;
class QStatusBar;
class QWidget;

namespace framekit {

struct StatusPane {
  const char* id;    // objectName
  const char* text;  // the text shown
  const char* name;  // accessible name
};

// The pointer pane is at least this wide, and wide enough for kWidestReadout.
inline constexpr int kPointerPaneWidth = 210;
inline constexpr const char* kWidestReadout = " x: -99999 y: -99999  RGB: (255, 255, 255)";

// Names `bar` and adds one label per pane, in order.
QList<QLabel*> CreateStatusPanes(QStatusBar& bar, std::span<const StatusPane> panes);

// When the pointer leaves `area`, the pointer pane shows its first text again instead
// of the last position it read.
void ClearPointerPaneOnLeave(QWidget* area, QLabel* pointerPane);

// Shows a readout in the pointer pane; an empty one shows the pane's first text again.
void ShowPointerReadout(QLabel* pointerPane, const QString& readout);

}  // namespace framekit
