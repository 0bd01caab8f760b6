// Work that reads, decodes or saves files, run for a command of the window: on a thread
// of its own while the user-interface thread keeps repainting and resizing the window
// (a local event loop that takes no user input and leaves the folder watches and
// sockets for later), so the command's steps stay in order
// and the window never stalls on a slow file.
#pragma once

#include <functional>

namespace browser {

// Returns once work has ended. work must not touch widgets or the document; it runs
// here when no thread can be started.
void RunOffUiThread(const std::function<void()>& work);

}  // namespace browser
