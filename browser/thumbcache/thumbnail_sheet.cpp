/*
 * Computes cell layout for the two icon sizes, draws empty cells into standalone 24-bit images,
 * and implements the banded sheet. Sheet rows live in bands of kBandRows rows that WritableRow
 * allocates on first write and fills with background grey, while Row and GetPixel give null or
 * background for bands never written. Cell marks read the marker pixel's colour, change it, and
 * recolour only pixels of chosen colours in an area, so marking and unmarking undo each other
 * where the colours match. Pixels are stored in B, G, R byte order.
 */
#include "browser/thumbcache/thumbnail_sheet.h"

#include <algorithm>
#include <cstring>

namespace browser {

SheetCellGeometry SheetCellGeometry::ForMode(int mode) {
  if (mode == 0) {
    // Mode 0 is the small 75x68 cell with a 64x48 thumbnail; every other mode gets the large
    // 150x120 cell that holds the 128x96 cached thumbnail. Values follow the field order of
    // SheetCellGeometry.
    return {75, 68, 64, 48, 5, 5, {2, 66, 2, 72, 2, 73, 2, 66}, 2, 2, 10, 5, 30.0, 4.0, 62,
            {3, 53, 71, 64}, {3, 3, 71, 64}};
  }
  return {150, 120, 128, 96, 11, 5, {2, 118, 2, 147, 2, 148, 2, 118}, 2, 2, 15, 10, 75.0, 6.5, 115,
          {3, 101, 146, 116}, {3, 3, 146, 116}};
}

int SheetCellGeometry::LabelX(std::size_t byteLength) const {
  // byteLength / 2 is whole-number division before conversion, so 6 and 7 bytes give the same k of
  // 3. Large icons, 10 bytes: k = 5, 75 - 32.5 = 42.5, truncated to 42, minus 2 gives 40. At 30
  // bytes, 75 - 97.5 falls below 5, so the result is 5 - 2 = 3.
  const double k = static_cast<double>(byteLength / 2);
  return static_cast<int>(std::max(5.0, labelCentre - labelStep * k)) - 2;
}

int SheetColumns(int sheetWidth, int cellWidth) {
  // Guards the division; a zero-width cell yields one column.
  if (cellWidth <= 0) return 1;
  // Example: a sheet 800 wide with large 150-wide cells gives (800 - 10) / 150 = 5 columns.
  return std::max(1, (sheetWidth - kSheetMargin) / cellWidth);
}

CellCorner CellCornerOf(int cell, int columns, const SheetCellGeometry& g) {
  // Cells count from 1; zero or negative numbers are placed as cell 1. Example: 5 columns, large
  // cells, cell 7 has index 6, which is column 1 and row 1, giving corner (160, 130).
  const int index = std::max(cell, 1) - 1;
  return {kSheetMargin + (index % columns) * g.cellWidth, kSheetMargin + (index / columns) * g.cellHeight};
}

int CellAtPoint(int x, int y, int columns, const SheetCellGeometry& g) {
  // Whole-number division truncates towards zero, so a point up to one cell left of or
  // above the margin still counts as column or row 1.
  const int column = std::max(0, (x - kSheetMargin) / g.cellWidth + 1);
  const int row = std::max(0, (y - kSheetMargin) / g.cellHeight + 1);
  // Example: 5 columns, large cells, point (170, 140): column 160 / 150 + 1 = 2, row 130 / 120 + 1
  // = 2, so cell 2 + 5 = 7. Neither column nor row is capped, so a point right of the last column
  // gives the number of a cell in the next row.
  return column + (row - 1) * columns;
}

namespace {

// Writes B, G, R at three bytes per pixel, so it expects a 24-bit image. Points off the image are
// dropped, which lets outlines and masks overhang the edges.
void PutPixel(imagekit::CImage& image, int x, int y, SheetRgb c) {
  if (!image.IsInside(x, y)) return;
  std::uint8_t* p = image.Row(y) + 3 * x;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

}  // namespace

void DrawEmptyCell(imagekit::CImage& cell, const SheetCellGeometry& g) {
  // The image is recreated only when its size differs, and every pixel is overwritten afterwards,
  // so a reused image carries nothing over from a previous cell.
  if (cell.GetWidth() != g.cellWidth || cell.GetHeight() != g.cellHeight) cell.Create(g.cellWidth, g.cellHeight);
  for (int y = 0; y < cell.GetHeight(); ++y) {
    for (int x = 0; x < cell.GetWidth(); ++x) PutPixel(cell, x, y, kSheetBackground);
  }
  const CellOutline& o = g.outline;
  // Large icons: the top and bottom rows 2 and 118 span columns 2..147, and the side columns 2 and
  // 148 span rows 2..118.
  for (int x = o.rowsFrom; x <= o.rowsTo; ++x) {
    PutPixel(cell, x, o.topRow, kCellOutline);
    PutPixel(cell, x, o.bottomRow, kCellOutline);
  }
  for (int y = o.colsFrom; y <= o.colsTo; ++y) {
    PutPixel(cell, o.leftCol, y, kCellOutline);
    PutPixel(cell, o.rightCol, y, kCellOutline);
  }
  // The marker is drawn last at the outline's corner. The plain marker grey equals the outline
  // grey, so a plain cell shows no mark, while hovered and selected differ by one step of grey.
  PutPixel(cell, g.markerX, g.markerY, kMarkerPlain);
}

void StampMask(imagekit::CImage& image, const std::vector<std::uint8_t>& mask, int width, int height, int x,
               int bottom, SheetRgb colour) {
  // Masks shorter than width x height bytes are refused, so indexing stays inside the vector. Mask
  // row 0 lands on row bottom - height + 1.
  if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width) * height) return;
  const int top = bottom - height + 1;
  for (int my = 0; my < height; ++my) {
    for (int mx = 0; mx < width; ++mx) {
      if (mask[static_cast<std::size_t>(my) * width + mx] != 0) PutPixel(image, x + mx, top + my, colour);
    }
  }
}

