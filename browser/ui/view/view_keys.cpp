// CDabrinView: the keyboard on the sheet. A focus cell moves with the arrows, Home, End
// and the page keys and is selected as it goes; Shift extends the selection from the
// anchor, Ctrl moves the focus alone and Space toggles the focus cell. Enter opens,
// Delete deletes, the menu key and Shift+F10 open the context menu at the focus cell.
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

#include "browser/ui/view/dabrin_view.h"

namespace browser {

int CDabrinView::KeyTarget(int key) const {
  const int count = FileCount();
  if (count == 0) return 0;
  const int columns = std::max(1, m_nColumns);
  const int current = m_nFocusCell >= 1 && m_nFocusCell <= count ? m_nFocusCell : 0;
  if (key == Qt::Key_Home) return 1;
  if (key == Qt::Key_End) return count;
  const bool navigation = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                          key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (!navigation) return 0;
  // The first key starts on the selected cell, or the first one.
  if (current == 0) return std::clamp(m_pDoc->SelectedIndex(), 1, count);
  const int lastRow = (count - 1) / columns;
  const int row = (current - 1) / columns;
  const int column = (current - 1) % columns;
  // The cell of (r, column) in the rows that exist, the last cell in a short last row.
  const auto at = [&](int r) { return std::min(count, std::clamp(r, 0, lastRow) * columns + column + 1); };
  const int page = std::max(1, viewport()->height() / std::max(1, m_geometry.cellHeight));
  switch (key) {
    case Qt::Key_Left: return std::max(1, current - 1);
    case Qt::Key_Right: return std::min(count, current + 1);
    case Qt::Key_Up: return at(row - 1);
    case Qt::Key_Down: return at(row + 1);
    case Qt::Key_PageUp: return at(row - page);
    case Qt::Key_PageDown: return at(row + page);
    default: return 0;
  }
}

void CDabrinView::SetFocusCell(int cell) {
  if (cell < 0 || cell > FileCount()) cell = 0;
  if (cell != 0) {
    // Brought into view, whole where the window is tall enough.
    QScrollBar* bar = verticalScrollBar();
    const int top = CellCornerOf(cell, m_nColumns, m_geometry).y;
    const int bottom = top + m_geometry.cellHeight;
    if (top < bar->value()) {
      bar->setValue(top - kSheetMargin);
    } else if (bottom > bar->value() + viewport()->height()) {
      bar->setValue(bottom - viewport()->height() + kSheetMargin);
    }
  }
  const int before = m_nFocusCell;
  m_nFocusCell = cell;
  if (before != cell) {
    viewport()->update();
    NotifyFocusChanged();
  }
}

bool CDabrinView::HandleNavigationKey(QKeyEvent* event) {
  const int target = KeyTarget(event->key());
  if (target == 0) return false;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (modifiers.testFlag(Qt::ShiftModifier) && (m_nAnchorCell < 1 || m_nAnchorCell > FileCount())) {
    m_nAnchorCell = m_nFocusCell >= 1 && m_nFocusCell <= FileCount() ? m_nFocusCell : target;
  }
  if (modifiers == Qt::ControlModifier) {
    SetFocusCell(target);
  } else {
    // Shift: the range from the anchor; none: the target alone.
    ClickCell(target, modifiers & Qt::ShiftModifier);
  }
  return true;
}

void CDabrinView::PopUpMenuAtFocus() {
  if (!m_bThumbnailsShown) return;
  QPoint at(5, 5);
  if (m_nFocusCell >= 1 && m_nFocusCell <= FileCount()) {
    const QRect cell = FocusRect(m_nFocusCell);
    if (viewport()->rect().contains(cell.center())) at = cell.center();
  }
  emit contextMenuAt(viewport()->mapToGlobal(at));
}

void CDabrinView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (key == Qt::Key_Control) {
    m_bCtrlHeld = true;
    m_bClearAll = false;
  } else if (key == Qt::Key_Delete) {
    emit deleteRequested();
    return;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    OpenSelected();
    event->accept();
    return;
  } else if (key == Qt::Key_Space && m_bThumbnailsShown) {
    if (m_nFocusCell >= 1 && m_nFocusCell <= FileCount()) ClickCell(m_nFocusCell, Qt::ControlModifier);
    event->accept();
    return;
  } else if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers.testFlag(Qt::ShiftModifier))) {
    PopUpMenuAtFocus();
    event->accept();
    return;
  } else if (m_bThumbnailsShown && HandleNavigationKey(event)) {
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CDabrinView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control) m_bCtrlHeld = false;
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CDabrinView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus rectangle shows where the keys act: the clicked cell, else the first one.
  if (m_nFocusCell < 1 || m_nFocusCell > FileCount()) {
    m_nFocusCell = FileCount() == 0 ? 0 : std::clamp(m_pDoc->SelectedIndex(), 1, FileCount());
  }
  NotifyFocusChanged();
  viewport()->update();
}

void CDabrinView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace browser
