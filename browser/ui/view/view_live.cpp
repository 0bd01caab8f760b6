// CDabrinView: the live folder. The folder on display is watched; a coalesced change
// lists it again on a worker and the sheet is brought up to date in place: cells before
// the first name that differs stay as drawn, the rest (and photos rewritten since they
// were drawn) go to the builder, the selection keeps the files that remain, and the
// scroll position stays.
#include <QFile>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

#include "photofile/folder_images.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/view/folder_scanner.h"
#include "browser/ui/watch/folder_watch.h"

namespace browser {

namespace {

// A photo still being written may change without a folder event: look again this soon.
constexpr int kSettleRecheckMs = 1000;

}  // namespace

void CDabrinView::WatchCurrentFolder() {
  const std::string& folder = m_pDoc->CurrentFolder();
  m_watch->SetFolders(folder.empty() ? QStringList() : QStringList{QFile::decodeName(folder.c_str())});
}

void CDabrinView::RescanFolder() {
  if (!m_pDoc->CurrentFolder().empty()) m_scanner->Request(m_pDoc->CurrentFolder());
}

void CDabrinView::StartBuilderOnPendingCells() {
  std::vector<int> cells;
  for (std::size_t i = 0; i < m_cellState.size(); ++i) {
    if (m_cellState[i] == kCellPending || m_cellState[i] == kCellRequeued) cells.push_back(static_cast<int>(i) + 1);
  }
  m_nLiveCellsQueued = static_cast<int>(cells.size());
  if (cells.empty()) return;
  SheetJob job = MakeJob();
  job.onlyCells = std::move(cells);
  m_bBuilderStopped = false;
  m_builder->Start(std::move(job));
  UpdateFocus();
}

void CDabrinView::BlankCells(int from, int to) {
  if (from > to) return;
  imagekit::CImage blank;
  if (!blank.Create(m_geometry.cellWidth, m_geometry.cellHeight, 24)) return;
  // Every byte of the background grey is the same value.
  std::fill(blank.Bits(), blank.Bits() + blank.Stride() * static_cast<std::size_t>(blank.GetHeight()), kSheetBackground.r);
  std::lock_guard lock(m_store.lock);
  for (int cell = from; cell <= to; ++cell) {
    const CellCorner corner = CellCornerOf(cell, m_nColumns, m_geometry);
    m_store.sheet.Paste(blank, corner.x, corner.y);
  }
}

void CDabrinView::OnFolderListed(const FolderListing& listing) {
  if (!m_bInitialised || listing.folder != m_pDoc->CurrentFolder()) return;
  // A command is reading or writing the folder's files: the sheet's lists stay as they
  // are until it has ended, then the folder is listed again.
  if (m_nFileWork > 0) {
    m_bRescanAfterWork = true;
    return;
  }
  std::vector<std::string>& names = m_pDoc->FileNames();
  const ListingChange change = CompareListings(names, m_cellStamps, listing.names, listing.stamps);
  if (listing.settling) {
    QTimer::singleShot(kSettleRecheckMs, this, [this, folder = listing.folder] {
      if (folder == m_pDoc->CurrentFolder()) RescanFolder();
    });
  }
  if (change.same) {
    m_cellStamps = listing.stamps;
    return;
  }
  // The builder reads the lists it was given: stop it before anything changes.
  StopSheetBuilderAndWait();
  ++m_nLiveUpdates;
  const std::string& folder = m_pDoc->CurrentFolder();
  if (names.empty() || listing.names.empty()) {
    // The "no images" text spans the sheet: a folder that gains its first photo or loses
    // its last is drawn afresh (there is no selection to keep).
    m_nSheetState = 0;
    m_pDoc->OpenFolder(folder);
    if (m_pDoc->Selection().empty()) emit cellEvent(ViewEvent::kSelectionReduced);
    OnUpdate(kHintRepaint);
    return;
  }
  const std::size_t oldCount = names.size();
  const std::size_t newCount = listing.names.size();
  const std::size_t first = change.firstDifferent;

  // The selection keeps the files that remain; the marks of cells drawn again come back
  // once they are built.
  std::vector<std::string>& selection = m_pDoc->Selection();
  const std::size_t selectedBefore = selection.size();
  selection = SelectionStillListed(selection, folder, listing.names);
  std::unordered_set<std::string> selectedNames;
  for (const std::string& path : selection) selectedNames.insert(path.substr(path.find_last_of('/') + 1));
  const int clicked = m_pDoc->SelectedIndex();
  if (clicked > static_cast<int>(first)) {
    const std::string& name = names[static_cast<std::size_t>(clicked) - 1];
    const auto it = std::lower_bound(listing.names.begin(), listing.names.end(), name);
    m_pDoc->SetSelectedIndex(it != listing.names.end() && *it == name
                                 ? static_cast<int>(it - listing.names.begin()) + 1
                                 : 0);
  }
  if (m_pDoc->HoveredIndex() > static_cast<int>(first)) m_pDoc->SetHoveredIndex(0);
  if (m_nPrevHovered > static_cast<int>(first)) m_nPrevHovered = 0;
  m_bSelectAllMode = false;

  names = listing.names;
  m_cellStamps = listing.stamps;
  m_cellState.resize(newCount, kCellPending);
  m_dotted.resize(newCount, 0);
  m_reselect.resize(newCount, 0);  // cells still to be built keep their marks to come
  auto redraw = [&](std::size_t i) {
    m_cellState[i] = kCellPending;
    m_dotted[i] = 0;
    m_reselect[i] = selectedNames.count(names[i]) ? 1 : 0;
  };
  for (std::size_t i = first; i < newCount; ++i) redraw(i);
  for (std::size_t i : change.restamped) redraw(i);

  // The sheet follows the number of rows; the scroll position stays where it was.
  const int rows = static_cast<int>((newCount + static_cast<std::size_t>(m_nColumns) - 1) / m_nColumns);
  const long long height = std::max<long long>(m_nSheetHeight, 1LL * rows * m_geometry.cellHeight + 20);
  {
    std::lock_guard lock(m_store.lock);
    m_store.sheet.SetHeight(static_cast<int>(std::min<long long>(height, 1LL << 30)));
    // Reports of the stopped builder name cells by the old list: they are dropped.
    ++m_store.generation;
  }
  if (newCount < oldCount) BlankCells(static_cast<int>(newCount) + 1, static_cast<int>(oldCount));
  SetScrollSizes(m_nSheetWidth, m_nSheetHeight, false);
  StartBuilderOnPendingCells();

  UpdateAccessibleDescription();
  if (selection.size() < selectedBefore) emit cellEvent(ViewEvent::kSelectionReduced);
  viewport()->update();
}

}  // namespace browser
