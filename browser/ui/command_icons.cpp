#include "browser/ui/command_icons.h"

#include <QPainter>
#include <QPixmap>

namespace browser {

namespace {

// Up to three initials of the command's tool tip ("Rotate Clockwise by 90" -> "RC9").
QString Initials(const BrowserCommand& c) {
  QString initials;
  for (const QString& word : ToolTipText(c).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (initials.size() == 3) break;
    if (word.front().isLetterOrNumber()) initials += word.front().toUpper();
  }
  return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QIcon Badge(const BrowserCommand& c) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The hue follows the id, so neighbouring buttons tell apart.
  const QColor fill = QColor::fromHsv((c.id * 47) % 360, 110, 200);
  p.setBrush(fill);
  p.setPen(fill.darker(150));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(Initials(c).size() > 2 ? 10 : 13);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(picture.rect(), Qt::AlignCenter, Initials(c));
  return QIcon(picture);
}

}  // namespace

QIcon CommandIcon(const BrowserCommand& command) {
  const QString name = QString::fromLatin1(command.icon);
  if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return Badge(command);
}

}  // namespace browser
