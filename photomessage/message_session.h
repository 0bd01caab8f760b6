// Values shared by every photo message reader of a program for the program's run.
#pragma once

#include <cstdint>
#include <string>

namespace photomessage {

// The password last typed into the password prompt; empty at start, emptied when a
// prompt is cancelled or answered wrongly.
std::string& SessionMessagePassword();

// Where the next attachment block to the front ends, as a negative offset from the end
// of the file. Reading the message block sets it; each attachment block moves it.
int64_t& MessageBlockCursor();

}  // namespace photomessage
