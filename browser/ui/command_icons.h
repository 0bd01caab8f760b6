// Tool bar pictures: the desktop theme's icon when it has one, else a small badge of our
// own with the command's initials, so every button shows something.
#pragma once

#include <QIcon>

#include "browser/ui/browser_commands.h"

namespace browser {

QIcon CommandIcon(const BrowserCommand& command);

}  // namespace browser
