/*
 * Builds a splash window over a painted picture and shows a single line of progress text in a band
 * near the picture's bottom. SetText stores the text and repaints straight away while the window
 * is visible, and drawContents draws it elided to the band's width. ShowCentred places the window
 * in the centre of the primary screen's available area before showing it, and Destroy hides it and
 * lets pending events run before closing.
 */
#include "browser/ui/frame/simple_splash_wnd.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace browser {

namespace {

// Our own splash picture: the program's name on a calm gradient.
QPixmap SplashPicture() {
  QPixmap picture(420, 260);
  QPainter p(&picture);
  QLinearGradient sky(0, 0, 0, picture.height());
  sky.setColorAt(0, QColor(38, 74, 120));
  sky.setColorAt(1, QColor(196, 214, 232));
  p.fillRect(picture.rect(), sky);
  QFont title = p.font();
  title.setPointSize(30);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 40, picture.width(), 70), Qt::AlignCenter, QStringLiteral("Tandrel"));
  QFont sub = p.font();
  sub.setPointSize(11);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRect(0, 110, picture.width(), 30), Qt::AlignCenter, QStringLiteral("Photo browser"));
  return picture;
}

}  // namespace

CSimpleSplashWnd::CSimpleSplashWnd() : QSplashScreen(SplashPicture()) {
  setWindowTitle(QStringLiteral("Hestle initizlizing ..."));
  setAccessibleName(QStringLiteral("Hestle initizlizing ..."));
  setCursor(Qt::WaitCursor);
}

// QRect(QPoint, QPoint) counts both corners, hence the -1; for the 420x260 picture the band runs
// from (16, 206) to (403, 253), which is 388 by 48.
QRect CSimpleSplashWnd::TextBand(const QSize& picture) {
  return QRect(QPoint(16, picture.height() - 54), QPoint(picture.width() - 16 - 1, picture.height() - 6 - 1));
}

void CSimpleSplashWnd::SetText(const QString& text) {
  // Unchanged text causes no repaint.
  if (text == m_text) return;
  m_text = text;
  setAccessibleDescription(text);
  // repaint paints at once instead of waiting for the event loop.
  if (isVisible()) repaint();
}

void CSimpleSplashWnd::ShowCentred() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    // For the 420-pixel-wide picture on a 1920-wide work area, the left edge lands at work.left()
    // + 750.
    move(work.left() + (work.width() - width()) / 2, work.top() + (work.height() - height()) / 2);
  }
  show();
  raise();
  repaint();
}

void CSimpleSplashWnd::Destroy() {
  hide();
  // User input is excluded, so pending hide and paint events are handled without reacting to
  // clicks or keys.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  close();
}

void CSimpleSplashWnd::drawContents(QPainter* painter) {
  if (m_text.isEmpty()) return;
  const QRect band = TextBand(pixmap().deviceIndependentSize().toSize());
  painter->setPen(Qt::black);
  // Text wider than the band is cut off on the right with an ellipsis.
  const QString line = painter->fontMetrics().elidedText(m_text, Qt::ElideRight, band.width());
  painter->drawText(band, Qt::AlignCenter | Qt::TextSingleLine, line);
}

}  // namespace browser
