// CSliderWnd: the adjustment dialogs' slider. Scroll is valueChanged (dragging or a
// click on the groove); MouseUp and KeyUp are the release of a mouse button or a key
// over the slider. Positions set by the dialog itself emit nothing.
#pragma once

#include <QSlider>

namespace editor {

class CSliderWnd : public QSlider {
  Q_OBJECT
 public:
  CSliderWnd(int id, const QString& accessibleName, QWidget* parent = nullptr);
  // Range and position without a Scroll event.
  void SetRangeAndPosition(int minimum, int maximum, int position);
  void SetPosition(int position);

 signals:
  void scrolled(int position);
  void mouseUp();
  void keyUp();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

// A slider between its two end labels, as the adjustment dialogs lay them out.
QWidget* LabelledRow(CSliderWnd* slider, const char* left, const char* right, QWidget* parent);

}  // namespace editor
