#include "editor/ui/slider_wnd.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace editor {

CSliderWnd::CSliderWnd(int id, const QString& accessibleName, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setObjectName(QString::number(id));
  setAccessibleName(accessibleName);
  setPageStep(1);
  setTickPosition(QSlider::TicksBelow);
  connect(this, &QSlider::valueChanged, this, &CSliderWnd::scrolled);
}

void CSliderWnd::SetRangeAndPosition(int minimum, int maximum, int position) {
  const QSignalBlocker quiet(this);
  setRange(minimum, maximum);
  setValue(position);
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
  if (!event->isAutoRepeat()) emit keyUp();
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
