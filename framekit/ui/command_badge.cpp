/*
 * Draws a 32 x 32 rounded-square badge that holds up to three initials of a tool tip, filled with
 * a hue derived from the command id.
 */
#include "framekit/ui/command_badge.h"

#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace framekit {

QString CommandInitials(const QString& toolTip) {
  QString initials;
  for (const QString& word : toolTip.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (initials.size() == 3) break;
    // A word only counts if its first character is a letter or digit.
    if (word.front().isLetterOrNumber()) initials += word.front().toUpper();
  }
  return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QIcon CommandBadge(int id, const QString& toolTip) {
  const QString initials = CommandInitials(toolTip);
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Each id step turns the hue by 47 degrees: id 8 gives 376 % 360 = 16.
  const QColor fill = QColor::fromHsv((id * 47) % 360, 110, 200);
  p.setBrush(fill);
  p.setPen(fill.darker(150));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  QFont font = p.font();
  font.setBold(true);
  // Three initials use a 10-pixel font, so they fit the badge.
  font.setPixelSize(initials.size() > 2 ? 10 : 13);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(picture.rect(), Qt::AlignCenter, initials);
  return QIcon(picture);
}

}  // namespace framekit
