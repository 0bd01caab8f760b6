// The browser's thumbnail sheet: one large 24-bit picture holding a cell per image of
// the folder, in which hover, selection and clipboard marks are pixel edits and each
// cell's state is the colour of its marker pixel. Rows are stored in bands allocated on
// their first write; a band never written reads as the background colour, so memory
// follows what was drawn (a folder of 10,000 photos costs only the cells built so far).
// Not thread-safe: its owner guards it with one mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/imagekit/image.h"

namespace browser {

struct SheetRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const SheetRgb&, const SheetRgb&) = default;
};

inline constexpr SheetRgb kSheetBackground{200, 200, 200};
inline constexpr SheetRgb kCellOutline{150, 150, 150};
inline constexpr SheetRgb kLabelColour{0, 0, 0};
inline constexpr SheetRgb kHoverBand{150, 150, 150};
inline constexpr SheetRgb kSelectionBand{100, 100, 100};
inline constexpr SheetRgb kClipboardDot{200, 200, 200};
// Marker pixel colours: the cell's state.
inline constexpr SheetRgb kMarkerPlain{150, 150, 150};
inline constexpr SheetRgb kMarkerHovered{151, 151, 151};
inline constexpr SheetRgb kMarkerSelected{152, 152, 152};

// Inclusive rectangle inside a cell, from the cell's top-left corner.
struct CellArea {
  int left, top, right, bottom;
};

// The frame around a cell: two rows and two columns, each with its own extent.
struct CellOutline {
  int topRow, bottomRow, rowsFrom, rowsTo;  // the rows span columns rowsFrom..rowsTo
  int leftCol, rightCol, colsFrom, colsTo;  // the columns span rows colsFrom..colsTo
};

// Where things lie in a cell of one icon size; the sheet's margin is 10 pixels.
struct SheetCellGeometry {
  int cellWidth, cellHeight;
  int thumbWidth, thumbHeight;
  int thumbX, thumbY;
  CellOutline outline;
  int markerX, markerY;  // the outline's corner
  int fontHeight, fontWidth;
  double labelCentre, labelStep;  // label x = max(5, centre - step x k) - 2
  int labelBottom;       // row of the label's bottom
  CellArea markBand;     // the label area that hover and selection tint
  CellArea wholeCell;    // what clear-all untints

  // Large icons (mode 1) or small icons (mode 0).
  static SheetCellGeometry ForMode(int mode);
  // The label's left column for a file name of byteLength bytes.
  int LabelX(std::size_t byteLength) const;
};

inline constexpr int kSheetMargin = 10;

struct CellCorner {
  int x, y;
};

// Columns of a sheet this wide: max(1, (width - 10) div cell width).
int SheetColumns(int sheetWidth, int cellWidth);
// Top-left corner of cell n (from 1) on the sheet.
CellCorner CellCornerOf(int cell, int columns, const SheetCellGeometry& geometry);
// The cell (from 1) under sheet point (x, y); may exceed the number of cells. Points
// left of or above the margin count as column or row 1.
int CellAtPoint(int x, int y, int columns, const SheetCellGeometry& geometry);

// A cell image with background, outline and plain marker, ready for label and thumbnail.
void DrawEmptyCell(imagekit::CImage& cell, const SheetCellGeometry& g);
// Sets every set pixel of mask (width x height bytes, non-zero = ink) in colour on
// image, the mask's left column at x and its bottom row on row bottom.
void StampMask(imagekit::CImage& image, const std::vector<std::uint8_t>& mask, int width, int height, int x,
               int bottom, SheetRgb colour);

class ThumbnailSheet {
 public:
  static constexpr int kBandRows = 240;

  // A sheet of width x height background pixels; nothing allocated yet.
  void Create(int width, int height);
  // Changes the height and keeps the rows that stay (a folder that gained or lost rows
  // of cells); rows cut off read as background if the sheet grows again.
  void SetHeight(int height);
  void Destroy();
  bool IsValid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Background outside the sheet and in bands never written.
  SheetRgb GetPixel(int x, int y) const;
  // Ignored outside the sheet.
  void SetPixel(int x, int y, SheetRgb colour);
  // Row y's BGR bytes, or nullptr when its band was never written (reads as background).
  const std::uint8_t* Row(int y) const;
  // Copies a 24-bit image with its top-left corner at (x, y), clipped to the sheet.
  void Paste(const imagekit::CImage& image, int x, int y);
  // StampMask on the sheet (the text of a folder without images).
  void StampMask(const std::vector<std::uint8_t>& mask, int width, int height, int x, int bottom, SheetRgb colour);
  // Bytes of pixel storage allocated so far.
  std::size_t AllocatedBytes() const;
  // Bands of kBandRows rows: how many, whether one holds pixels, and dropping one (it
  // reads as background again; its owner draws it anew when it is needed).
  int BandCount() const { return static_cast<int>(bands_.size()); }
  bool BandAllocated(int band) const;
  void DropBand(int band);

  // --- Marks of the cell whose corner is given (pixel edits) -----------------
  SheetRgb Marker(CellCorner corner, const SheetCellGeometry& g) const;
  // Hover on: only a plain cell; its band's background becomes hover grey.
  void MarkHover(CellCorner corner, const SheetCellGeometry& g);
  // Hover off: only a hovered cell; its band's hover grey becomes background.
  void UnmarkHover(CellCorner corner, const SheetCellGeometry& g);
  // Selection: background and hover grey of the band become selection grey.
  void MarkSelected(CellCorner corner, const SheetCellGeometry& g);
  // Only a selected cell: selection and hover grey of the band become background.
  void UnmarkSelected(CellCorner corner, const SheetCellGeometry& g);
  // Only a selected cell: every selection-grey pixel of the whole cell becomes background
  // (thumbnail pixels of exactly that grey too). True when the cell was selected.
  bool ClearSelected(CellCorner corner, const SheetCellGeometry& g);
  // The dotted pattern over a cell whose image is on the clipboard.
  void MarkClipboardDots(CellCorner corner, const SheetCellGeometry& g);

 private:
  std::uint8_t* WritableRow(int y);
  // Replaces every pixel of the area whose colour is one of from by to.
  void Recolour(CellCorner corner, const CellArea& area, std::initializer_list<SheetRgb> from, SheetRgb to);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> bands_;
};

}  // namespace browser
