// Where a dialog that previews its changes on the photo goes: beside the photo, so that
// the photo stays in sight, and always on the screen; and a width that keeps its caption whole.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace editor {

// The top left corner for a dialog of frame size `dialog` beside `photo` (global
// coordinates) on `screen` (its available area): right of the photo when it fits there,
// else left of it, else against the screen edge on the roomier side; level with the
// photo's top. The dialog never leaves the screen.
QPoint PlaceBeside(const QRect& photo, const QSize& dialog, const QRect& screen);

// The least width at which a window manager's title bar shows the window's whole title
// beside its buttons (the title drawn bold, as most do).
int CaptionWidth(const QWidget& window);

}  // namespace editor
