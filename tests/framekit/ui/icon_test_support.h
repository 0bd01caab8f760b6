// What the tool bar icon tests share: a bare desktop (no icon theme) for the length of a
// test, a picture of an icon at a size, and its shape (the pixels at least half opaque),
// so that two pictures differing only in colour still count as the same picture.
#pragma once

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "framekit/ui/command_icon.h"

namespace icon_test {

// The theme and the unthemed searches look into an empty folder; the previous settings
// come back at the end.
class NoIconTheme {
 public:
  NoIconTheme()
      : m_paths(QIcon::themeSearchPaths()),
        m_fallbackPaths(QIcon::fallbackSearchPaths()),
        m_theme(QIcon::themeName()) {
    QIcon::setThemeSearchPaths({m_empty.path()});
    QIcon::setFallbackSearchPaths({m_empty.path()});
    QIcon::setThemeName(QString());
  }
  ~NoIconTheme() {
    QIcon::setThemeSearchPaths(m_paths);
    QIcon::setFallbackSearchPaths(m_fallbackPaths);
    QIcon::setThemeName(m_theme);
  }
  NoIconTheme(const NoIconTheme&) = delete;
  NoIconTheme& operator=(const NoIconTheme&) = delete;

 private:
  QTemporaryDir m_empty;
  QStringList m_paths, m_fallbackPaths;
  QString m_theme;
};

inline QImage Picture(const QIcon& icon, int size = 24) {
  return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline int OpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
  }
  return count;
}

// The pixels inside one shape and outside the other (every pixel when the sizes differ).
inline int ShapeDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      count += (qAlpha(a.pixel(x, y)) >= 128) != (qAlpha(b.pixel(x, y)) >= 128) ? 1 : 0;
    }
  }
  return count;
}

// Two pictures this many shape pixels apart at 24 px are told apart at a glance.
inline constexpr int kDistinctPixels = 12;

inline QList<QAction*> Buttons(QToolBar* bar) {
  QList<QAction*> buttons;
  for (QAction* a : bar->actions()) {
    if (!a->isSeparator()) buttons.append(a);
  }
  return buttons;
}

// Every button of `bar` (made under NoIconTheme) shows our own SVG of the icon its command
// names, and shows something at 16, 24 and 40 px.
inline void CheckOwnPictures(QToolBar* bar, const std::function<const char*(int)>& iconName) {
  const QList<QAction*> buttons = Buttons(bar);
  QVERIFY(buttons.size() >= 10);
  for (QAction* a : buttons) {
    const char* name = iconName(a->data().toInt());
    QVERIFY2(name != nullptr && *name != '\0', qPrintable(a->toolTip()));
    const QString svg = framekit::CommandSvgPath(name);
    QVERIFY2(QFile::exists(svg), qPrintable(svg));
    QVERIFY(!a->icon().isNull());
    for (int size : {16, 24, 40}) {
      QVERIFY2(OpaquePixels(Picture(a->icon(), size)) > 0,
               qPrintable(a->toolTip() + QLatin1Char(' ') + QString::number(size)));
    }
    QVERIFY2(Picture(a->icon()) == Picture(QIcon(svg)), qPrintable(a->toolTip()));
  }
}

// No two buttons of `bar` share a shape at 24 px.
inline void CheckDistinctPictures(QToolBar* bar) {
  const QList<QAction*> buttons = Buttons(bar);
  QVERIFY(buttons.size() >= 10);
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    for (qsizetype j = i + 1; j < buttons.size(); ++j) {
      const int apart = ShapeDifference(Picture(buttons[i]->icon()), Picture(buttons[j]->icon()));
      QVERIFY2(apart >= kDistinctPixels,
               qPrintable(buttons[i]->toolTip() + QStringLiteral(" looks like ") + buttons[j]->toolTip()));
    }
  }
}

}  // namespace icon_test
