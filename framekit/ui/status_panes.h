// The status bar of both programs' main windows: objectName "59393", "Status Bar", with
// its panes as permanent labels. The first pane shows the pointer's position and colour,
// left-aligned in a fixed width; the others (CAP, NUM...) are centred.
#pragma once

#include <QList>
#include <span>

class QLabel;
class QStatusBar;

namespace framekit {

struct StatusPane {
  const char* id;    // objectName
  const char* text;  // the text shown
  const char* name;  // accessible name
};

// Names `bar` and adds one label per pane, in order.
QList<QLabel*> CreateStatusPanes(QStatusBar& bar, std::span<const StatusPane> panes);

}  // namespace framekit
