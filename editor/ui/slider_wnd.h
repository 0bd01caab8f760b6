// CSliderWnd: the adjustment dialogs' slider. Scroll is valueChanged (dragging or a
// click on the groove); MouseUp and KeyUp are the release of a mouse button or a key
// over the slider. Positions set by the dialog itself emit nothing.
#pragma once

#include <QSlider>

class QGridLayout;

namespace editor {

class CSliderWnd : public QSlider {
  Q_OBJECT
 public:
  // The least width a position of the range gets.
  static constexpr int kPixelsPerStep = 12;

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
// The same as row `row` of a grid whose end labels share columns, so that the sliders
// of the rows start and end together whatever their labels' lengths.
void AddLabelledRow(QGridLayout& grid, int row, CSliderWnd* slider, const char* left, const char* right);

}  // namespace editor
