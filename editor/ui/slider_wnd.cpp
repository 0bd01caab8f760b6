/*
 * Builds the adjustment dialogs' slider and the two ways of laying it out between end labels. The
 * slider re-emits valueChanged as scrolled, but SetRangeAndPosition and SetPosition change it
 * under a QSignalBlocker, so positions set by a dialog send no scrolled. Button and key releases
 * are passed to QSlider first and then emitted as mouseUp and keyUp.
 */
#include "editor/ui/slider_wnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace editor {

CSliderWnd::CSliderWnd(int id, const QString& accessibleName, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setObjectName(QString::number(id));
  setAccessibleName(accessibleName);
  // A page step of 1 makes a click on the groove move one position at a time.
  setPageStep(1);
  setTickPosition(QSlider::TicksBelow);
  connect(this, &QSlider::valueChanged, this, &CSliderWnd::scrolled);
}

void CSliderWnd::SetRangeAndPosition(int minimum, int maximum, int position) {
  // The blocker lasts to the end of the method, so a valueChanged from setRange clamping the old
  // value is held back too.
  const QSignalBlocker quiet(this);
  setRange(minimum, maximum);
  setValue(position);
  // Each position gets room enough to be hit with the mouse.
  setMinimumWidth(std::max(minimumWidth(), (maximum - minimum + 1) * kPixelsPerStep));
}

void CSliderWnd::SetPosition(int position) {
  const QSignalBlocker quiet(this);
  setValue(position);
}

void CSliderWnd::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  emit mouseUp();
}

void CSliderWnd::keyReleaseEvent(QKeyEvent* event) {
  QSlider::keyReleaseEvent(event);
  // Auto-repeated releases are skipped, so holding an arrow key gives a single keyUp when the key
  // is let go.
  if (!event->isAutoRepeat()) emit keyUp();
}


void AddLabelledRow(QGridLayout& grid, int row, CSliderWnd* slider, const char* left, const char* right) {
  QWidget* parent = slider->parentWidget();
  grid.addWidget(new QLabel(QString::fromLatin1(left), parent), row, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid.addWidget(slider, row, 1);
  grid.addWidget(new QLabel(QString::fromLatin1(right), parent), row, 2, Qt::AlignLeft | Qt::AlignVCenter);
  // The stretch on the middle column gives all spare width to the sliders, keeping the label
  // columns at their widest label.
  grid.setColumnStretch(1, 1);
}

QWidget* LabelledRow(CSliderWnd* slider, const char* left, const char* right, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QString::fromLatin1(left), row));
  layout->addWidget(slider, 1);
  layout->addWidget(new QLabel(QString::fromLatin1(right), row));
  return row;
}

}  // namespace editor
