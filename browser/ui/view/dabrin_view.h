// CDabrinView: the browser's photo view. It shows the folder on display as the
// thumbnail sheet, which the sheet builder thread fills cell by cell; hover, selection
// and clipboard marks are pixel edits of the sheet. It turns clicks into the document's
// Selection, reports the pointer and what the user asked for by signals (the frame
// applies its flags and menus), and prints the selected photo enhanced.
#pragma once

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/document/dabrin_doc.h"
#include "browser/document/folder_listing.h"
#include "browser/thumbcache/thumbnail_sheet.h"
#include "browser/ui/view/selection_colours.h"
#include "browser/ui/view/sheet_builder.h"
#include "browser/ui/view/view_doc_hooks.h"
#include "browser/ui/view/view_sheet_store.h"
#include "platform/imagekit/image.h"

class QMimeData;
class QRegion;
class QPrinter;
class QPainter;

namespace browser {

class FolderScanner;
class FolderWatch;
class ViewCellComposer;

// What a click or command in the view did, for the frame's enable flags.
enum class ViewEvent {
  kClickNoCell,           // a click outside the cells emptied the selection
  kClickOneSelected,      // a click left exactly one image selected
  kClickSeveralSelected,  // ... more than one
  kClickNoneSelected,     // ... none (a Ctrl-click took the last one away)
  kDoubleClick,           // the folder clipboard is emptied
  kSelectAll,
  kUnselectAll,
  kIconSizeChanged,
  kSelectionReduced,      // files removed on disk took selected images out of the selection
};

// Update hints of the document's UpdateAllViews.
inline constexpr int kHintRepaint = 1025;
inline constexpr int kHintUnselectAllDone = 1028;
inline constexpr int kHintMarkSelected = 1029;

class CDabrinView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The view installs itself as the document's hooks (see SetFrameDocHooks).
  explicit CDabrinView(CDabrinDoc* doc, QWidget* parent = nullptr);
  ~CDabrinView() override;

  // The frame's hooks for the rest of the document's requests (title, wait cursor,
  // flags, layout, save prompt); not owned.
  void SetFrameDocHooks(CDabrinDocHooks* hooks) { m_docHooks.SetNext(hooks); }
  // The image clipboard of the Copy and Cut commands, when there is one.
  struct ImageClipboard {
    std::function<bool()> hasImages;
    std::function<void()> clear;
  };
  void SetImageClipboard(ImageClipboard clipboard) { m_clipboard = std::move(clipboard); }

  // First showing: the label charset of the settings' language, the sheet size and the
  // cell geometry of the document's icon size.
  void OnInitialUpdate();
  // After OnInitialUpdate: the sheet prepared for the document's current folder (the
  // setting "Directory" while it has none) and that folder opened.
  void OpenFirstFolder();
  // Thumbnails of the first folder decoded while the program started: the sheet's
  // threads take them until the first sheet is built, then they are dropped.
  void SetEarlyThumbnails(std::shared_ptr<EarlyThumbnails> early) { m_early = std::move(early); }
  // 1025 repaint (hover and click marks, scroll sizes), 1028 Unselect All done, 1029
  // mark the selected cells; any other hint sets the scroll sizes to the sheet's.
  void OnUpdate(int hint);

  // Sizes and clears the sheet for folder.
  void PrepareSheet(const std::string& folder);
  void StartSheetBuilder();
  // Stop request, then a wait of at most 5 s with the wait cursor; true when stopped.
  bool StopSheetBuilder();
  // Stop request, then wait however long it takes (before the lists change).
  void StopSheetBuilderAndWait();
  bool SheetBuilderRunning() const;
  // Whether OpenFolder should keep the sheet as it is (just prepared by the first
  // update, or kept on purpose); consumed by the call.
  bool TakeSheetJustPrepared();
  void ShowThumbnails() { m_bThumbnailsShown = true; }

  // Redraws one cell from its image file (after a rotation): the thumbnail is made off
  // the user-interface thread.
  void RefreshCell(int cell);
  // Draws cell (from 1) with thumb, a thumbnail made from the file name for it; null
  // when none could be made ("Cannot Load File"). Nothing when the cell no longer shows
  // that name.
  void PaintCellThumbnail(int cell, const std::string& name, const imagekit::CImage* thumb);
  // Runs work off the user-interface thread (off_ui_thread.h) while the window repaints;
  // a change of the folder on display seen meanwhile is looked at once work has ended.
  void RunFileWork(const std::function<void()>& work);
  void SetIconSize(bool large);
  void SelectAll();
  void UnselectAll();
  void Refresh();
  // The dotted marks over the cells of these images (Copy, Cut).
  void MarkClipboardDots(const std::vector<std::string>& paths);
  void ClearCtrlHeld() { m_bCtrlHeld = false; }
  // Cells on the sheet: one per file of the folder on display.
  int CellCount() const { return FileCount(); }
  // The keyboard's focus cell (0 none) and the anchor a Shift range starts from.
  int FocusCell() const { return m_nFocusCell; }
  int AnchorCell() const { return m_nAnchorCell; }
  // The colours a selected cell's label is drawn in on screen.
  SelectionColours MarkColours() const;
  // Whether cell n (from 1) is in the document's selection.
  bool CellSelected(int cell) const;
  // The rectangle of cell n in viewport coordinates (the focus rectangle's).
  QRect FocusRect(int cell) const;
  bool PrintAllowed() const { return m_bPrintAllowed; }

