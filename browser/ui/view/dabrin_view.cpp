// CDabrinView: set-up, the sheet and its builder, updates and painting.
#include "browser/ui/view/dabrin_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <unordered_set>

#include "photofile/folder_images.h"
#include "browser/document/doc_thumbnails.h"
#include "browser/ui/view/folder_scanner.h"
#include "browser/ui/watch/folder_watch.h"
#include "browser/ui/view/off_ui_thread.h"
#include "browser/ui/view/view_cell_composer.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace browser {

namespace {

// How long StopSheetBuilder waits for the builder thread before it reports failure;
// StopSheetBuilderAndWait then keeps waiting without a practical limit.
constexpr auto kStopBound = std::chrono::milliseconds(5000);

}  // namespace

CDabrinView::CDabrinView(CDabrinDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDoc(doc), m_builder(std::make_unique<SheetBuilder>(m_store)) {
  m_pDoc->SetHooks(&m_docHooks);
  m_geometry = SheetCellGeometry::ForMode(m_pDoc->ThumbnailMode());
  InstallAccessibleFactory();
  setAccessibleName(QStringLiteral("Photos"));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // The sheet covers the whole viewport; painting never needs the erased background.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  m_watch = std::make_unique<FolderWatch>();
  m_scanner = std::make_unique<FolderScanner>();
  connect(m_watch.get(), &FolderWatch::foldersChanged, this, [this] { RescanFolder(); });
  // Queued connections deliver the scanner's and the builder's reports on the UI thread, where
  // OnBuilderCells and OnFolderListed may touch widgets and cell state.
  connect(m_scanner.get(), &FolderScanner::listed, this, &CDabrinView::OnFolderListed, Qt::QueuedConnection);
  connect(m_builder.get(), &SheetBuilder::cellsPasted, this,
          [this](int generation, const QList<int>& cells) { OnBuilderCells(generation, cells, false); },
          Qt::QueuedConnection);
  connect(m_builder.get(), &SheetBuilder::finished, this,
          [this](int generation, const QList<int>& cells) { OnBuilderCells(generation, cells, true); },
          Qt::QueuedConnection);
}

CDabrinView::~CDabrinView() {
  // The order matters: the scanner goes first so no listing arrives, the builder thread is stopped
  // and joined before its object dies because it writes into m_store, and the document's hooks are
  // cleared last.
  m_scanner.reset();
  m_builder->RequestStop();
  m_builder->WaitStopped(std::chrono::hours(1));
  m_builder.reset();
  m_pDoc->SetHooks(nullptr);
}

std::string CDabrinView::FolderToOpen() const {
  // With no folder open yet, the folder from the program settings is used.
  return m_pDoc->CurrentFolder().empty() ? settings::Settings().directory : m_pDoc->CurrentFolder();
}

void CDabrinView::OnInitialUpdate() {
  const settings::ProgramSettings& s = settings::Settings();
  m_nCharset = ViewCellComposer::CharsetForLanguage(s.language, m_nCharset);
  // Before the window is shown its size is guessed from the screen; once shown it is known.
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen != nullptr ? screen->size() : QSize(1024, 768);
  // Example: on a 1920x1080 screen a window not yet shown gets a 1700x925 sheet.
  const QSize sheetSize = isVisible() && !size().isEmpty() ? size() : screenSize - QSize(220, 155);
  // At least 1 pixel each way, so column and row computations never see zero or negative sizes.
  m_nSheetWidth = std::max(1, sheetSize.width());
  m_nSheetHeight = std::max(1, sheetSize.height());
  SetScrollSizes(m_nSheetWidth, m_nSheetHeight, false);
  m_geometry = SheetCellGeometry::ForMode(m_pDoc->ThumbnailMode());
  m_bInitialised = true;
}

void CDabrinView::OpenFirstFolder() {
  const std::string folder = FolderToOpen();
  PrepareSheet(folder);
  // A state of -1 means the sheet was just prepared for this folder and no builder runs yet:
  // SheetSizeChanged then only records the size, and TakeSheetJustPrepared may keep the sheet.
  m_nSheetState = -1;
  m_pDoc->OpenFolder(folder);
  OnUpdate(kHintRepaint);
}

void CDabrinView::PrepareSheet(const std::string& folder) {
  int count = photofile::CountImagesInFolder(folder);
  // The document's list may have been read a moment earlier: room for both.
  if (folder == m_pDoc->CurrentFolder()) count = std::max(count, FileCount());
  m_geometry = SheetCellGeometry::ForMode(m_pDoc->ThumbnailMode());
  m_nColumns = SheetColumns(m_nSheetWidth, m_geometry.cellWidth);
  // Example: 25 images in 4 columns need 7 rows; with 200-pixel cells the sheet is 1420 pixels
  // high, or the window's height when that is more. An empty folder still gets one row.
  const int rows = count == 0 ? 1 : (count + m_nColumns - 1) / m_nColumns;
  const long long height = std::max<long long>(m_nSheetHeight, 1LL * rows * m_geometry.cellHeight + 20);
  {
    std::lock_guard lock(m_store.lock);
    // The height is capped at 2^30 rows so the narrowing to int cannot overflow.
    m_store.sheet.Create(m_nSheetWidth, static_cast<int>(std::min<long long>(height, 1LL << 30)));
    // A new generation makes OnBuilderCells ignore reports that belong to the sheet just replaced.
    ++m_store.generation;
  }
  if (folder != m_sheetFolder) {
    // Another folder: the keyboard starts again from its first cell.
    m_nFocusCell = 0;
    m_nAnchorCell = 0;
  }
  m_sheetFolder = folder;
  m_nPrevHovered = 0;
  m_bUserScrolled = false;
}

bool CDabrinView::TakeSheetJustPrepared() {
  // True at most once per preparation: the sheet is kept only if it was prepared for the folder
  // now open and with the cell width of the current thumbnail mode; the state is cleared either
  // way.
  const bool keep = m_nSheetState != 0 && m_sheetFolder == m_pDoc->CurrentFolder() &&
                    m_geometry.cellWidth == SheetCellGeometry::ForMode(m_pDoc->ThumbnailMode()).cellWidth;
  m_nSheetState = 0;
  return keep;
}

SheetJob CDabrinView::MakeJob() {
  SheetJob job;
  job.folder = m_pDoc->CurrentFolder();
  job.names = m_pDoc->FileNames();
  job.geometry = m_geometry;
  job.columns = m_nColumns;
  job.charset = m_nCharset;
  {
    std::lock_guard lock(m_store.lock);
    job.generation = m_store.generation;
  }
  // The job carries what the builder reads, so its thread never touches the document.
  job.thumbnails = DocumentThumbnailSpec(*m_pDoc);
  job.cacheIndex = m_pDoc->SharedCacheIndex();
  // Images decoded ahead are handed on only when they were decoded for this same folder.
  if (m_early && m_early->Folder() == job.folder) {
    job.early = m_early;
  } else if (m_early) {
    // Another folder first: what was decoded ahead is not wanted.
    m_early->Drop();
    m_early.reset();
  }
  return job;
}

void CDabrinView::StartSheetBuilder() {
  m_bBuilderStopped = false;
  // Every per-cell array is sized to the document's file list, index i standing for cell i+1; all
  // cells start pending.
  m_cellState.assign(m_pDoc->FileNames().size(), kCellPending);
  m_dotted.assign(m_pDoc->FileNames().size(), 0);
  // The builder draws every cell anew: the selected ones get their marks back once drawn.
  m_reselect = SelectedCellFlags();
  // The stamps the cells were drawn with come from the next listing.
  m_cellStamps.assign(m_pDoc->FileNames().size(), std::string());
  m_builder->Start(MakeJob());
  UpdateFocus();
  WatchCurrentFolder();
  RescanFolder();
}

bool CDabrinView::SheetBuilderRunning() const { return m_builder->Running(); }

bool CDabrinView::StopSheetBuilder() {
  // Set before the stop so that RepairVisibleCells does not restart the builder on its final
  // report.
  m_bBuilderStopped = true;
  m_builder->RequestStop();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool stopped = m_builder->WaitStopped(kStopBound);
  QApplication::restoreOverrideCursor();
  return stopped;
}

void CDabrinView::StopSheetBuilderAndWait() {
  if (StopSheetBuilder()) return;
  // A thumbnail that takes this long (a slow network folder) is still waited for.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_builder->WaitStopped(std::chrono::hours(24 * 365));
  QApplication::restoreOverrideCursor();
}

void CDabrinView::OnBuilderCells(int generation, const QList<int>& cells, bool finished) {
  // Cells in the report are 1-based; a report from an older generation, or a cell beyond the
  // current list, is ignored.
  int current = 0;
  {
    std::lock_guard lock(m_store.lock);
    current = m_store.generation;
  }
  if (generation != current) return;
  for (int cell : cells) {
    if (cell < 1 || cell > static_cast<int>(m_cellState.size())) continue;
    m_cellState[static_cast<std::size_t>(cell) - 1] = kCellBuilt;
    // Selection and clipboard marks live only in the pixels, so a freshly pasted cell gets them
    // drawn again; each reselection is done once and then cleared.
    if (static_cast<std::size_t>(cell) <= m_reselect.size() && m_reselect[static_cast<std::size_t>(cell) - 1]) {
      m_reselect[static_cast<std::size_t>(cell) - 1] = 0;
      std::lock_guard lock(m_store.lock);
      m_store.sheet.MarkSelected(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry);
    }
    if (m_dotted[static_cast<std::size_t>(cell) - 1]) {
      std::lock_guard lock(m_store.lock);
      m_store.sheet.MarkClipboardDots(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry);
    }
  }
  // Only once the finished builder has left no cell pending are the early results dropped.
  if (finished && m_early &&
      std::find(m_cellState.begin(), m_cellState.end(), kCellPending) == m_cellState.end()) {
    // The first sheet is built: results not taken (files gone meanwhile) go.
    m_early->Drop();
    m_early.reset();
  }
  DropDistantBands();
  RepairVisibleCells(finished);
  if (m_bThumbnailsShown) {
    MoveHoverMark();
    ApplyClickMarks();
  }
  // The sheet may have grown meanwhile; the scroll position keeps its proportion of the range.
  SetScrollSizes(m_nSheetWidth - 20, m_nSheetHeight - 10, true);
  if (m_bSelectAllMode) MarkSelectedCells();
  if (finished || m_bSelectAllMode) {
    viewport()->update();
    return;
  }
  // Outside select-all mode, a partial report repaints only the rectangles of its cells.
  for (int cell : cells) {
    viewport()->update(QRect(CellOrigin(cell), QSize(m_geometry.cellWidth, m_geometry.cellHeight)));
  }
}

void CDabrinView::OnUpdate(int hint) {
  if (hint == kHintRepaint) {
    if (m_bThumbnailsShown) {
      MoveHoverMark();
      ApplyClickMarks();
    }
    SetScrollSizes(m_nSheetWidth - 20, m_nSheetHeight - 10, true);
    // In select-all mode the repaint also redraws the selection marks by recursing with
    // kHintMarkSelected.
    if (m_bSelectAllMode) OnUpdate(kHintMarkSelected);
  } else if (hint == kHintMarkSelected) {
    MarkSelectedCells();
  } else if (hint != kHintUnselectAllDone) {
    SetScrollSizes(m_nSheetWidth, m_nSheetHeight, false);
  }
  viewport()->update();
}

void CDabrinView::SetScrollSizes(int width, int height, bool keepProportion) {
  int sheetWidth = 0, sheetHeight = 0;
  {
    std::lock_guard lock(m_store.lock);
    sheetWidth = m_store.sheet.Width();
    sheetHeight = m_store.sheet.Height();
  }
  // The scroll area covers the whole sheet, also one still sized by the first guess
  // from the screen or grown with the folder.
  width = std::max(width, sheetWidth - 20);
  height = std::max(height, sheetHeight - 10);
  const QSize page = viewport()->size();
  // Each bar's range is the extent minus one page. With keepProportion the value is rescaled:
  // value 500 of maximum 1000 becomes 1000 when the maximum grows to 2000.
  for (auto [bar, extent, step] : {std::tuple{horizontalScrollBar(), width, page.width()},
                                   std::tuple{verticalScrollBar(), height, page.height()}}) {
    const int newMax = std::max(0, extent - step);
    const int oldMax = bar->maximum();
    const int value = keepProportion && oldMax > 0 ? static_cast<int>(1LL * bar->value() * newMax / oldMax) : bar->value();
    // Blocking the bar's signals keeps these changes from reaching scrollContentsBy, where they
    // would count as the user's scrolling.
    const QSignalBlocker block(bar);
    bar->setRange(0, newMax);
    bar->setPageStep(std::max(1, step));
    bar->setSingleStep(20);
    bar->setValue(std::min(value, newMax));
  }
}

void CDabrinView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (m_bInitialised) SheetSizeChanged();
}

