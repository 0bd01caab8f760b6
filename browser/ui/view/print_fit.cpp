/*
 * Scales the photo's physical size by the smaller of the two area-to-size ratios, so it fits both
 * ways, then centres the result inside the margin-inset area.
 */
#include "browser/ui/view/print_fit.h"

#include <algorithm>
#include <cmath>

namespace browser {

QRect FitPrintRect(QSize page, double physicalWidth, double physicalHeight) {
  if (page.width() <= 0 || page.height() <= 0 || !(physicalWidth > 0) || !(physicalHeight > 0)) return {};
  // A page too small for the margin is used whole.
  const int margin = std::min({kPrintMargin, page.width() / 4, page.height() / 4});
  const QRect area(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin);
  const double scale = std::min(area.width() / physicalWidth, area.height() / physicalHeight);
  // Rounding down can give zero for a very thin photo; the clamp keeps at least one pixel.
  const int width = std::clamp(static_cast<int>(std::floor(physicalWidth * scale)), 1, area.width());
  const int height = std::clamp(static_cast<int>(std::floor(physicalHeight * scale)), 1, area.height());
  return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
}

}  // namespace browser
