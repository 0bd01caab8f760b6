// Controls that show what they hold: a slider's value beside it, a field wide enough for
// its text.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QSlider;

namespace dialogs {

// A label (parent: the slider's parent) showing format(value) of slider, kept current and
// as wide as the widest value of the slider's range, so nothing moves as it slides. Its
// accessible name is the slider's with " value".
QLabel* SliderValueLabel(QSlider* slider, std::function<QString(int)> format);

// Widens field so its whole text shows, up to maxWidth pixels; a longer text stays
// whole in the field's tool tip, and the field shows its start.
void FitFieldToText(QLineEdit* field, int maxWidth);

}  // namespace dialogs