void CDabrinView::SheetSizeChanged() {
  // A size already recorded costs nothing. Otherwise, unless the sheet was just prepared and not
  // yet built, the builder is stopped, and the sheet is re-made at the new size and rebuilt.
  if (size() == QSize(m_nSheetWidth, m_nSheetHeight)) return;
  m_nSheetWidth = width();
  m_nSheetHeight = height();
  if (m_nSheetState != -1) {
    StopSheetBuilderAndWait();
    PrepareSheet(m_pDoc->CurrentFolder());
    StartSheetBuilder();
  }
  m_nSheetState = 0;
  OnUpdate(kHintRepaint);
}

// The deltas are not used: painting reads the scroll bars' values directly. Marking the scroll as
// the user's lets UpdateFocus point the builder at the visible cells.
void CDabrinView::scrollContentsBy(int, int) {
  m_bUserScrolled = true;
  UpdateFocus();
  RepairVisibleCells(false);
  viewport()->update();
}

void CDabrinView::UpdateFocus() {
  // Until the user scrolls, the builder is told to keep its own order from the top.
  if (!m_bUserScrolled) {
    m_builder->SetFocus(0, 0);
    return;
  }
  const int first = CellAt(QPoint(0, 0));
  // Example: a 600-pixel viewport with 200-pixel cells gives 3 + 2 = 5 rows, so 20 cells in 4
  // columns starting at the first visible cell.
  const int rows = viewport()->height() / std::max(1, m_geometry.cellHeight) + 2;
  m_builder->SetFocus(std::max(first, 1), rows * m_nColumns);
}