void ThumbnailSheet::Create(int width, int height) {
  // Destroy runs first, so a non-positive size leaves an invalid, empty sheet.
  Destroy();
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // The band count rounds up: a height of 500 needs (500 + 239) / 240 = 3 bands, all unallocated.
  bands_.resize(static_cast<std::size_t>((height + kBandRows - 1) / kBandRows));
}

void ThumbnailSheet::SetHeight(int height) {
  if (width_ <= 0 || height <= 0) return;
  // Shrinking frees the bands past the new height through resize; growing adds null bands that
  // read as background.
  const int keep = std::min(height, height_);
  bands_.resize(static_cast<std::size_t>((height + kBandRows - 1) / kBandRows));
  // The rest of the band holding the last kept row.
  if (keep % kBandRows != 0) {
    auto& band = bands_[static_cast<std::size_t>(keep / kBandRows)];
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
    if (band) {
      // Example: keeping 300 rows leaves band 1 (rows 240..479) partly used, and its rows from 60
      // on are reset to background, so growing again does not reveal stale pixels. A single byte
      // value suffices because all three background channels are equal.
      std::memset(band.get() + static_cast<std::size_t>(keep % kBandRows) * rowBytes, kSheetBackground.r,
                  static_cast<std::size_t>(kBandRows - keep % kBandRows) * rowBytes);
    }
  }
  height_ = height;
}

void ThumbnailSheet::Destroy() {
  bands_.clear();
  width_ = height_ = 0;
}

SheetRgb ThumbnailSheet::GetPixel(int x, int y) const {
  // An out-of-range x is settled here; Row handles an out-of-range y and unwritten bands. Stored
  // B, G, R bytes come back as r, g, b.
  const std::uint8_t* row = (x >= 0 && x < width_) ? Row(y) : nullptr;
  if (row == nullptr) return kSheetBackground;
  const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
  return {p[2], p[1], p[0]};
}

void ThumbnailSheet::SetPixel(int x, int y, SheetRgb colour) {
  if (x < 0 || x >= width_) return;
  // Writing allocates the row's band when it was never written.
  std::uint8_t* row = WritableRow(y);
  if (row == nullptr) return;
  std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
}

const std::uint8_t* ThumbnailSheet::Row(int y) const {
  // Never allocates, so reads keep memory unchanged.
  if (y < 0 || y >= height_) return nullptr;
  const auto& band = bands_[static_cast<std::size_t>(y / kBandRows)];
  if (!band) return nullptr;
  return band.get() + static_cast<std::size_t>(y % kBandRows) * 3 * static_cast<std::size_t>(width_);
}

std::uint8_t* ThumbnailSheet::WritableRow(int y) {
  if (y < 0 || y >= height_) return nullptr;
  auto& band = bands_[static_cast<std::size_t>(y / kBandRows)];
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
  if (!band) {
    // Example: an 800-wide sheet allocates 2400 x 240 = 576,000 bytes on the first write into a
    // band.
    const std::size_t bytes = rowBytes * kBandRows;
    band.reset(new std::uint8_t[bytes]);
    // Every byte of the background grey is the same value.
    std::memset(band.get(), kSheetBackground.r, bytes);
  }
  return band.get() + static_cast<std::size_t>(y % kBandRows) * rowBytes;
}

void ThumbnailSheet::Paste(const imagekit::CImage& image, int x, int y) {
  // Only 24-bit images are taken, because rows are copied byte for byte into the sheet's
  // three-byte pixels.
  if (!image.IsValid() || image.GetBpp() != 24) return;
  const int from = std::max(0, -x);
  // from and to are the image columns that land on the sheet. Example: x = -20 with a 128-wide
  // image on an 800-wide sheet gives from 20 and to 128, so 108 pixels are copied to column 0.
  const int to = std::min(image.GetWidth(), width_ - x);
  if (from >= to) return;
  for (int iy = 0; iy < image.GetHeight(); ++iy) {
    std::uint8_t* row = WritableRow(y + iy);
    // Rows above or below the sheet are skipped one by one.
    if (row == nullptr) continue;
    std::memcpy(row + 3 * static_cast<std::size_t>(x + from), image.Row(iy) + 3 * static_cast<std::size_t>(from),
                3 * static_cast<std::size_t>(to - from));
  }
}

