// The picture of a tool bar button of either program. A command names its icon in its
// table: a freedesktop icon-theme name ("edit-copy") where the desktop theme has a fitting
// picture, else one of our own ("tandrel-red-eye"). Every name has our own SVG
// (icons/tandrel-<name>.svg, "tandrel-" added once), shipped in the resources and used
// when the theme lacks the icon or there is no theme at all; a command with no SVG gets a
// badge of its tool tip's initials.
#pragma once

#include <QIcon>
#include <QString>

namespace framekit {

// The resource path of our SVG for an icon name: "edit-copy" and "tandrel-edit-copy" both
// give ":/tandrel-icons/tandrel-edit-copy.svg" (whether or not the file exists).
QString CommandSvgPath(const char* iconName);

// The theme's icon for a freedesktop name, falling back to our SVG; our SVG alone for a
// "tandrel-" name; the badge of `toolTip` tinted by `id` when the name is empty or has no SVG.
QIcon CommandIcon(const char* iconName, int id, const QString& toolTip);

}  // namespace framekit