void CDabrinView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  PaintSheet(painter, event->region());
  for (const QRect& exposed : event->region()) PaintMarks(painter, exposed);
}

void CDabrinView::PaintSheet(QPainter& painter, const QRegion& region) {
  const QColor background(kSheetBackground.r, kSheetBackground.g, kSheetBackground.b);
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The lock is held for all painting because the QImage below only borrows the sheet's rows.
  std::lock_guard lock(m_store.lock);
  const ThumbnailSheet& sheet = m_store.sheet;
  for (const QRect& exposed : region) {
    // Exposed rectangles are turned into sheet coordinates; whatever falls outside the sheet is
    // filled with its background.
    const QRect onSheet = exposed.translated(scroll);
    const QRect inside = onSheet.intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    // Beyond the sheet the window shows the sheet's background.
    for (const QRect& rest : QRegion(onSheet).subtracted(QRegion(inside))) {
      painter.fillRect(rest.translated(-scroll), background);
    }
    int y = inside.top();
    while (y <= inside.bottom() && !inside.isEmpty()) {
      // Each step covers rows y up to the last row of y's band, or the exposed bottom when that
      // comes first; a band that was dropped (Row returns null) is painted as background.
      const int bandEnd = std::min(inside.bottom(), (y / ThumbnailSheet::kBandRows + 1) * ThumbnailSheet::kBandRows - 1);
      const QRect part(inside.left(), y, inside.width(), bandEnd - y + 1);
      if (const std::uint8_t* row = sheet.Row(y)) {
        // The band's rows are contiguous: wrap them without copying.
        const QImage band(row + 3 * static_cast<std::size_t>(part.left()), part.width(), part.height(),
                          3 * static_cast<qsizetype>(sheet.Width()), QImage::Format_BGR888);
        painter.drawImage(part.topLeft() - scroll, band);
      } else {
        painter.fillRect(part.translated(-scroll), background);
      }
      y = bandEnd + 1;
    }
  }
}

