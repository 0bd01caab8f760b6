// CDabrinView: the pointer, clicks, keys, the marks and the selection commands.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <utility>

#include "photofile/folder_images.h"
#include "browser/ui/view/dabrin_view.h"
#include "settings/program_settings.h"

namespace browser {

// --- Marks (pixel edits under the sheet's lock) ---------------------------------

void CDabrinView::MoveHoverMark() {
  // The hover mark moves from the cell marked last (m_nPrevHovered) to the document's hovered
  // cell. When the two match, it returns before taking the lock, so repeated pointer moves inside
  // one cell touch no pixels. An index of 0 or one past FileCount is skipped on either side, so
  // "no cell" just removes or places nothing.
  const int hovered = m_pDoc->HoveredIndex();
  if (hovered == m_nPrevHovered) return;
  std::lock_guard lock(m_store.lock);
  if (m_nPrevHovered >= 1 && m_nPrevHovered <= FileCount()) {
    m_store.sheet.UnmarkHover(CellCornerOf(m_nPrevHovered, m_nColumns, m_geometry), m_geometry);
  }
  if (hovered >= 1 && hovered <= FileCount()) {
    m_store.sheet.MarkHover(CellCornerOf(hovered, m_nColumns, m_geometry), m_geometry);
  }
  m_nPrevHovered = hovered;
}

void CDabrinView::ApplyClickMarks() {
  // Carries out what ClickCell left in m_bClearAll and m_clickMark. With no valid selected index
  // it returns early, and both instructions stay set.
  const int selected = m_pDoc->SelectedIndex();
  if (selected < 1 || selected > FileCount()) return;
  std::lock_guard lock(m_store.lock);
  // After a plain click, every cell's mark is cleared first and then the clicked cell is marked,
  // so only that cell ends up marked.
  if (m_bClearAll) {
    for (int cell = 1; cell <= FileCount(); ++cell) {
      m_store.sheet.ClearSelected(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry);
    }
  }
  const CellCorner corner = CellCornerOf(selected, m_nColumns, m_geometry);
  if (m_clickMark == ClickMark::kMark) m_store.sheet.MarkSelected(corner, m_geometry);
  if (m_clickMark == ClickMark::kUnmark) m_store.sheet.UnmarkSelected(corner, m_geometry);
  // Instructions for one repaint.
  m_bClearAll = false;
  m_clickMark = ClickMark::kNone;
}

void CDabrinView::MarkSelectedCells() {
  // Marks cells by position, not by path: with 5 selected entries and 12 files, cells 1 to 5 are
  // marked. This matches the selection only when it lists every file in folder order, as SelectAll
  // builds it.
  const int count = std::min(static_cast<int>(m_pDoc->Selection().size()), FileCount());
  std::lock_guard lock(m_store.lock);
  for (int cell = 1; cell <= count; ++cell) {
    // A cell whose pixels were dropped gets its mark when it is drawn again.
    const std::size_t i = static_cast<std::size_t>(cell) - 1;
    // Such a cell has no pixels to edit now; the builder marks it when it draws the cell again.
    if (i < m_cellState.size() && (m_cellState[i] == kCellDropped || m_cellState[i] == kCellRequeued)) continue;
    m_store.sheet.MarkSelected(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry);
  }
}

void CDabrinView::UnmarkAllSelected() {
  std::lock_guard lock(m_store.lock);
  for (int cell = 1; cell <= FileCount(); ++cell) {
    m_store.sheet.UnmarkSelected(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry);
  }
}

// For each listed file, its joined path is searched for in paths. The entries must therefore be
// full paths in the form JoinFolderPath produces. The cost grows with files times paths.
void CDabrinView::MarkClipboardDots(const std::vector<std::string>& paths) {
  std::lock_guard lock(m_store.lock);
  const std::vector<std::string>& names = m_pDoc->FileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string path = photofile::JoinFolderPath(m_pDoc->CurrentFolder(), names[i]);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) continue;
    if (i < m_dotted.size()) m_dotted[i] = 1;
    m_store.sheet.MarkClipboardDots(CellCornerOf(static_cast<int>(i) + 1, m_nColumns, m_geometry), m_geometry);
  }
  // Only the sheet's pixels changed, so a repaint is enough to show the dots.
  viewport()->update();
}

// --- Pointer ------------------------------------------------------------------------

