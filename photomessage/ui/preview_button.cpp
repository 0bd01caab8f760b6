/*
 * Keeps the loaded picture whole and paints a cached copy of it, resized by nearest neighbour to
 * fit the control and centred. Load and SetLoaded empty the cache, so the next paint builds it
 * again. paintEvent rebuilds the cache only when the control's size differs from the size it was
 * last built for. When the copy or the resize fails, the cache stays null and the control is
 * filled black.
 */
#include "photomessage/ui/preview_button.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/image_ops.h"
#include "platform/messages/message_service.h"

namespace photomessage::ui {

CPreviewButton::CPreviewButton(QWidget* parent) : QWidget(parent) {
  setObjectName("1199");
  setAccessibleName("Picture preview");
  setMinimumSize(120, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize CPreviewButton::sizeHint() const { return {246, 198}; }

// Clearing m_drawnFor makes the next paint resize the new picture even when the control has kept
// its size.
void CPreviewButton::Load(const std::string& path, int format) {
  m_picture.Destroy();
  m_picture.Load(path, format);
  m_drawn = QImage();
  m_drawnFor = QSize();
  update();
}

void CPreviewButton::SetLoaded(bool loaded) {
  m_bLoaded = loaded;
  if (!loaded) {
    m_picture.Destroy();
    m_drawn = QImage();
    m_drawnFor = QSize();
  }
  update();
}

// Worked example: a 400x300 picture in a 246x198 box gives scale = min(0.615, 0.66) = 0.615, so
// the size is 246x184 (184.5 truncated). The clamp keeps thin pictures visible: 1000x1 scales to a
// height of 0, which becomes 1.
QSize CPreviewButton::FittedSize(int w, int h, QSize box) {
  if (w < 1 || h < 1 || box.width() < 1 || box.height() < 1) return {};
  const double scale = std::min(static_cast<double>(box.width()) / w,
                                static_cast<double>(box.height()) / h);
  const int dw = std::clamp(static_cast<int>(w * scale), 1, box.width());
  const int dh = std::clamp(static_cast<int>(h * scale), 1, box.height());
  return {dw, dh};
}

void CPreviewButton::paintEvent(QPaintEvent*) {
  if (!m_bLoaded) return;
  const int w = m_picture.GetWidth(), h = m_picture.GetHeight();
  if (w < 1 || h < 1) return;
  const QSize drawn = FittedSize(w, h, size());
  if (drawn.isEmpty()) return;
  QPainter painter(this);
  if (m_drawnFor != size()) {
    // Resize a copy: the loaded picture stays whole for the next size of the control.
    imagekit::CImage copy;
    m_drawn = QImage();
    engine::Failures failures;
    if (engine::CopyImage(m_picture, copy, &failures) &&
        engine::ResizeNearest(copy, drawn.width(), drawn.height(), &failures)) {
      // The QImage first wraps the bytes of `copy`, which is destroyed at the end of this block.
      // copy() gives m_drawn a buffer of its own.
      m_drawn = QImage(copy.Bits(), copy.GetWidth(), copy.GetHeight(),
                       static_cast<qsizetype>(copy.Stride()), QImage::Format_BGR888)
                    .copy();
    }
    // This is recorded even after a failure, so a failed resize is not tried again, and its
    // notices are not shown again, on every paint until the size changes.
    m_drawnFor = size();
    for (const tandrel::Status& failure : failures) tandrel::ShowNotice(engine::AllocationNotice(failure));
  }
  if (m_drawn.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // Worked example: a 246x184 image in a 246x198 control is drawn at (0, 7).
  painter.drawImage(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), m_drawn);
}

}  // namespace photomessage::ui