bool CDabrinView::CellRowTouchesBand(int row, int band) const {
  // True when the cell row's pixel span, below the top margin, overlaps the band's rows.
  const int top = kSheetMargin + row * m_geometry.cellHeight;
  const int bottom = top + m_geometry.cellHeight - 1;
  return bottom >= band * ThumbnailSheet::kBandRows && top < (band + 1) * ThumbnailSheet::kBandRows;
}

void CDabrinView::DropDistantBands() {
  std::lock_guard lock(m_store.lock);
  ThumbnailSheet& sheet = m_store.sheet;
  // Nothing is dropped while the sheet stays within budget; bands from two pages above to three
  // pages below the view are always kept.
  if (sheet.AllocatedBytes() <= m_sheetBudget) return;
  const int top = verticalScrollBar()->value();
  const int page = std::max(1, viewport()->height());
  const int keepFrom = (top - 2 * page) / ThumbnailSheet::kBandRows;
  const int keepTo = (top + 3 * page) / ThumbnailSheet::kBandRows;
  const int cells = static_cast<int>(m_cellState.size());
  // The farthest bands first.
  std::vector<std::pair<int, int>> candidates;  // distance, band
  for (int band = 0; band < sheet.BandCount(); ++band) {
    if (!sheet.BandAllocated(band) || (band >= keepFrom && band <= keepTo)) continue;
    candidates.emplace_back(band < keepFrom ? keepFrom - band : band - keepTo, band);
  }
  // Reverse sort gives descending distance, so the farthest bands go first. Dropping stops at
  // three quarters of the budget, which leaves room before the next drop.
  std::sort(candidates.rbegin(), candidates.rend());
  for (const auto& [distance, band] : candidates) {
    if (sheet.AllocatedBytes() <= m_sheetBudget * 3 / 4) break;
    // The row range is widened by one each way; CellRowTouchesBand decides which rows really touch
    // the band.
    const int rowFrom = std::max(0, (band * ThumbnailSheet::kBandRows - kSheetMargin) / m_geometry.cellHeight - 1);
    const int rowTo = ((band + 1) * ThumbnailSheet::kBandRows) / m_geometry.cellHeight + 1;
    std::vector<int> touching;
    bool keep = false;
    for (int row = rowFrom; row <= rowTo && !keep; ++row) {
      if (!CellRowTouchesBand(row, band)) continue;
      for (int column = 0; column < m_nColumns && !keep; ++column) {
        const int cell = row * m_nColumns + column + 1;
        if (cell > cells) break;
        const std::size_t i = static_cast<std::size_t>(cell) - 1;
        // Marks live only in the pixels, and a cell still to come may be pasted any moment.
        keep = m_cellState[i] == kCellPending || m_cellState[i] == kCellRequeued || m_dotted[i] ||
               (m_cellState[i] == kCellBuilt && sheet.Marker(CellCornerOf(cell, m_nColumns, m_geometry), m_geometry) !=
                                                    kMarkerPlain);
        touching.push_back(cell);
      }
    }
    if (keep) continue;
    sheet.DropBand(band);
    // Dropped cells are rebuilt by RepairVisibleCells once the view comes near them again.
    for (int cell : touching) m_cellState[static_cast<std::size_t>(cell) - 1] = kCellDropped;
  }
}

