// Tool bar icons of both programs: the desktop theme's icon when it has one, else a
// small badge drawn with up to three initials of the command's tool tip, so a button
// never falls back to a clipped text label.
#pragma once

#include <QIcon>
#include <QString>

namespace desktop {

// "Rotate Clockwise by 90" -> "RC9"; "?" when the text has no letters or digits.
QString CommandInitials(const QString& toolTip);

// The theme icon `themeName` when the theme has it, else the badge of `toolTip`, tinted
// by `id` so neighbouring buttons tell apart.
QIcon CommandIcon(const char* themeName, int id, const QString& toolTip);

}  // namespace desktop
