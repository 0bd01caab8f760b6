// CMorvikView: printing the picture the view shows now, fitted to the page.
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "editor/morvik_doc.h"
#include "editor/ui/morvik_view.h"

namespace editor {

QRect CMorvikView::FitToPage(QSize picture, QRect page) {
  if (picture.isEmpty() || page.isEmpty()) return {};
  const QSize fitted = picture.scaled(page.size(), Qt::KeepAspectRatio);
  return {page.x() + (page.width() - fitted.width()) / 2, page.y() + (page.height() - fitted.height()) / 2,
          fitted.width(), fitted.height()};
}

QImage CMorvikView::PrintedPicture() const {
  QImage picture;
  // The copy the current mode was composed from: in the Original view the processed copy
  // is not made again, so after a turn it would still hold the picture before it.
  const bool original = m_pDoc->Layout().Mode() == DisplayMode::Original;
  if (m_pDoc->Layout().Mode() == DisplayMode::Blank) return picture;
  m_pDoc->Images().ReadDisplayCopies([&](const imagekit::CImage& processed, const imagekit::CImage& shownOriginal) {
    const imagekit::CImage& image = original || !processed.IsValid() ? shownOriginal : processed;
    if (!image.IsValid()) return;
    picture = QImage(image.Bits(), image.GetWidth(), image.GetHeight(), static_cast<qsizetype>(image.Stride()),
                     QImage::Format_BGR888)
                  .copy();
  });
  return picture;
}

void CMorvikView::Print(QPrinter* printer) {
  const QImage picture = PrintedPicture();
  if (picture.isNull()) return;
  QPainter painter;
  if (!painter.begin(printer)) return;
  // The painter's device rectangle is the printable area of the page.
  const QRect target = FitToPage(picture.size(), QRect(0, 0, printer->width(), printer->height()));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!target.isEmpty()) painter.drawImage(target, picture);
  painter.end();
}

}  // namespace editor
