#include "editor/ui/dialog_placement.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace editor {

namespace {

constexpr int kGap = 8;  // between the photo and the dialog
// The title bar's icon and its close, maximise and minimise buttons.
constexpr int kTitleBarButtons = 140;

}  // namespace

QPoint PlaceBeside(const QRect& photo, const QSize& dialog, const QRect& screen) {
  const int roomRight = screen.right() - photo.right();
  const int roomLeft = photo.left() - screen.left();
  int x = 0;
  if (roomRight >= dialog.width() + kGap) {
    x = photo.right() + 1 + kGap;
  } else if (roomLeft >= dialog.width() + kGap) {
    x = photo.left() - kGap - dialog.width();
  } else {
    x = roomRight >= roomLeft ? screen.right() + 1 - dialog.width() : screen.left();
  }
  // Never off the screen, even for a dialog larger than it: then its top left shows.
  x = std::max(screen.left(), std::min(x, screen.right() + 1 - dialog.width()));
  const int y = std::max(screen.top(), std::min(photo.top(), screen.bottom() + 1 - dialog.height()));
  return {x, y};
}

int CaptionWidth(const QWidget& window) {
  QFont bold = window.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarButtons;
}

}  // namespace editor
