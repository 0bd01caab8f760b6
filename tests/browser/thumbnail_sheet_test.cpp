// The thumbnail sheet: band storage, cell geometry and the marks as pixel edits.
#include "browser/thumbcache/thumbnail_sheet.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

// Mode 1 gives the large cell and mode 0 the small one. The cases below show a large pitch of 150
// by 120 pixels and a small one of 75 by 68, and both grids start 10 pixels in from the sheet's
// edge.
const SheetCellGeometry kLarge = SheetCellGeometry::ForMode(1);
const SheetCellGeometry kSmall = SheetCellGeometry::ForMode(0);

// One grid case gives the icon mode, the sheet width and a cell number counted from 1. It also
// gives the expected column count and the cell's top-left corner in sheet pixels.
struct GridCase {
  int mode, sheetWidth, cell;
  int columns, cornerX, cornerY;
};

class SheetGrid : public ::testing::TestWithParam<GridCase> {};

// In the first case, 700 pixels hold 4 large columns, so cell 5 starts row 2 at x 10 and y 10 +
// 120 = 130.
TEST_P(SheetGrid, ColumnsCornersAndHitTesting) {
  const GridCase c = GetParam();
  const SheetCellGeometry g = SheetCellGeometry::ForMode(c.mode);
  const int columns = SheetColumns(c.sheetWidth, g.cellWidth);
  EXPECT_EQ(columns, c.columns);
  const CellCorner corner = CellCornerOf(c.cell, columns, g);
  EXPECT_EQ(corner.x, c.cornerX);
  EXPECT_EQ(corner.y, c.cornerY);
  // Every corner and the last pixel of the cell map back to the cell.
  EXPECT_EQ(CellAtPoint(corner.x, corner.y, columns, g), c.cell);
  EXPECT_EQ(CellAtPoint(corner.x + g.cellWidth - 1, corner.y + g.cellHeight - 1, columns, g), c.cell);
}

// A 100-pixel sheet is narrower than one large cell but still gets one column, so cell 3 sits in
// row 3 at y 10 + 2 × 120 = 250. With small cells, cell 9 ends row 1 at x 10 + 8 × 75 = 610.
INSTANTIATE_TEST_SUITE_P(BothSizes, SheetGrid,
                         ::testing::Values(GridCase{1, 700, 5, 4, 10, 130}, GridCase{1, 700, 1, 4, 10, 10},
                                           GridCase{1, 700, 4, 4, 460, 10}, GridCase{1, 100, 3, 1, 10, 250},
                                           GridCase{0, 700, 10, 9, 10, 78}, GridCase{0, 700, 9, 9, 610, 10}));

// Point (5, 140) has its x in the left margin and its y in row 2, so it lands on cell 5. Point
// (200, 3) is (200 - 10) / 150 = 1 whole column in, which is cell 2.
TEST(SheetGrid, PointsInTheMarginBelongToTheFirstColumnAndRow) {
  EXPECT_EQ(CellAtPoint(0, 0, 4, kLarge), 1);
  EXPECT_EQ(CellAtPoint(9, 9, 4, kLarge), 1);
  EXPECT_EQ(CellAtPoint(5, 140, 4, kLarge), 5);
  EXPECT_EQ(CellAtPoint(200, 3, 4, kLarge), 2);
  // Far right of the last column is a column beyond the grid: the caller decides.
  EXPECT_EQ(CellAtPoint(10 + 4 * 150, 10, 4, kLarge), 5);
}

// LabelX is the label's x offset inside the cell for a name of the given length. Longer names
// start further left, and very long names stop at 3 in both sizes.
TEST(SheetGrid, LabelPositionFollowsHalfTheNameLength) {
  EXPECT_EQ(kLarge.LabelX(0), 73);
  EXPECT_EQ(kLarge.LabelX(3), 66);   // k = 1: 68.5 truncates to 68
  EXPECT_EQ(kLarge.LabelX(12), 34);  // k = 6: 36
  EXPECT_EQ(kLarge.LabelX(40), 3);   // never left of 5
  EXPECT_EQ(kSmall.LabelX(8), 12);   // 30 - 16 - 2
  EXPECT_EQ(kSmall.LabelX(30), 3);
}

// The sheet keeps its rows in bands of kBandRows rows, and a band is allocated only on its first
// write. A 1000 by 50000 sheet therefore starts at zero bytes.
TEST(ThumbnailSheetStore, UnwrittenBandsReadAsBackgroundAndCostNothing) {
  ThumbnailSheet sheet;
  sheet.Create(1000, 50000);
  EXPECT_EQ(sheet.AllocatedBytes(), 0u);
  EXPECT_EQ(sheet.GetPixel(999, 49999), kSheetBackground);
  EXPECT_EQ(sheet.Row(300), nullptr);
  sheet.SetPixel(5, 300, {1, 2, 3});
  // One written pixel allocates its whole band: 3 bytes per pixel across the full width, for
  // kBandRows rows.
  EXPECT_EQ(sheet.AllocatedBytes(), 1000u * 3 * ThumbnailSheet::kBandRows);
  EXPECT_EQ(sheet.GetPixel(5, 300), (SheetRgb{1, 2, 3}));
  EXPECT_EQ(sheet.GetPixel(6, 300), kSheetBackground);
  // This row lies more than one band above row 300, so its band is still unallocated.
  EXPECT_EQ(sheet.GetPixel(5, 299 - ThumbnailSheet::kBandRows), kSheetBackground);
  ASSERT_NE(sheet.Row(300), nullptr);
  // Row returns raw bytes, three per pixel, so pixel 5 starts at byte 15, and that byte holds the
  // 3 of {1, 2, 3}.
  EXPECT_EQ(sheet.Row(300)[15], 3);  // blue first
}

