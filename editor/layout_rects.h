// The canvas geometry of the editor's view: the layout rectangles of a client area and
// the fitting rule that shrinks an image into an area and never enlarges it.
#pragma once

namespace editor {

struct CanvasRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const CanvasRect&) const = default;
};

struct LayoutRects {
  CanvasRect single;  // (20, 20, w - 20, h - 20)
  CanvasRect left;    // the left half less the margins
  CanvasRect right;   // the right half less the margins
};

// The rectangles of a client area w x h (half = trunc(w * 0.5)).
LayoutRects ComputeLayoutRects(int clientWidth, int clientHeight);

// The displayed size of a width x height image in an available area (floats, as the
// zoom makes them): shrunk by s = max(width / availableWidth, height / availableHeight)
// when s > 1, sides truncated (at least 1 pixel); unchanged otherwise. False when the
// area or a ratio comes out as 0 or below.
bool FitImageSize(int width, int height, float availableWidth, float availableHeight, int& shownWidth,
                  int& shownHeight);

// A selection in canvas coordinates kept on the image displayed at offset (x, y) with
// the displayed size shownWidth x shownHeight.
CanvasRect ClampToShownImage(CanvasRect selection, int offsetX, int offsetY, int shownWidth, int shownHeight);

// A selection on the displayed original in full-image pixels of a width x height image:
// each edge (edge - offset) times the single-precision ratio of full to displayed size,
// truncated, then kept inside the image (sizes below 1 count as 1).
CanvasRect SelectionToImagePixels(const CanvasRect& selection, int offsetX, int offsetY, int shownWidth,
                                  int shownHeight, int width, int height);

}  // namespace editor
