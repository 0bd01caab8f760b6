// Renaming a file or folder without ever replacing what is already at the destination.
#pragma once

#include <string>
#include <system_error>

namespace photofile {

// rename(2) that never replaces an existing destination; ec says why not (EEXIST, EXDEV
// across file systems, ...).
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& ec);

}  // namespace photofile