TEST(ThumbnailSheetStore, ADroppedBandReadsAsBackgroundAgain) {
  ThumbnailSheet sheet;
  // The height is exactly three bands, so band 1 starts at row kBandRows.
  sheet.Create(10, 3 * ThumbnailSheet::kBandRows);
  EXPECT_EQ(sheet.BandCount(), 3);
  sheet.SetPixel(1, ThumbnailSheet::kBandRows, {1, 1, 1});
  sheet.SetPixel(1, 0, {2, 2, 2});
  EXPECT_TRUE(sheet.BandAllocated(1));
  EXPECT_FALSE(sheet.BandAllocated(2));
  sheet.DropBand(1);
  sheet.DropBand(7);  // no such band
  EXPECT_FALSE(sheet.BandAllocated(1));
  EXPECT_EQ(sheet.GetPixel(1, ThumbnailSheet::kBandRows), kSheetBackground);
  EXPECT_EQ(sheet.GetPixel(1, 0), (SheetRgb{2, 2, 2}));
  // Only band 0 is left, with rows 10 pixels wide.
  EXPECT_EQ(sheet.AllocatedBytes(), 10u * 3 * ThumbnailSheet::kBandRows);
}

// Both coordinates are range-checked. A negative value, or one equal to the size, writes nothing
// and allocates no band.
TEST(ThumbnailSheetStore, OutsideTheSheetNothingIsWrittenAndBackgroundIsRead) {
  ThumbnailSheet sheet;
  sheet.Create(10, 10);
  sheet.SetPixel(-1, 0, {0, 0, 0});
  sheet.SetPixel(10, 0, {0, 0, 0});
  sheet.SetPixel(0, 10, {0, 0, 0});
  EXPECT_EQ(sheet.AllocatedBytes(), 0u);
  EXPECT_EQ(sheet.GetPixel(-1, -1), kSheetBackground);
}

// The sheet is two bands tall. The image is filled with blue = x and red = y, so each sheet pixel
// shows which image pixel landed on it.
TEST(ThumbnailSheetStore, PasteIsClippedToTheSheetAndSpansBands) {
  ThumbnailSheet sheet;
  sheet.Create(20, ThumbnailSheet::kBandRows + 5);
  imagekit::CImage image;
  ASSERT_TRUE(image.Create(10, 10));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      image.Row(y)[3 * x] = static_cast<std::uint8_t>(x);
      image.Row(y)[3 * x + 2] = static_cast<std::uint8_t>(y);
    }
  }
  // Pasting at x 15 keeps image columns 0 to 4. The pasted rows straddle the band boundary, so
  // both bands receive rows.
  sheet.Paste(image, 15, ThumbnailSheet::kBandRows - 5);
  EXPECT_EQ(sheet.GetPixel(15, ThumbnailSheet::kBandRows - 5), (SheetRgb{0, 0, 0}));
  // Sheet pixel (19, kBandRows + 4) is image pixel (4, 9), which gives red 9 and blue 4.
  EXPECT_EQ(sheet.GetPixel(19, ThumbnailSheet::kBandRows + 4), (SheetRgb{9, 0, 4}));
  EXPECT_EQ(sheet.GetPixel(14, ThumbnailSheet::kBandRows), kSheetBackground);
  sheet.Paste(image, -8, -8);
  // A negative origin crops the image's top-left, so sheet pixel (0, 0) shows image pixel (8, 8).
  EXPECT_EQ(sheet.GetPixel(0, 0), (SheetRgb{8, 0, 8}));
  // Nothing is asserted here; the call only has to return without writing.
  sheet.Paste(image, 25, 0);  // wholly outside
}

// A built cell at cell 2 of a 3-column large sheet with a thumbnail holding one pixel
// of exactly the selection grey and one label pixel.
class SheetMarks : public ::testing::Test {
 protected:
  // The 470 by 260 sheet fits 3 large columns and 2 rows, and cell 2 has its corner at (160, 10).
  void SetUp() override {
    sheet.Create(470, 260);
    imagekit::CImage cell;
    DrawEmptyCell(cell, kLarge);
    PutRgb(cell, kLarge.thumbX + 3, kLarge.thumbY + 3, kSelectionBand);
    PutRgb(cell, 70, 110, kLabelColour);
    sheet.Paste(cell, corner.x, corner.y);
  }
  // CImage rows store blue, green, red, which is the reverse of SheetRgb's field order.
  static void PutRgb(imagekit::CImage& image, int x, int y, SheetRgb c) {
    image.Row(y)[3 * x] = c.b;
    image.Row(y)[3 * x + 1] = c.g;
    image.Row(y)[3 * x + 2] = c.r;
  }
  // Reads a pixel at an offset from the cell's corner.
  SheetRgb At(int x, int y) const { return sheet.GetPixel(corner.x + x, corner.y + y); }

