/*
 * Composes thumbnail-sheet cells from one geometry and charset. The constructor picks the label
 * font, shrinking it until a line fits the rows below the thumbnail. Compose draws the empty cell,
 * stamps the name, elided in the middle and rendered as a grayscale ink mask, with its bottom on
 * the mark band's bottom, then copies a 24-bit thumbnail in row by row. The static helpers measure
 * and render label text on their own.
 */
#include "browser/ui/view/view_cell_composer.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace browser {

ViewCellComposer::ViewCellComposer(const SheetCellGeometry& geometry, int charset)
    : geometry_(geometry), font_(LabelFont(geometry.fontHeight, geometry.fontWidth, charset)) {
  // The label lies in the band below the thumbnail; the font shrinks until its lines fit.
  const int rows = LabelRows(geometry);
  // The full-size font is tried first; the loop stops at 6 even when the line is still too tall.
  // Width scales with size: height 12 and width 6 give width 5 at size 10.
  for (int size = geometry.fontHeight - 1; size >= 6 && LineHeight(font_) > rows; --size) {
    font_ = LabelFont(size, geometry.fontWidth * size / std::max(1, geometry.fontHeight), charset);
  }
}

int ViewCellComposer::LabelRows(const SheetCellGeometry& g) {
  // Inclusive rows from just below the thumbnail to the band's bottom: thumbY 4, thumbHeight 100
  // and bottom 120 give 17.
  return g.markBand.bottom - (g.thumbY + g.thumbHeight) + 1;
}

int ViewCellComposer::LineHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + Below(metrics);
}

int ViewCellComposer::Below(const QFontMetrics& metrics) {
  // Some faces draw the underscore below their descent; the line reaches down to it.
  return std::max(metrics.descent(), metrics.boundingRect(QChar(u'_')).bottom() + 1);
}

QString ViewCellComposer::LabelText(const QString& name, const QFont& font, int width) {
  return QFontMetrics(font).elidedText(name, Qt::ElideMiddle, width, Qt::TextSingleLine);
}

QFont ViewCellComposer::LabelFont(int height, int width, int charset) {
  QFont font;
  // The default face, or the first family that writes the script of the charset.
  const QFontDatabase::WritingSystem script = charset == 134   ? QFontDatabase::SimplifiedChinese
                                              : charset == 222 ? QFontDatabase::Thai
                                                               : QFontDatabase::Any;
  // Only charsets 134 and 222 choose a family, the first the font database lists for the script;
  // none listed keeps the default face.
  if (script != QFontDatabase::Any) {
    const QStringList families = QFontDatabase::families(script);
    if (!families.isEmpty()) font.setFamily(families.first());
  }
  font.setPixelSize(height);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  const int average = QFontMetrics(font).averageCharWidth();
  if (average > 0 && width > 0) {
    // The stretch percentage brings the average character to width: average 8 and width 6 give 75,
    // kept in QFont's range of 1 to 4000.
    font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 1, 4000));
  }
  return font;
}

TextMask ViewCellComposer::RenderText(const QString& text, const QFont& font) {
  TextMask mask;
  const QFontMetrics metrics(font);
  mask.width = metrics.horizontalAdvance(text);
  mask.height = metrics.ascent() + Below(metrics);
  // Empty text or a font of no height gives an empty mask, width and height 0.
  if (mask.width <= 0 || mask.height <= 0) return {};
  QImage bitmap(mask.width, mask.height, QImage::Format_Grayscale8);
  // A black ground with a white pen makes each pixel's gray value the amount of ink.
  bitmap.fill(0);
  {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Drawn as plain text: no mnemonic, every character as it is.
    painter.drawText(QPointF(0, metrics.ascent()), text);
  }
  mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
  // Copied row by row because a QImage row may be padded beyond width bytes.
  for (int y = 0; y < mask.height; ++y) {
    std::memcpy(mask.ink.data() + static_cast<std::size_t>(y) * mask.width, bitmap.constScanLine(y),
                static_cast<std::size_t>(mask.width));
  }
  return mask;
}

int ViewCellComposer::CharsetForLanguage(const std::string& language, int previous) {
  if (language == "English") return 0;
  if (language == "Chinese Simplified") return 134;
  if (language == "Thai") return 222;
  // Any other language keeps the previous charset.
  return previous;
}

TextMask ViewCellComposer::Label(const std::string& name, int* x) const {
  // The name elided in the middle (its end and extension stay), centred inside the outline.
  const int room = geometry_.markBand.right - geometry_.markBand.left - 1;
  const QString text = LabelText(QFile::decodeName(QByteArray::fromStdString(name)), font_, room);
  TextMask label = RenderText(text, font_);
  *x = geometry_.markBand.left + 1 + std::max(0, (room - label.width) / 2);
  return label;
}

imagekit::CImage ViewCellComposer::Compose(const std::string& name, const imagekit::CImage* thumb) const {
  imagekit::CImage cell;
  DrawEmptyCell(cell, geometry_);
  int x = 0;
  const TextMask label = Label(name, &x);
  StampMask(cell, label.ink, label.width, label.height, x, geometry_.markBand.bottom, kLabelColour);
  // Only valid 24-bit thumbnails are pasted; any other leaves the picture area as drawn.
  if (thumb != nullptr && thumb->IsValid() && thumb->GetBpp() == 24) {
    // Clipped to the cell: columns right of thumbX only, rows stop at its bottom, 3 bytes per
    // pixel.
    const int width = std::min(thumb->GetWidth(), cell.GetWidth() - geometry_.thumbX);
    for (int y = 0; y < thumb->GetHeight() && geometry_.thumbY + y < cell.GetHeight(); ++y) {
      std::memcpy(cell.Row(geometry_.thumbY + y) + 3 * geometry_.thumbX, thumb->Row(y),
                  3 * static_cast<std::size_t>(std::max(width, 0)));
    }
  }
  return cell;
}

}  // namespace browser
