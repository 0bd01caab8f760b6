// Where a printed photo goes on the page: as large as the printable area allows inside a
// margin, its shape kept (its physical shape, from its own resolution and the printer's),
// centred.
#pragma once

#include <QRect>
#include <QSize>

namespace browser {

// The margin, in the printer's device pixels, kept free on every side where the page has
// room for it.
inline constexpr int kPrintMargin = 80;

// page: the printable area in device pixels; physical: the photo's size in the same
// pixels (its pixel size scaled by printer resolution over photo resolution). An empty
// rectangle when either has no size.
QRect FitPrintRect(QSize page, double physicalWidth, double physicalHeight);

}  // namespace browser
