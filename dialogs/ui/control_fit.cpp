/*
 * Sizes dialog controls to their contents, using each widget's own font metrics. A slider gets a
 * right-aligned label that mirrors its formatted value at a fixed width, and a line edit is
 * widened to fit its text within a limit. Neither helper adds anything to a layout.
 */
#include "dialogs/ui/control_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace dialogs {

QLabel* SliderValueLabel(QSlider* slider, std::function<QString(int)> format) {
  auto* label = new QLabel(slider->parentWidget());
  label->setAccessibleName(slider->accessibleName() + QStringLiteral(" value"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  int widest = 0;
  // Measures the two ends of the range and its midpoint: for 0..100 that is 0, 100 and 50.
  for (int value : {slider->minimum(), slider->maximum(), (slider->minimum() + slider->maximum()) / 2})
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(format(value)));
  label->setMinimumWidth(widest + label->fontMetrics().averageCharWidth());
  label->setText(format(slider->value()));
  QObject::connect(slider, &QSlider::valueChanged, label,
                   [label, format](int value) { label->setText(format(value)); });
  return label;
}

void FitFieldToText(QLineEdit* field, int maxWidth) {
  const QString text = field->text();
  QStyleOptionFrame option;
  option.initFrom(field);
  const QSize content(field->fontMetrics().horizontalAdvance(text) + 2 * field->fontMetrics().averageCharWidth(),
                      field->sizeHint().height());
  const int wanted = field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, field).width();
  // The width is never below the field's own size hint and never above maxWidth; if maxWidth is
  // below the hint, maxWidth wins.
  field->setMinimumWidth(std::min(std::max(wanted, field->sizeHint().width()), maxWidth));
  field->setToolTip(text);
  field->setCursorPosition(0);
}

}  // namespace dialogs