QString CDabrinView::PointerReadout(QPoint viewportPos) {
  // The readout does not read sheet pixels while the builder is running.
  if (SheetBuilderRunning()) return QStringLiteral("XY, RGB ");
  const float zoom = m_pDoc->Zoom();
  // Viewport position plus scroll offset, divided by zoom, gives sheet coordinates. For example, x
  // 100 with scroll 300 at zoom 2 gives sheet x 200.
  const int x = static_cast<int>((viewportPos.x() + horizontalScrollBar()->value()) / zoom);
  const int y = static_cast<int>((viewportPos.y() + verticalScrollBar()->value()) / zoom);
  const SheetRgb c = SheetPixel(x, y);
  return QString::asprintf(" x: %d y: %d ", x, y) + QString::asprintf(" RGB: (%d, %d, %d)", c.r, c.g, c.b);
}

void CDabrinView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A drag needs a start that mousePressEvent recorded, which only happens on a selected cell. The
  // left button must still be down and the pointer moved at least the platform's drag distance,
  // measured as Manhattan length.
  if (m_dragStart.x() >= 0 && event->buttons().testFlag(Qt::LeftButton) &&
      (pos - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
    StartDrag();
    event->accept();
    return;
  }
  if (m_bThumbnailsShown) {
    // CellAt returns 0 off any cell. The hovered index then keeps its last cell rather than being
    // reset.
    const int cell = CellAt(pos);
    if (cell != 0) m_pDoc->SetHoveredIndex(cell);
    if (m_bSelectAllMode) OnUpdate(kHintMarkSelected);
  }
  emit pointerText(PointerReadout(pos));
  OnUpdate(kHintRepaint);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CDabrinView::mousePressEvent(QMouseEvent* event) {
  // The menu opens on press, so it appears at once rather than on release.
  if (event->button() == Qt::RightButton && m_bThumbnailsShown) {
    // The menu opens where the user clicked.
    emit contextMenuAt(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  // The left button acts on release; a press on a selected cell may start a drag.
  m_bDragged = false;
  // (-1, -1) means no drag can start. It is reset on every press, so a stale start from an earlier
  // press never begins a drag.
  m_dragStart = QPoint(-1, -1);
  if (event->button() == Qt::LeftButton && m_bThumbnailsShown) {
    const int cell = CellAt(event->position().toPoint());
    if (cell != 0) {
      const std::string path =
          photofile::JoinFolderPath(m_pDoc->CurrentFolder(), m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1]);
      const std::vector<std::string>& selection = m_pDoc->Selection();
      if (std::find(selection.begin(), selection.end(), path) != selection.end()) {
        m_dragStart = event->position().toPoint();
      }
    }
  }
  // The left press is accepted so that its release comes back to this widget, where the click is
  // handled. Other buttons are ignored and propagate to the parent.
  event->setAccepted(event->button() == Qt::LeftButton);
}

void CDabrinView::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's right button is handled on press; this is the menu key or Shift+F10.
  if (event->reason() == QContextMenuEvent::Keyboard) PopUpMenuAtFocus();
  event->accept();
}

void CDabrinView::mouseReleaseEvent(QMouseEvent* event) {
  m_dragStart = QPoint(-1, -1);
  // std::exchange reads the flag and clears it at once. The release that ends a drag is swallowed,
  // but the next click is not.
  if (event->button() == Qt::LeftButton && std::exchange(m_bDragged, false)) {
    // The press became a drag: the selection stays as it was.
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && m_bThumbnailsShown) {
    // The click's own modifiers: a Ctrl released while a dialog had the keyboard never
    // reached this view, so a remembered key state could be stale.
    Click(event->position().toPoint(), event->modifiers());
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void CDabrinView::Click(QPoint pos, Qt::KeyboardModifiers modifiers) { ClickCell(CellAt(pos), modifiers); }

// Shift without Ctrl extends a range from the anchor. If the anchor is 0 or past the file count,
// the range is just the clicked cell. Ctrl with Shift falls through to a Ctrl toggle.
void CDabrinView::ClickCell(int cell, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  if (cell != 0 && !ctrl && modifiers.testFlag(Qt::ShiftModifier)) {
    SelectRange(m_nAnchorCell >= 1 && m_nAnchorCell <= FileCount() ? m_nAnchorCell : cell, cell);
    return;
  }
  m_bSelectAllMode = false;
  m_bUnselectAllMode = false;
  m_bPrintAllowed = false;
  std::vector<std::string>& selection = m_pDoc->Selection();
  // Cell 0 means the click hit no cell.
  if (cell == 0) {
    // Every marked cell loses its mark, wherever it lies.
    UnmarkAllSelected();
    selection.clear();
    m_pDoc->SetSelectedIndex(0);
    emit cellEvent(ViewEvent::kClickNoCell);
    // The clipboard hooks are callables, checked before they are called; an empty hasImages skips
    // this branch.
    if (m_clipboard.hasImages && m_clipboard.hasImages()) {
      if (m_clipboard.clear) m_clipboard.clear();
      m_nSheetState = 1;
      m_pDoc->OpenFolder(m_pDoc->CurrentFolder());
    }
    if (settings::Settings().checkMessage == 1) emit messagePaneReset();
    UpdateAccessibleDescription();
    OnUpdate(kHintRepaint);
    return;
  }
  std::string currentFile =
      photofile::JoinFolderPath(m_pDoc->CurrentFolder(), m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1]);
  // The anchor moves only on a plain or Ctrl click. SelectRange leaves it alone, so repeated Shift
  // clicks pivot on the same cell.
  m_nPrevSelected = m_pDoc->SelectedIndex();
  m_pDoc->SetSelectedIndex(cell);
  m_nAnchorCell = cell;
  SetFocusCell(cell);
  m_bPrintAllowed = true;
  m_clickMark = ClickMark::kMark;
  // Ctrl toggles the file's membership. Removing it turns the pending instruction into an unmark,
  // so ApplyClickMarks edits only this cell.
  if (ctrl) {
    const auto it = std::find(selection.begin(), selection.end(), currentFile);
    if (it != selection.end()) {
      selection.erase(it);
      m_clickMark = ClickMark::kUnmark;
    } else {
      selection.push_back(currentFile);
    }
    if (selection.size() > 1) m_bPrintAllowed = false;
  } else {
    // A plain click leaves this file alone in the selection. m_bClearAll tells ApplyClickMarks to
    // clear every other mark.
    m_bClearAll = true;
    selection.assign(1, currentFile);
  }
  // After a Ctrl toggle, the one remaining file need not be the clicked one. For example, with {a,
  // b}, Ctrl-clicking b leaves {a}, so currentFile becomes a.
  if (selection.size() == 1) {
    currentFile = selection.front();
    if (settings::Settings().checkMessage == 1) emit photoMessageRequested(QString::fromStdString(currentFile));
  }
  // With several or no files selected, the stored filename is the clicked cell's file.
  settings::Settings().filename = currentFile;
  OnUpdate(kHintRepaint);
  UpdateAccessibleDescription();
  emit cellEvent(selection.size() == 1   ? ViewEvent::kClickOneSelected
                 : selection.empty()     ? ViewEvent::kClickNoneSelected
                                         : ViewEvent::kClickSeveralSelected);
}

// Names are kept as stored bytes; decodeName turns them into text in the locale's file-name
// encoding.
QString CDabrinView::CellName(int cell) const {
  if (cell < 1 || cell > FileCount()) return {};
  return QFile::decodeName(QByteArray::fromStdString(m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1]));
}

// Passing the cell's rectangle makes Qt hide the tip once the pointer leaves that cell. Returning
// true keeps the base class from handling the tooltip event.
bool CDabrinView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // The label may be elided: the whole name shows while the pointer stays on its cell.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int cell = CellAt(help->pos());
    if (cell == 0) {
      QToolTip::hideText();
    } else {
      const QRect area(CellOrigin(cell), QSize(m_geometry.cellWidth, m_geometry.cellHeight));
      QToolTip::showText(help->globalPos(), CellName(cell), viewport(), area);
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// The description is the file name of the last selection entry. That is the newest Ctrl-clicked
// file, or the end of a range; for example, "/photos/a.jpg" gives "a.jpg".
void CDabrinView::UpdateAccessibleDescription() {
  NotifySelectionChanged();
  const std::vector<std::string>& selection = m_pDoc->Selection();
  if (selection.empty()) {
    setAccessibleDescription(QString());
    return;
  }
  const std::string& path = selection.back();
  const std::size_t slash = path.find_last_of('/');
  setAccessibleDescription(QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1)));
}

