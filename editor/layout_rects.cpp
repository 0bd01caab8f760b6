/*
 * Computes the view's geometry: the single and half rectangles of a client area, the shrink-only
 * fit of an image into an available area, and the mapping of a canvas selection onto the displayed
 * picture and then onto full-image pixels. The selection functions take a displayed size and an
 * offset, the kind of size a fit produces, and neither moves the selection's edges past one
 * another. No state is shared; every function works only on its arguments.
 */
#include "editor/layout_rects.h"

#include <algorithm>

namespace editor {

LayoutRects ComputeLayoutRects(int w, int h) {
  const int half = static_cast<int>(w * 0.5);
  LayoutRects rects;
  rects.single = {20, 20, w - 20, h - 20};
  // For w = 100, half = 50: left spans 20..40 and right 60..80, leaving a 20-pixel gap; the max
  // and min keep the inner edges within 0..w.
  rects.left = {20, 20, std::max(half - 10, 0), h - 20};
  rects.right = {std::min(half + 10, w), 20, std::max(w - 20, 0), h - 20};
  return rects;
}

bool FitImageSize(int width, int height, float availableWidth, float availableHeight, int& shownWidth,
                  int& shownHeight) {
  // The negated comparisons also refuse NaN areas.
  if (!(availableWidth > 0.0f) || !(availableHeight > 0.0f) || width <= 0 || height <= 0) return false;
  const float rx = static_cast<float>(width) / availableWidth;
  const float ry = static_cast<float>(height) / availableHeight;
  // An infinite area gives a ratio of 0 and is refused here.
  if (!(rx > 0.0f) || !(ry > 0.0f)) return false;
  const float s = std::max(rx, ry);
  shownWidth = width;
  shownHeight = height;
  // For 4000 x 3000 into 800 x 500: rx = 5, ry = 6, s = 6, shown 666 x 500; with s <= 1 the image
  // keeps its size and is never enlarged.
  if (s > 1.0f) {
    // A very thin image could lose a side entirely; one pixel is the least it shows.
    shownWidth = std::max(1, static_cast<int>(static_cast<float>(width) / s));
    shownHeight = std::max(1, static_cast<int>(static_cast<float>(height) / s));
  }
  return true;
}

CanvasRect ClampToShownImage(CanvasRect selection, int offsetX, int offsetY, int shownWidth, int shownHeight) {
  selection.left = std::max(selection.left, offsetX);
  selection.top = std::max(selection.top, offsetY);
  // Each edge is clamped on its own.
  selection.right = std::min(selection.right, offsetX + shownWidth);
  selection.bottom = std::min(selection.bottom, offsetY + shownHeight);
  return selection;
}

CanvasRect SelectionToImagePixels(const CanvasRect& selection, int offsetX, int offsetY, int shownWidth,
                                  int shownHeight, int width, int height) {
  // Sizes below 1 count as 1 so that the ratios below never divide by zero.
  shownWidth = std::max(shownWidth, 1);
  shownHeight = std::max(shownHeight, 1);
  width = std::max(width, 1);
  height = std::max(height, 1);
  const float rx = static_cast<float>(width) / static_cast<float>(shownWidth);
  const float ry = static_cast<float>(height) / static_cast<float>(shownHeight);
  // With offset 100, shown 500 and width 2000, rx = 4: canvas x = 350 maps to (350 - 100) * 4 =
  // 1000; edges beyond the picture land on 0 or width.
  auto toX = [&](int x) { return std::clamp(static_cast<int>(static_cast<float>(x - offsetX) * rx), 0, width); };
  auto toY = [&](int y) { return std::clamp(static_cast<int>(static_cast<float>(y - offsetY) * ry), 0, height); };
  return {toX(selection.left), toY(selection.top), toX(selection.right), toY(selection.bottom)};
}

}  // namespace editor
