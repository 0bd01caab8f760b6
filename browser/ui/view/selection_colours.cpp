/*
 * Computes WCAG relative luminance by linearising each sRGB channel and weighting red, green and
 * blue. The ratio divides the lighter luminance by the darker, each plus 0.05. The readable pair
 * keeps the palette's colours unless their ratio falls below the minimum; only then is the text
 * swapped.
 */
#include "browser/ui/view/selection_colours.h"

#include <algorithm>
#include <cmath>

namespace browser {

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Example: white against black gives (1 + 0.05) / (0 + 0.05) = 21, the top of the range.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SelectionColours ReadableSelectionColours(const QPalette& palette, QPalette::ColorGroup group) {
  SelectionColours colours{palette.color(group, QPalette::Highlight), palette.color(group, QPalette::HighlightedText)};
  // Drawn on the opaque sheet: any transparency of the palette's colours is dropped.
  colours.highlight.setAlpha(255);
  colours.text.setAlpha(255);
  if (ContrastRatio(colours.highlight, colours.text) < kMinimumTextContrast) {
    const QColor black(Qt::black), white(Qt::white);
    // On a tie black is chosen.
    colours.text = ContrastRatio(colours.highlight, black) >= ContrastRatio(colours.highlight, white) ? black : white;
  }
  return colours;
}

}  // namespace browser