// Both ends must lie in 1..FileCount, since FileNames is indexed without a check. For example,
// with anchor 3, Shift-clicking 7 selects 3 to 7, and Shift-clicking 1 then selects 1 to 3.
void CDabrinView::SelectRange(int from, int to) {
  m_bSelectAllMode = false;
  m_bUnselectAllMode = false;
  const int low = std::min(from, to), high = std::max(from, to);
  std::vector<std::string>& selection = m_pDoc->Selection();
  selection.clear();
  for (int cell = low; cell <= high; ++cell) {
    selection.push_back(photofile::JoinFolderPath(m_pDoc->CurrentFolder(),
                                                  m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1]));
  }
  {
    std::lock_guard lock(m_store.lock);
    for (int cell = 1; cell <= FileCount(); ++cell) {
      const CellCorner corner = CellCornerOf(cell, m_nColumns, m_geometry);
      const std::size_t i = static_cast<std::size_t>(cell) - 1;
      const bool inside = cell >= low && cell <= high;
      // Cells whose pixels were dropped get their marks when they are drawn again.
      if (i < m_cellState.size() && (m_cellState[i] == kCellDropped || m_cellState[i] == kCellRequeued)) {
        if (i < m_reselect.size()) m_reselect[i] = inside ? 1 : 0;
        continue;
      }
      // Each drawn cell is set explicitly, either marked or cleared, so marks from the previous
      // selection outside the range disappear.
      if (inside) {
        m_store.sheet.MarkSelected(corner, m_geometry);
      } else {
        m_store.sheet.ClearSelected(corner, m_geometry);
      }
    }
  }
  // The selected index is the clicked end (to), not the anchor, and low ≤ high means back() always
  // has an entry.
  m_pDoc->SetSelectedIndex(to);
  m_nPrevSelected = to;
  SetFocusCell(to);
  m_bPrintAllowed = selection.size() == 1;
  settings::Settings().filename = selection.back();
  if (selection.size() == 1 && settings::Settings().checkMessage == 1) {
    emit photoMessageRequested(QString::fromStdString(selection.front()));
  }
  OnUpdate(kHintRepaint);
  UpdateAccessibleDescription();
  emit cellEvent(selection.size() == 1 ? ViewEvent::kClickOneSelected : ViewEvent::kClickSeveralSelected);
}

