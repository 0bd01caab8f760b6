#include "browser/ui/command_icons.h"

#include "platform/desktop/ui/command_icon.h"

namespace browser {

// Passes the command's icon, id and tool-tip text to the desktop CommandIcon.
QIcon CommandIcon(const BrowserCommand& command) {
  return desktop::CommandIcon(command.icon, command.id, ToolTipText(command));
}

}  // namespace browser
