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
    : geometry_(geometry), font_(LabelFont(geometry.fontHeight, geometry.fontWidth, charset)) {}

QFont ViewCellComposer::LabelFont(int height, int width, int charset) {
  QFont font;
  // The default face, or the first family that writes the script of the charset.
  const QFontDatabase::WritingSystem script = charset == 134   ? QFontDatabase::SimplifiedChinese
                                              : charset == 222 ? QFontDatabase::Thai
                                                               : QFontDatabase::Any;
  if (script != QFontDatabase::Any) {
    const QStringList families = QFontDatabase::families(script);
    if (!families.isEmpty()) font.setFamily(families.first());
  }
  font.setPixelSize(height);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  const int average = QFontMetrics(font).averageCharWidth();
  if (average > 0 && width > 0) {
    font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 1, 4000));
  }
  return font;
}

TextMask ViewCellComposer::RenderText(const QString& text, const QFont& font) {
  TextMask mask;
  const QFontMetrics metrics(font);
  mask.width = metrics.horizontalAdvance(text);
  mask.height = metrics.height();
  if (mask.width <= 0 || mask.height <= 0) return {};
  QImage bitmap(mask.width, mask.height, QImage::Format_Grayscale8);
  bitmap.fill(0);
  {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(0, metrics.ascent(), text);
  }
  mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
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
  return previous;
}

imagekit::CImage ViewCellComposer::Compose(const std::string& name, const imagekit::CImage* thumb) const {
  imagekit::CImage cell;
  DrawEmptyCell(cell, geometry_);
  const TextMask label = RenderText(QFile::decodeName(QByteArray::fromStdString(name)), font_);
  StampMask(cell, label.ink, label.width, label.height, geometry_.LabelX(name.size()), geometry_.labelBottom,
            kLabelColour);
  if (thumb != nullptr && thumb->IsValid() && thumb->GetBpp() == 24) {
    const int width = std::min(thumb->GetWidth(), cell.GetWidth() - geometry_.thumbX);
    for (int y = 0; y < thumb->GetHeight() && geometry_.thumbY + y < cell.GetHeight(); ++y) {
      std::memcpy(cell.Row(geometry_.thumbY + y) + 3 * geometry_.thumbX, thumb->Row(y),
                  3 * static_cast<std::size_t>(std::max(width, 0)));
    }
  }
  return cell;
}

}  // namespace browser
