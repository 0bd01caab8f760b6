// CMorvikView: printing the processed display copy, scaled to fit the page.
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "editor/morvik_doc.h"
#include "editor/ui/morvik_view.h"

namespace editor {

void CMorvikView::Print(QPrinter* printer) {
  imagekit::CImage image;
  m_pDoc->Images().ReadDisplayCopies([&](const imagekit::CImage& processed, const imagekit::CImage& original) {
    // The processed copy as last composed; in the Original mode there is none yet, and
    // the page then shows the original rather than nothing.
    image = processed.IsValid() ? processed : original;
  });
  if (!image.IsValid()) return;
  QPainter painter;
  if (!painter.begin(printer)) return;
  const int pageWidth = printer->width();
  const int pageHeight = printer->height();
  const unsigned dx = static_cast<unsigned>(std::max(1, printer->logicalDpiX()));
  const unsigned dy = static_cast<unsigned>(std::max(1, printer->logicalDpiY()));
  const unsigned pw = static_cast<unsigned>(image.GetWidth()) * dx / static_cast<unsigned>(image.GetXDpi());
  const unsigned ph = static_cast<unsigned>(image.GetHeight()) * dy / static_cast<unsigned>(image.GetYDpi());
  float s = 1.0f;
  if (pageWidth > 0) s = static_cast<float>(pw) / static_cast<float>(pageWidth);
  if (pageHeight > 0) s = std::max(s, static_cast<float>(ph) / static_cast<float>(pageHeight));
  if (s <= 0.0f) return;
  const int outWidth = static_cast<int>(static_cast<float>(pw) / s);
  const int outHeight = static_cast<int>(static_cast<float>(ph) / s);
  const QImage picture(image.Bits(), image.GetWidth(), image.GetHeight(), static_cast<qsizetype>(image.Stride()),
                       QImage::Format_BGR888);
  painter.drawImage(QRect(80, 80, std::max(0, outWidth - 80), std::max(0, outHeight - 80)), picture);
  painter.end();
}

}  // namespace editor