void CDabrinView::RepairVisibleCells(bool builderFinished) {
  // A builder stopped on purpose (a folder change, a rotation, a dialog) is not
  // restarted by its own last report; scrolling still brings cells back.
  if (builderFinished && m_bBuilderStopped) return;
  const bool running = m_builder->Running();
  std::vector<int> cells;
  const int top = verticalScrollBar()->value();
  const int page = std::max(1, viewport()->height());
  // The window covers one page above to two pages below the view; dropped cells there become
  // requeued.
  const int rowFrom = std::max(0, (top - page - kSheetMargin) / m_geometry.cellHeight);
  const int rowTo = (top + 2 * page) / m_geometry.cellHeight + 1;
  for (int row = rowFrom; row <= rowTo; ++row) {
    for (int column = 0; column < m_nColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * m_nColumns + column;
      if (i >= m_cellState.size()) break;
      // Requeued cells are claimed again only when no builder runs to take them.
      if (m_cellState[i] == kCellDropped || (!running && m_cellState[i] == kCellRequeued)) {
        m_cellState[i] = kCellRequeued;
        cells.push_back(static_cast<int>(i) + 1);
      }
    }
  }
  if (!running) {
    // What a builder that had taken its last cell did not see.
    for (std::size_t i = 0; i < m_cellState.size(); ++i) {
      const int cell = static_cast<int>(i) + 1;
      if (m_cellState[i] == kCellRequeued && std::find(cells.begin(), cells.end(), cell) == cells.end()) {
        cells.push_back(cell);
      }
    }
  }
  if (cells.empty()) return;
  // A running builder gets the cells added to its queue; otherwise a new job builds just these
  // cells.
  if (running) {
    m_builder->Requeue(cells);
    return;
  }
  SheetJob job = MakeJob();
  job.onlyCells = std::move(cells);
  m_bBuilderStopped = false;
  m_builder->Start(std::move(job));
}

std::size_t CDabrinView::SheetBytes() {
  std::lock_guard lock(m_store.lock);
  return m_store.sheet.AllocatedBytes();
}

SheetRgb CDabrinView::SheetPixel(int x, int y) {
  std::lock_guard lock(m_store.lock);
  return m_store.sheet.GetPixel(x, y);
}

