// Draws one cell of the thumbnail sheet: background, outline, plain marker, the file
// name as label and the thumbnail. Used by the sheet builder's thread and by the view
// (RefreshCell); it only paints into QImage and CImage, never into widgets, so any
// thread may run it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/thumbcache/thumbnail_sheet.h"
#include "platform/imagekit/image.h"

namespace browser {

// A text rendered with the label font: a width x height ink mask (non-zero = ink).
struct TextMask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;
};

class ViewCellComposer {
 public:
  // charset: 0 western, 134 simplified Chinese, 222 Thai (picks a family that covers it).
  ViewCellComposer(const SheetCellGeometry& geometry, int charset);

  // A font of this pixel height whose average character is width pixels wide, anti-aliased.
  static QFont LabelFont(int height, int width, int charset);
  // The text drawn in font on a bitmap of the size it needs.
  static TextMask RenderText(const QString& text, const QFont& font);
  // The rows below the thumbnail a label may use, and the rows a line of font takes
  // (down to the underscore where a face draws it below its descent).
  static int LabelRows(const SheetCellGeometry& geometry);
  static int LineHeight(const QFont& font);
  // name as drawn in width pixels: whole, or elided in the middle with "…".
  static QString LabelText(const QString& name, const QFont& font, int width);
  // The charset of a "Language" value: "English" 0, "Chinese Simplified" 134, "Thai" 222;
  // any other value keeps previous.
  static int CharsetForLanguage(const std::string& language, int previous);

  // The cell of file name (bytes as on disk) with thumb pasted at the thumbnail
  // position, or without picture when thumb is nullptr or invalid.
  imagekit::CImage Compose(const std::string& name, const imagekit::CImage* thumb) const;
  // The label of file name as Compose draws it; *x receives its left column in the cell
  // (its bottom row is the mark band's bottom).
  TextMask Label(const std::string& name, int* x) const;
  const SheetCellGeometry& Geometry() const { return geometry_; }
  const QFont& Font() const { return font_; }

 private:
  static int Below(const QFontMetrics& metrics);

  SheetCellGeometry geometry_;
  QFont font_;
};

}  // namespace browser
