#include "framekit/ui/command_icon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "framekit/ui/command_badge.h"

// The resources live in a static library: nothing refers to them, so the linker would drop
// them unless initialised by hand (outside any namespace, as the macro needs).
static void InitTandrelIcons() { Q_INIT_RESOURCE(tandrel_icons); }

namespace framekit {

namespace {

constexpr QLatin1StringView kOwnPrefix("tandrel-");

// Our SVG drawn here at the tool bars' sizes, plain and doubled, for a system without Qt's
// SVG icon engine (a plugin); null when the file cannot be read as SVG.
QIcon DrawnIcon(const QString& path) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int size : {16, 24, 32, 40, 48, 64, 80}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

// Our SVG as an icon, rendered by Qt's SVG icon engine at each size asked for (drawn by
// DrawnIcon without it), or a null icon when there is no such file.
QIcon OwnIcon(const QString& path) {
  if (!QFile::exists(path)) return {};
  QIcon icon(path);
  if (!icon.pixmap(24, 24).isNull()) return icon;
  return DrawnIcon(path);
}

}  // namespace

QString CommandSvgPath(const char* iconName) {
  QString name = QString::fromLatin1(iconName != nullptr ? iconName : "");
  if (!name.startsWith(kOwnPrefix)) name.prepend(kOwnPrefix);
  return QStringLiteral(":/tandrel-icons/") + name + QStringLiteral(".svg");
}

QIcon CommandIcon(const char* iconName, int id, const QString& toolTip) {
  static const bool resourcesReady = (InitTandrelIcons(), true);
  Q_UNUSED(resourcesReady);
  const QString name = QString::fromLatin1(iconName != nullptr ? iconName : "");
  QIcon own = name.isEmpty() ? QIcon() : OwnIcon(CommandSvgPath(iconName));
  if (own.isNull()) own = CommandBadge(id, toolTip);
  // Our own names are never asked of the theme: a theme knows nothing of them.
  if (name.isEmpty() || name.startsWith(kOwnPrefix)) return own;
  return QIcon::fromTheme(name, own);
}

}  // namespace framekit
