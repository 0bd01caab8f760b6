// The colours the sheet's selection mark is drawn in: the desktop palette's highlight
// behind the label, and a text colour that stays readable on it.
#pragma once

#include <QColor>
#include <QPalette>

namespace browser {

struct SelectionColours {
  QColor highlight;
  QColor text;
};

// Contrast ratio of two colours after WCAG 2 (1 to 21; the order does not matter).
double ContrastRatio(const QColor& a, const QColor& b);

// The palette's Highlight and HighlightedText; when that pair reads worse than 4.5:1 the
// text becomes black or white, whichever reads better on the highlight (one always does).
SelectionColours ReadableSelectionColours(const QPalette& palette,
                                          QPalette::ColorGroup group = QPalette::Active);

inline constexpr double kMinimumTextContrast = 4.5;

}  // namespace browser
