// Where the editor's canvas puts its pictures: the client area the view gives, the zoom,
// the mode shown, and what the last composition produced (the single image's corner and
// size, the two pictures of Side by side and Detail, the percentage of the image shown).
// Plain data with the zoom steps; the composition fills it in. Qt-free.
#pragma once

#include "editor/display_mode.h"

namespace editor {

struct CanvasPoint {
  int x = 0, y = 0;
};

// What one composition placed on the canvas.
struct CanvasPlacement {
  CanvasPoint imageOffset;  // the single image's corner
  CanvasPoint leftPicture;  // Side by side and Detail
  CanvasPoint rightPicture;
  int shownWidth = 0;       // the displayed size of the single (or right) picture
  int shownHeight = 0;
  int percentage = 0;       // its area as a share of the image's
};

class CDisplayLayout {
 public:
  void SetClientSize(int width, int height) {
    m_nClientWidth = width;
    m_nClientHeight = height;
  }
  int ClientWidth() const { return m_nClientWidth; }
  int ClientHeight() const { return m_nClientHeight; }

  DisplayMode Mode() const { return m_mode; }
  void SetMode(DisplayMode mode) { m_mode = mode; }

  // The factor of the current step, within 0.2 .. 3.0; exactly 1.0 at step 0.
  float ZoomFactor() const;
  int ZoomStep() const { return m_nZoomStep; }
  void ResetZoom() { m_nZoomStep = 0; }
  // One step of 0.1 in or out, kept within 0.2 .. 3.0. Returns the factor the step
  // reached before it was kept in range (what the zoom commands' flags follow).
  float ZoomIn();
  float ZoomOut();

  const CanvasPlacement& Placement() const { return m_placement; }
  CanvasPlacement& Placement() { return m_placement; }
  CanvasPoint ImageOffset() const { return m_placement.imageOffset; }
  CanvasPoint LeftPicture() const { return m_placement.leftPicture; }
  CanvasPoint RightPicture() const { return m_placement.rightPicture; }
  int ShownWidth() const { return m_placement.shownWidth; }
  int ShownHeight() const { return m_placement.shownHeight; }
  int Percentage() const { return m_placement.percentage; }

  // Whether the original is shown at its place (a selection may be drawn on it); the view
  // clears it when it drops the selection (the original painted at a zoom other than 1.0).
  bool OriginalShown() const { return m_bOriginalShown; }
  void SetOriginalShown(bool shown) { m_bOriginalShown = shown; }

 private:
  int m_nClientWidth = 100;
  int m_nClientHeight = 100;
  DisplayMode m_mode = DisplayMode::Original;
  // The zoom is kept as a count of steps, so any way back to step 0 is exactly 1.0 (a
  // factor summed step by step drifts and never comes back to it).
  int m_nZoomStep = 0;
  CanvasPlacement m_placement;
  bool m_bOriginalShown = false;
};

}  // namespace editor