  // Printing: the selected photo at full size with the document's AutoImage plan
  // applied, one page. False (nothing printed) without a selected photo.
  bool Print(QPrinter* printer);
  // Loads and enhances the selected photo into the print image; false without one.
  bool PreparePrinting();
  // Draws the print image on a page of pageSize device pixels at dpi.
  void DrawPrintImage(QPainter& painter, QSize pageSize, int dpiX, int dpiY);
  // The print preview dialog.
  void PrintPreview();
  const imagekit::CImage& PrintImage() const { return m_printImage; }

  // Bytes of sheet pixels kept before distant bands are dropped (drawn again when
  // scrolled back into view); 160 MB unless set.
  void SetSheetBudget(std::size_t bytes) { m_sheetBudget = bytes; }
  std::size_t SheetBytes();

  // --- The live folder (view_live.cpp) ----------------------------------------------
  // Lists the folder on display again (on a worker) and brings the sheet up to date:
  // cells of added, removed or rewritten photos are drawn again, the rest stays, and so
  // do the selection and the scroll position.
  void RescanFolder();
  // Cells the last live update handed to the builder (tests, benchmarks).
  int LiveCellsQueued() const { return m_nLiveCellsQueued; }
  // Live updates applied since the view was made.
  int LiveUpdates() const { return m_nLiveUpdates; }

  // --- Drag and drop (view_drag.cpp) -------------------------------------------------
  // The selected files as a drag offers them: local file URLs (text/uri-list).
  QMimeData* MakeDragData() const;

  // What is on the sheet, for tests and the accessibility description.
  SheetRgb SheetPixel(int x, int y);
  int Columns() const { return m_nColumns; }
  const SheetCellGeometry& Geometry() const { return m_geometry; }
  QSize SheetSize() const { return {m_nSheetWidth, m_nSheetHeight}; }
  // The cell under a viewport point, 0 when none; a cell's corner in viewport coordinates.
  int CellAt(QPoint viewportPos) const;
  QPoint CellOrigin(int cell) const;
  // Cell n's whole file name (its tooltip), empty when there is no such cell.
  QString CellName(int cell) const;

 signals:
  void pointerText(const QString& text);          // status pane 1
  void contextMenuAt(const QPoint& globalPos);    // pop up menu 217 there
  void openRequested();                           // double click on the one selected photo
  void cellEvent(browser::ViewEvent event);
  void deleteRequested();                         // the Delete key
  void photoMessageRequested(const QString& path);  // show this photo's message (CheckMessage 1)
  void messagePaneReset();                        // reset the message pane (CheckMessage 1)
  void filesDropped(const QStringList& paths);    // files dropped on the sheet (to copy here)
  // Each event the view gave the accessibility layer (a QAccessible::Event and the cell
  // index from 0, -1 for the list), also while no screen reader listens.
  void accessibleEventSent(int event, int child);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class ClickMark { kNone, kMark, kUnmark };

  // What the view knows of each cell's pixels on the sheet.
  enum CellState : char { kCellPending, kCellBuilt, kCellDropped, kCellRequeued };

