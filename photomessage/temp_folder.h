// The attachment action's working folder: "tandrel/Temp" in the user's cache folder.
#pragma once

#include <string>

namespace photomessage {

// $XDG_CACHE_HOME/tandrel/Temp, or ~/.cache/tandrel/Temp when that is unset or relative.
std::string AttachmentTempFolder();

// The temporary file name inside it.
inline constexpr const char* kTempFileName = "file.tmp";

// Deletes whatever is at `folder` (with its contents; a link is removed, not followed)
// and creates it again, with every missing parent, as a folder only the user can enter
// (mode 0700). False when the folder is not there afterwards.
bool RecreateTempFolder(const std::string& folder);

}  // namespace photomessage