void CDabrinView::OpenSelected() {
  // The four automatic steps of the plan are switched off before opening. The double-click event
  // is emitted every time, but opening is requested only with exactly one file selected.
  engine::AutoImagePlan& plan = m_pDoc->Plan();
  plan.runAutoLevels = false;
  plan.runColorCorrection = false;
  plan.runSharpenSoften = false;
  plan.runAutoContrast = false;
  emit cellEvent(ViewEvent::kDoubleClick);
  if (m_pDoc->Selection().size() == 1) emit openRequested();
}

void CDabrinView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OpenSelected();
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

// --- Commands ---------------------------------------------------------------------

void CDabrinView::SelectAll() {
  std::vector<std::string>& selection = m_pDoc->Selection();
  selection.clear();
  for (const std::string& name : m_pDoc->FileNames()) selection.push_back(photofile::JoinFolderPath(m_pDoc->CurrentFolder(), name));
  // The selected index becomes the last cell. The pixel marks are drawn through the
  // kHintMarkSelected update, not here.
  m_pDoc->SetSelectedIndex(static_cast<int>(selection.size()));
  m_bSelectAllMode = true;
  UpdateAccessibleDescription();
  OnUpdate(kHintMarkSelected);
  emit cellEvent(ViewEvent::kSelectAll);
}

void CDabrinView::UnselectAll() {
  // Pixel marks are removed while FileCount still covers the cells, and only then is the selection
  // list cleared.
  UnmarkAllSelected();
  m_pDoc->Selection().clear();
  m_pDoc->SetSelectedIndex(0);
  m_bUnselectAllMode = true;
  m_bSelectAllMode = false;
  m_nSheetState = 1;
  m_bPrintAllowed = false;
  UpdateAccessibleDescription();
  OnUpdate(kHintUnselectAllDone);
  emit cellEvent(ViewEvent::kUnselectAll);
}

void CDabrinView::SetIconSize(bool large) {
  // The builder reads the lists it was given: stop it before anything changes.
  StopSheetBuilderAndWait();
  m_pDoc->Selection().clear();
  m_pDoc->FileNames().clear();
  m_pDoc->SetThumbnailMode(large ? 1 : 0);
  m_geometry = SheetCellGeometry::ForMode(m_pDoc->ThumbnailMode());
  m_nSheetState = 0;
  m_bSelectAllMode = false;
  m_bPrintAllowed = false;
  m_pDoc->OpenFolder(m_pDoc->CurrentFolder());
  m_pDoc->SetSelectedIndex(0);
  UpdateAccessibleDescription();
  OnUpdate(kHintRepaint);
  emit cellEvent(ViewEvent::kIconSizeChanged);
}

void CDabrinView::Refresh() {
  // The folder is opened again without clearing the selection or names first and without changing
  // the geometry, as SetIconSize does.
  StopSheetBuilderAndWait();
  m_nSheetState = 0;
  m_bSelectAllMode = false;
  m_bPrintAllowed = false;
  m_pDoc->OpenFolder(m_pDoc->CurrentFolder());
  UpdateAccessibleDescription();
  OnUpdate(kHintRepaint);
}

}  // namespace browser
