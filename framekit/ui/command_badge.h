// The last resort of a tool bar button: a small badge drawn with up to three initials of
// the command's tool tip, for a command that has no picture of its own, so that a button
// never falls back to a clipped text label.
#pragma once

#include <QIcon>
#include <QString>

namespace framekit {

// "Rotate Clockwise by 90" -> "RC9"; "?" when the text has no letters or digits.
QString CommandInitials(const QString& toolTip);

// The badge of `toolTip`, tinted by `id` so that neighbouring badges tell apart.
QIcon CommandBadge(int id, const QString& toolTip);

}  // namespace framekit
