// CDabrinView: the selection and focus marks as the screen shows them. The sheet keeps
// its marks as pixel edits (its marker pixels are the cells' state); on screen the label
// band of a selected cell is drawn over in the desktop's highlight colours, and the
// keyboard's focus cell gets a dotted focus rectangle.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QPen>

#include <algorithm>

#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/view/selection_colours.h"
#include "browser/ui/view/view_cell_composer.h"

namespace browser {

const ViewCellComposer& CDabrinView::LabelComposer() {
  if (!m_labelComposer || m_labelComposer->Geometry().cellWidth != m_geometry.cellWidth ||
      m_nLabelCharset != m_nCharset) {
    m_labelComposer = std::make_unique<ViewCellComposer>(m_geometry, m_nCharset);
    m_nLabelCharset = m_nCharset;
  }
  return *m_labelComposer;
}

SelectionColours CDabrinView::MarkColours() const {
  return ReadableSelectionColours(palette(), isActiveWindow() ? QPalette::Active : QPalette::Inactive);
}

std::pair<int, int> CDabrinView::CellsIn(const QRect& viewportRect) const {
  const int count = FileCount();
  if (count == 0 || viewportRect.isEmpty()) return {1, 0};
  const int scrollY = verticalScrollBar()->value();
  const int top = std::max(0, (viewportRect.top() + scrollY - kSheetMargin) / m_geometry.cellHeight);
  const int bottom = std::max(0, (viewportRect.bottom() + scrollY - kSheetMargin) / m_geometry.cellHeight);
  return {std::min(count, top * m_nColumns + 1), std::min(count, (bottom + 1) * m_nColumns)};
}

void CDabrinView::PaintMarks(QPainter& painter, const QRect& exposed) {
  const auto [first, last] = CellsIn(exposed);
  std::vector<int> selected;
  {
    std::lock_guard lock(m_store.lock);
    for (int cell = first; cell <= last; ++cell) {
      if (m_store.sheet.Marker(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry) == kMarkerSelected) {
        selected.push_back(cell);
      }
    }
  }
  if (!selected.empty()) {
    const SelectionColours colours = MarkColours();
    const ViewCellComposer& composer = LabelComposer();
    const CellArea& band = m_geometry.markBand;
    const QRgb text = colours.text.rgb();
    for (int cell : selected) {
      QImage marked(band.right - band.left + 1, band.bottom - band.top + 1, QImage::Format_RGB32);
      marked.fill(colours.highlight);
      int x = 0;
      const TextMask label = composer.Label(m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1], &x);
      // The label's ink, placed as on the sheet (its bottom row on the band's bottom).
      const int left = x - band.left, top = marked.height() - label.height;
      for (int y = std::max(0, -top); y < label.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(marked.scanLine(top + y));
        for (int i = std::max(0, -left); i < label.width && left + i < marked.width(); ++i) {
          if (label.ink[static_cast<std::size_t>(y) * label.width + i] != 0) row[left + i] = text;
        }
      }
      painter.drawImage(CellOrigin(cell) + QPoint(band.left, band.top), marked);
    }
  }
  if (m_nFocusCell >= first && m_nFocusCell <= last && hasFocus()) {
    // A dotted focus rectangle in the gap around the cell's outline; the styles' own
    // focus frames tint what they surround, which would change the photo's colours.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(FocusRect(m_nFocusCell));
    painter.restore();
  }
}

QRect CDabrinView::FocusRect(int cell) const {
  // Around the outline, in the gap between neighbouring cells.
  return QRect(CellOrigin(cell), QSize(m_geometry.cellWidth, m_geometry.cellHeight)).adjusted(0, 0, -1, -1);
}

}  // namespace browser
