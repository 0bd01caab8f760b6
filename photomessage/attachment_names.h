// The attachment and start-file names come from the message, that is from whoever made
// the file; they are cut down to a plain file name before they touch the disk.
#pragma once

#include <string>

namespace photomessage {

// The last path component ("/" and "\" both split, as messages come from Windows
// tools). Empty when nothing usable is left: an empty name, "." or "..".
std::string SafeAttachmentName(const std::string& name);

// The name the save dialog proposes for an attachment: never a hidden file nor a
// special name, since one Return would otherwise write ".profile" or the like into the
// folder shown. A name that begins with a dot gets "attachment" in front
// (".xsessionrc" -> "attachment.xsessionrc"); an empty name, "." and ".." become
// "attachment".
std::string VisibleSaveName(const std::string& name);

// The text after the last "." of the name's last component, in lower case (ASCII);
// empty when there is none.
std::string LowerExtension(const std::string& name);

}  // namespace photomessage
