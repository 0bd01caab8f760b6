/*
 * A disabled button, 130 pixels square, that paints its preview image at the top-left corner, or
 * paints as a plain button when it has none.
 */
#include "dialogs/ui/rotate_preview_button.h"

#include <QPainter>

#include "dialogs/ui/rotate_preview.h"

namespace dialogs {

CRotatePreviewButton::CRotatePreviewButton(QWidget* parent) : QPushButton(parent) {
  setEnabled(false);
  setFixedSize(kRotatePreviewSide, kRotatePreviewSide);
}

void CRotatePreviewButton::SetPreview(const QImage& preview) {
  m_preview = preview;
  update();
}

void CRotatePreviewButton::paintEvent(QPaintEvent* event) {
  if (m_preview.isNull()) {
    QPushButton::paintEvent(event);  // the plain grey button
    return;
  }
  QPainter painter(this);
  // The fill covers whatever a non-square preview leaves bare.
  painter.fillRect(rect(), palette().button());
  painter.drawImage(QPoint(0, 0), m_preview);
}

}  // namespace dialogs
