// Pins every thread of the process to the first processor it may run on.
#pragma once

namespace browser {

// True when the process's threads now run on one processor only.
bool PinProcessToFirstProcessor();

}  // namespace browser