int CDabrinView::CellAt(QPoint viewportPos) const {
  const QPoint p = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const int cell = CellAtPoint(p.x(), p.y(), m_nColumns, m_geometry);
  // 0 means no file: the point lies outside the grid or beyond the last file.
  return cell >= 1 && cell <= FileCount() ? cell : 0;
}

QPoint CDabrinView::CellOrigin(int cell) const {
  const CellCorner corner = CellCornerOf(cell, m_nColumns, m_geometry);
  return QPoint(corner.x, corner.y) - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CDabrinView::RefreshCell(int cell) {
  if (cell < 1 || cell > FileCount()) return;
  const std::string folder = m_pDoc->CurrentFolder();
  const std::string name = m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1];
  const ThumbnailSpec spec = DocumentThumbnailSpec(*m_pDoc);
  const std::shared_ptr<ThumbnailIndex> index = m_pDoc->SharedCacheIndex();
  imagekit::CImage thumb;
  bool haveThumb = false;
  // The thumbnail is made off the UI thread through RunFileWork, which counts the work so a rescan
  // is held back until it ends.
  RunFileWork([&] { haveThumb = GetThumbnail(*index, folder, name, spec, thumb); });
  // The folder on display may have changed while the thumbnail was made.
  if (m_pDoc->CurrentFolder() != folder) return;
  PaintCellThumbnail(cell, name, haveThumb ? &thumb : nullptr);
}

void CDabrinView::PaintCellThumbnail(int cell, const std::string& name, const imagekit::CImage* thumb) {
  // The file list may have changed while the thumbnail was made: the cell is painted only if it
  // still holds the same name. A missing thumbnail shows an error message and composes the cell
  // without an image.
  if (cell < 1 || cell > FileCount() || m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1] != name) return;
  if (thumb == nullptr) tandrel::ShowMessage("Cannot Load File", "Error", tandrel::MessageIcon::Stop);
  const ViewCellComposer composer(m_geometry, m_nCharset);
  const imagekit::CImage image = composer.Compose(name, thumb);
  const CellCorner corner = CellCornerOf(cell, m_nColumns, m_geometry);
  {
    std::lock_guard lock(m_store.lock);
    m_store.sheet.Paste(image, corner.x, corner.y);
    // The new pixels carry no marks: the selection and the clipboard's dots come back.
    if (CellSelected(cell)) m_store.sheet.MarkSelected(corner, m_geometry);
    if (static_cast<std::size_t>(cell) <= m_dotted.size() && m_dotted[static_cast<std::size_t>(cell) - 1]) {
      m_store.sheet.MarkClipboardDots(corner, m_geometry);
    }
  }
  viewport()->update(QRect(CellOrigin(cell), QSize(m_geometry.cellWidth, m_geometry.cellHeight)));
}

void CDabrinView::RunFileWork(const std::function<void()>& work) {
  // The counter handles nested calls: a rescan requested during the work (m_bRescanAfterWork) runs
  // once, after the outermost call returns.
  ++m_nFileWork;
  RunOffUiThread(work);
  --m_nFileWork;
  if (m_nFileWork == 0 && m_bRescanAfterWork) {
    m_bRescanAfterWork = false;
    RescanFolder();
  }
}

bool CDabrinView::CellSelected(int cell) const {
  if (cell < 1 || cell > FileCount()) return false;
  // Selection entries are full paths, so the cell's name is joined with the folder before a linear
  // search.
  const std::string path =
      photofile::JoinFolderPath(m_pDoc->CurrentFolder(), m_pDoc->FileNames()[static_cast<std::size_t>(cell) - 1]);
  const std::vector<std::string>& selection = m_pDoc->Selection();
  return std::find(selection.begin(), selection.end(), path) != selection.end();
}

std::vector<char> CDabrinView::SelectedCellFlags() const {
  const std::vector<std::string>& names = m_pDoc->FileNames();
  std::vector<char> flags(names.size(), 0);
  if (m_pDoc->Selection().empty()) return flags;
  // One hash set built from the selection makes marking every cell linear rather than one search
  // per cell.
  const std::unordered_set<std::string> selected(m_pDoc->Selection().begin(), m_pDoc->Selection().end());
  for (std::size_t i = 0; i < names.size(); ++i) {
    flags[i] = selected.count(photofile::JoinFolderPath(m_pDoc->CurrentFolder(), names[i])) ? 1 : 0;
  }
  return flags;
}

}  // namespace browser
