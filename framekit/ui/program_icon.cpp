#include "framekit/ui/program_icon.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cmath>

// The resources of the static library, initialised by hand (see command_icon.cpp).
static void InitProgramIcons() { Q_INIT_RESOURCE(tandrel_icons); }

namespace framekit {

QPixmap ProgramPicture(const char* program, int size, qreal devicePixelRatio) {
  static const bool resourcesReady = (InitProgramIcons(), true);
  Q_UNUSED(resourcesReady);
  const QString name = QString::fromLatin1(program != nullptr ? program : "");
  if (name != QLatin1String("tandrel") && name != QLatin1String("morvik")) return {};
  // Drawn by the SVG renderer itself: no icon engine plugin is needed.
  QSvgRenderer renderer(QStringLiteral(":/tandrel-apps/") + name + QStringLiteral(".svg"));
  if (!renderer.isValid() || size <= 0) return {};
  const int pixels = static_cast<int>(std::lround(size * devicePixelRatio));
  QPixmap picture(pixels, pixels);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter);
  painter.end();
  picture.setDevicePixelRatio(devicePixelRatio);
  return picture;
}

}  // namespace framekit
