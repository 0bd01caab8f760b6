// Tool bar pictures: the desktop theme's icon where the command names a theme icon and the
// theme has it, else our own SVG (framekit::CommandIcon).
#pragma once

#include <QIcon>

#include "browser/ui/frame/browser_commands.h"

namespace browser {

QIcon CommandIcon(const BrowserCommand& command);

}  // namespace browser
