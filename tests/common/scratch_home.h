// Every test process runs with its own scratch home: HOME, the XDG folders and the
// registry folder point into a fresh temporary folder, removed when the process ends.
// A test that forgets to pick its own folders therefore never reaches the user's files,
// and programs the tests start inherit the same environment.
#pragma once

namespace tandrel::testing {

// Creates the scratch folder and points the environment at it. Safe to call more than once.
void UseScratchHome();

}  // namespace tandrel::testing
