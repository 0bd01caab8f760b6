/*
 * Gives each command its tool bar icon.
 */
#include "browser/ui/frame/command_icons.h"

#include "framekit/ui/command_icon.h"

namespace browser {

// Passes the command's icon name, its id and its tool tip along.
QIcon CommandIcon(const BrowserCommand& command) {
  return framekit::CommandIcon(command.icon, command.id, ToolTipText(command));
}

}  // namespace browser
