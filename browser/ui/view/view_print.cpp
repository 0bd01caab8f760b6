// CDabrinView: printing the selected photo, enhanced, on one page.
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <mutex>

#include "photofile/folder_images.h"
#include "browser/ui/document_boxes.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/view/print_fit.h"
#include "engine/autoimage.h"

namespace browser {

// Printing needs shown thumbnails, a non-empty selection and a selected index within the file
// list. The photo is loaded with its file work run through RunFileWork. A load failure is shown in
// a box and stops printing.
bool CDabrinView::PreparePrinting() {
  const int selected = m_pDoc->SelectedIndex();
  if (!m_bThumbnailsShown || m_pDoc->Selection().empty() || selected < 1 || selected > FileCount()) return false;
  const std::string path = photofile::JoinFolderPath(m_pDoc->CurrentFolder(), m_pDoc->FileNames()[static_cast<std::size_t>(selected) - 1]);
  const auto offUiThread = [this](const std::function<void()>& work) { RunFileWork(work); };
  if (const tandrel::Status loaded = m_pDoc->LoadPhoto(path, offUiThread); !loaded) {
    ShowDocumentBox(loaded);
    return false;
  }
  {
    // The working photo is copied under the document's photo lock. The enhancement then runs on
    // m_printImage alone and does not touch the document's photo.
    CDabrinDoc::PhotoLock lock(*m_pDoc);
    m_printImage = m_pDoc->WorkingPhoto();
  }
  // The plan as it stands: no analysis runs before printing.
  engine::Failures failures;
  engine::ApplyAutoImage(m_pDoc->Engine(), m_printImage, m_pDoc->AutoSettings(), m_pDoc->Plan(), &failures);
  // Failures of single steps are reported, but printing goes on as long as the image is still
  // valid.
  ShowDocumentBoxes(failures);
  return m_printImage.IsValid();
}

void CDabrinView::DrawPrintImage(QPainter& painter, QSize pageSize, int dpiX, int dpiY) {
  QImage picture;
  int xDpi = 96, yDpi = 96;
  {
    // The print image is the user-interface thread's own copy.
    if (!m_printImage.IsValid()) return;
    imagekit::CImage copy = m_printImage;
    // Transparent areas print as white.
    if (copy.HasAlpha()) copy.FlattenAlphaOnWhite();
    // The QImage only wraps the copy's bits, reading them as 24-bit BGR rows with the image's
    // stride. copy() detaches it before the local CImage is destroyed.
    picture = QImage(copy.Bits(), copy.GetWidth(), copy.GetHeight(), static_cast<qsizetype>(copy.Stride()),
                     QImage::Format_BGR888)
                  .copy();
    xDpi = copy.GetXDpi() > 0 ? copy.GetXDpi() : 96;
    yDpi = copy.GetYDpi() > 0 ? copy.GetYDpi() : 96;
  }
  // Pixels are scaled from the image's dpi (96 if unset) to the printer's. For example, 3000 px at
  // 300 dpi on a 600 dpi printer gives 6000 device units, which is 10 inches.
  const double physicalWidth = static_cast<double>(picture.width()) * dpiX / xDpi;
  const double physicalHeight = static_cast<double>(picture.height()) * dpiY / yDpi;
  // The whole photo inside the printable area, its shape kept.
  const QRect target = FitPrintRect(pageSize, physicalWidth, physicalHeight);
  if (target.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture);
}

bool CDabrinView::Print(QPrinter* printer) {
  if (printer == nullptr || !PreparePrinting()) return false;
  QPainter painter;
  // Painting fails if the printer cannot be opened. The result of end() reports whether the page
  // was finished.
  if (!painter.begin(printer)) return false;
  DrawPrintImage(painter, QSize(printer->width(), printer->height()), printer->logicalDpiX(), printer->logicalDpiY());
  return painter.end();
}

void CDabrinView::PrintPreview() {
  if (!PreparePrinting()) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, this);
  // The preview may ask for pages more than once; each request draws from the same prepared
  // m_printImage.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
    QPainter painter(target);
    DrawPrintImage(painter, QSize(target->width(), target->height()), target->logicalDpiX(), target->logicalDpiY());
  });
  dialog.exec();
}

}  // namespace browser
