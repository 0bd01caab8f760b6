// The start-up splash: a picture with one line of text in a band near its bottom edge,
// centred on the desktop's work area while the main frame builds its bars.
#pragma once

#include <QSplashScreen>
#include <QString>

namespace browser {

class CSimpleSplashWnd : public QSplashScreen {
 public:
  CSimpleSplashWnd();

  // Sets the text line and repaints at once when it changed and the splash is visible.
  void SetText(const QString& text);
  QString Text() const { return m_text; }
  // Centres the splash on the work area of the primary screen and shows it on top.
  void ShowCentred();
  // Hides, lets pending paints run, and closes.
  void Destroy();

  // The band the text is drawn in: 16 pixels in from both sides, from 54 to 6 pixels
  // above the bottom edge.
  static QRect TextBand(const QSize& picture);

 protected:
  void drawContents(QPainter* painter) override;

 private:
  QString m_text = QStringLiteral("Initializing ...");
};

}  // namespace browser