  void OnBuilderCells(int generation, const QList<int>& cells, bool finished);
  SheetJob MakeJob();
  // Drops the bands farthest from the visible area while the sheet holds more than its
  // budget; bands with marks, or with cells not yet built, stay.
  void DropDistantBands();
  // Has the dropped cells near the visible area drawn again: by the running builder, or
  // by a repair job when none runs.
  void RepairVisibleCells(bool builderFinished);
  // The sheet rows a cell row spans touching band.
  bool CellRowTouchesBand(int row, int band) const;
  void SetScrollSizes(int width, int height, bool keepProportion);
  void MoveHoverMark();
  void ApplyClickMarks();
  void MarkSelectedCells();
  void UnmarkAllSelected();
  void Click(QPoint viewportPos, Qt::KeyboardModifiers modifiers);
  // What a click on cell (0: outside the cells) does; Ctrl toggles it, Shift selects the
  // range from the anchor.
  void ClickCell(int cell, Qt::KeyboardModifiers modifiers);
  void SelectRange(int from, int to);
  // The double click's and Enter's command: Open on the one selected photo.
  void OpenSelected();
  // --- The keyboard (view_keys.cpp) ---
  // The cell a navigation key moves the focus to, 0 when the key is none.
  int KeyTarget(int key) const;
  bool HandleNavigationKey(QKeyEvent* event);
  void SetFocusCell(int cell);
  void PopUpMenuAtFocus();
  // --- Marks on screen (view_marks_paint.cpp) ---
  const ViewCellComposer& LabelComposer();
  // The first and last cell (from 1) a viewport rectangle touches; first > last for none.
  std::pair<int, int> CellsIn(const QRect& viewportRect) const;
  void PaintMarks(QPainter& painter, const QRect& exposed);
  // --- Screen readers (view_accessible.cpp) ---
  static void InstallAccessibleFactory();
  void NotifySelectionChanged();
  void NotifyFocusChanged();
  void SendAccessibleEvent(QAccessible::Event type, int child);
  void UpdateFocus();
  void UpdateAccessibleDescription();
  // Marks the cells of the selection whose pixels were just drawn again.
  // Per cell (n at n - 1): whether it is in the document's selection.
  std::vector<char> SelectedCellFlags() const;
  void PaintSheet(QPainter& painter, const QRegion& region);
  void SheetSizeChanged();
  QString PointerReadout(QPoint viewportPos);
  int FileCount() const { return static_cast<int>(m_pDoc->FileNames().size()); }
  std::string FolderToOpen() const;
  // The live folder: the watch follows the folder on display; a listing brings the sheet
  // up to date (view_live.cpp).
  void WatchCurrentFolder();
  void OnFolderListed(const FolderListing& listing);
  // Starts the builder on the cells not built yet (pending or requeued).
  void StartBuilderOnPendingCells();
  // Blanks cells from..to (from 1) that no longer show a file.
  void BlankCells(int from, int to);
  void StartDrag();

  CDabrinDoc* m_pDoc;
  CDabrinViewDocHooks m_docHooks{*this};
  ImageClipboard m_clipboard;
  ViewSheetStore m_store;
  std::unique_ptr<SheetBuilder> m_builder;
  std::shared_ptr<EarlyThumbnails> m_early;
  SheetCellGeometry m_geometry = SheetCellGeometry::ForMode(1);
  std::string m_sheetFolder;     // folder the sheet was prepared for
  imagekit::CImage m_printImage;
  int m_nCharset = 0;
  int m_nSheetWidth = 0, m_nSheetHeight = 0;
  int m_nColumns = 1;
  int m_nSheetState = 0;         // -1 just prepared for the first folder, 0 normal, 1 keep pixels
  bool m_bThumbnailsShown = false;
  bool m_bCtrlHeld = false;
  bool m_bClearAll = false;
  ClickMark m_clickMark = ClickMark::kNone;
  bool m_bSelectAllMode = false;
  bool m_bUnselectAllMode = false;
  int m_nPrevHovered = 0;
  int m_nPrevSelected = 0;
  bool m_bPrintAllowed = false;
  bool m_bUserScrolled = false;
  bool m_bInitialised = false;
  bool m_bBuilderStopped = false;  // stopped by request since the last start
  std::vector<char> m_cellState;  // CellState of cell n at n - 1
  std::vector<char> m_dotted;     // cells carrying clipboard dots
  std::vector<char> m_reselect;   // selected cells drawn again: marked once built
  std::vector<std::string> m_cellStamps;  // cache stamp each cell was listed with ("" unknown)
  std::unique_ptr<FolderWatch> m_watch;
  std::unique_ptr<FolderScanner> m_scanner;
  int m_nLiveCellsQueued = 0;
  int m_nFileWork = 0;            // RunFileWork calls under way
  bool m_bRescanAfterWork = false;  // a listing arrived during one
  int m_nLiveUpdates = 0;
  QPoint m_dragStart{-1, -1};     // press on a selected cell that may become a drag
  bool m_bDragged = false;        // the press became a drag: its release is no click
  // Sheet pixels kept at most (more only while marked cells or the cells near the
  // visible area need them).
  std::size_t m_sheetBudget = std::size_t{160} << 20;
  int m_nFocusCell = 0;
  int m_nAnchorCell = 0;
  std::unique_ptr<ViewCellComposer> m_labelComposer;  // the label font of the screen marks
  int m_nLabelCharset = 0;
  std::vector<char> m_announcedSelected;  // cells screen readers were told are selected
};

}  // namespace browser