  ThumbnailSheet sheet;
  // This member is initialized at construction, before SetUp pastes the cell at it.
  const CellCorner corner = CellCornerOf(2, 3, kLarge);
};

// The outline runs from column 2 to 148 and from row 2 to 118 of the 150 by 120 cell, with
// background outside it.
TEST_F(SheetMarks, EmptyCellHasOutlineAndPlainMarker) {
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerPlain);
  EXPECT_EQ(At(147, 2), kCellOutline);
  EXPECT_EQ(At(148, 2), kCellOutline);
  EXPECT_EQ(At(148, 118), kCellOutline);
  EXPECT_EQ(At(2, 118), kCellOutline);
  EXPECT_EQ(At(149, 119), kSheetBackground);
  EXPECT_EQ(At(1, 1), kSheetBackground);
}

// The hover band covers at least rows 101 to 116 and columns 3 to 146, and row 100 above it stays
// background. Pixels in the label colour are not tinted.
TEST_F(SheetMarks, HoverTintsTheBandOnlyOfAPlainCellAndComesOff) {
  sheet.MarkHover(corner, kLarge);
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerHovered);
  EXPECT_EQ(At(3, 101), kHoverBand);
  EXPECT_EQ(At(146, 116), kHoverBand);
  EXPECT_EQ(At(70, 110), kLabelColour);
  EXPECT_EQ(At(3, 100), kSheetBackground);
  sheet.UnmarkHover(corner, kLarge);
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerPlain);
  EXPECT_EQ(At(3, 101), kSheetBackground);

  sheet.MarkSelected(corner, kLarge);
  sheet.MarkHover(corner, kLarge);  // a selected cell keeps its marks
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerSelected);
  EXPECT_EQ(At(3, 101), kSelectionBand);
}

// Selecting a hovered cell replaces the hover tint with the selection grey. Unselecting restores
// background only inside the band.
TEST_F(SheetMarks, SelectOverHoverAndUnselect) {
  sheet.MarkHover(corner, kLarge);
  sheet.MarkSelected(corner, kLarge);
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerSelected);
  EXPECT_EQ(At(10, 105), kSelectionBand);
  EXPECT_EQ(At(70, 110), kLabelColour);
  sheet.UnmarkSelected(corner, kLarge);
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerPlain);
  EXPECT_EQ(At(10, 105), kSheetBackground);
  // The thumbnail's own grey lies outside the band and stays.
  EXPECT_EQ(At(kLarge.thumbX + 3, kLarge.thumbY + 3), kSelectionBand);
  sheet.UnmarkSelected(corner, kLarge);  // not selected: nothing
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerPlain);
}

// ClearSelected returns whether the cell was selected. Only when it was does it turn every
// selection-grey pixel of the cell to background, including the thumbnail's own, and label pixels
// stay as they are.
TEST_F(SheetMarks, ClearAllTurnsEverySelectionGreyOfTheCellToBackground) {
  EXPECT_FALSE(sheet.ClearSelected(corner, kLarge));
  EXPECT_EQ(At(kLarge.thumbX + 3, kLarge.thumbY + 3), kSelectionBand);
  sheet.MarkSelected(corner, kLarge);
  EXPECT_TRUE(sheet.ClearSelected(corner, kLarge));
  EXPECT_EQ(sheet.Marker(corner, kLarge), kMarkerPlain);
  EXPECT_EQ(At(10, 105), kSheetBackground);
  EXPECT_EQ(At(kLarge.thumbX + 3, kLarge.thumbY + 3), kSheetBackground);
  EXPECT_EQ(At(70, 110), kLabelColour);
}

// On row 104 the dots fall on even columns such as 4 and 144, and on row 106 they shift to 6.
// Columns in between, such as 5, keep the band colour.
TEST_F(SheetMarks, ClipboardDotsAlternateColumnsEveryOtherRow) {
  sheet.MarkSelected(corner, kLarge);
  sheet.MarkClipboardDots(corner, kLarge);
  EXPECT_EQ(At(4, 104), kClipboardDot);
  EXPECT_EQ(At(6, 104), kSelectionBand);
  EXPECT_EQ(At(6, 106), kClipboardDot);
  EXPECT_EQ(At(4, 106), kSelectionBand);
  EXPECT_EQ(At(5, 104), kSelectionBand);
  EXPECT_EQ(At(144, 104), kClipboardDot);
  EXPECT_EQ(At(kLarge.outline.rightCol, 4), kCellOutline);  // the frame is spared
  EXPECT_EQ(At(2, 4), kCellOutline);
}

}  // namespace
}  // namespace browser
