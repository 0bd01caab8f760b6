// The programs' own icons (the ones installed for the desktop's menu), built into the
// resources, for the windows that show them, such as the About boxes.
#pragma once

#include <QPixmap>

namespace framekit {

// The icon of "tandrel" or "morvik" drawn at size x size device-independent pixels, sharp
// on a screen of devicePixelRatio; null for another name.
QPixmap ProgramPicture(const char* program, int size, qreal devicePixelRatio = 1.0);

}  // namespace framekit
