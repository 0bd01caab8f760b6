// The main windows' accessible name is their title: a screen reader then hears which
// photo or folder is open, not just the program's name.
#pragma once

class QWidget;

namespace framekit {

// Sets window's accessible name to its title now and whenever the title changes (Qt's
// "[*]" modified-mark placeholder left out).
void NameFollowsTitle(QWidget* window);

}  // namespace framekit
