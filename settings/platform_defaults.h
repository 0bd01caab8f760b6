// Linux defaults of the settings that name folders and programs.
#pragma once

#include <string>

namespace settings {

// The user's home folder ($HOME, else the password database, else "/").
std::string HomeFolder();

// The folder that holds the running program (empty when it cannot be told).
std::string ProgramFolder();

// The first of kolourpaint, pinta, gimp found on PATH, else "xdg-open".
std::string DefaultPaintProgram();

}  // namespace settings