void ThumbnailSheet::StampMask(const std::vector<std::uint8_t>& mask, int width, int height, int x, int bottom,
                               SheetRgb colour) {
  // Same as the free StampMask, but it goes through SetPixel, so it allocates bands as they are
  // needed.
  if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width) * height) return;
  const int top = bottom - height + 1;
  for (int my = 0; my < height; ++my) {
    for (int mx = 0; mx < width; ++mx) {
      if (mask[static_cast<std::size_t>(my) * width + mx] != 0) SetPixel(x + mx, top + my, colour);
    }
  }
}

std::size_t ThumbnailSheet::AllocatedBytes() const {
  std::size_t bands = 0;
  for (const auto& band : bands_) bands += band ? 1 : 0;
  // Every allocated band counts at its full kBandRows rows, including a last band that the sheet
  // ends partway through.
  return bands * kBandRows * 3 * static_cast<std::size_t>(width_);
}

bool ThumbnailSheet::BandAllocated(int band) const {
  return band >= 0 && band < BandCount() && bands_[static_cast<std::size_t>(band)] != nullptr;
}

void ThumbnailSheet::DropBand(int band) {
  if (band >= 0 && band < BandCount()) bands_[static_cast<std::size_t>(band)].reset();
}

SheetRgb ThumbnailSheet::Marker(CellCorner corner, const SheetCellGeometry& g) const {
  return GetPixel(corner.x + g.markerX, corner.y + g.markerY);
}

void ThumbnailSheet::Recolour(CellCorner corner, const CellArea& area, std::initializer_list<SheetRgb> from,
                              SheetRgb to) {
  // The area is inclusive and relative to the corner. GetPixel and SetPixel clip it to the sheet,
  // and only pixels whose colour is in from change, so thumbnail and label pixels of other colours
  // stay.
  for (int y = corner.y + area.top; y <= corner.y + area.bottom; ++y) {
    for (int x = corner.x + area.left; x <= corner.x + area.right; ++x) {
      const SheetRgb c = GetPixel(x, y);
      if (std::find(from.begin(), from.end(), c) != from.end()) SetPixel(x, y, to);
    }
  }
}

void ThumbnailSheet::MarkHover(CellCorner corner, const SheetCellGeometry& g) {
  // A selected cell is left alone, so hovering over it keeps its selection tint.
  if (Marker(corner, g) != kMarkerPlain) return;
  SetPixel(corner.x + g.markerX, corner.y + g.markerY, kMarkerHovered);
  Recolour(corner, g.markBand, {kSheetBackground}, kHoverBand);
}

void ThumbnailSheet::UnmarkHover(CellCorner corner, const SheetCellGeometry& g) {
  if (Marker(corner, g) != kMarkerHovered) return;
  SetPixel(corner.x + g.markerX, corner.y + g.markerY, kMarkerPlain);
  Recolour(corner, g.markBand, {kHoverBand}, kSheetBackground);
}

void ThumbnailSheet::MarkSelected(CellCorner corner, const SheetCellGeometry& g) {
  // No state check: any cell becomes selected, and hover grey is included so a hovered cell turns
  // fully selection grey.
  if (Marker(corner, g) != kMarkerSelected) SetPixel(corner.x + g.markerX, corner.y + g.markerY, kMarkerSelected);
  Recolour(corner, g.markBand, {kSheetBackground, kHoverBand}, kSelectionBand);
}

void ThumbnailSheet::UnmarkSelected(CellCorner corner, const SheetCellGeometry& g) {
  if (Marker(corner, g) != kMarkerSelected) return;
  SetPixel(corner.x + g.markerX, corner.y + g.markerY, kMarkerPlain);
  // Hover grey goes back to background as well, so the cell returns to plain even when a hover
  // tint remained.
  Recolour(corner, g.markBand, {kSelectionBand, kHoverBand}, kSheetBackground);
}

bool ThumbnailSheet::ClearSelected(CellCorner corner, const SheetCellGeometry& g) {
  if (Marker(corner, g) != kMarkerSelected) return false;
  SetPixel(corner.x + g.markerX, corner.y + g.markerY, kMarkerPlain);
  Recolour(corner, g.wholeCell, {kSelectionBand}, kSheetBackground);
  return true;
}

void ThumbnailSheet::MarkClipboardDots(CellCorner corner, const SheetCellGeometry& g) {
  bool shifted = false;
  // Dots sit on every second row and every fourth column inside a 4-pixel inset, and each row is
  // shifted 2 pixels from the one before. The dot grey equals the background, so dots show only
  // over the thumbnail and tinted areas.
  for (int y = corner.y + 4; y < corner.y + g.cellHeight - 4; y += 2) {
    for (int x = corner.x + 4; x < corner.x + g.cellWidth - 4; x += 4) SetPixel(x + (shifted ? 2 : 0), y, kClipboardDot);
    shifted = !shifted;
  }
}

}  // namespace browser
