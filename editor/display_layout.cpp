#include "editor/display_layout.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

namespace {

constexpr float kMinZoom = 0.2f;
constexpr float kMaxZoom = 3.0f;

// The factor after `step` steps of 0.1 from 1.0, summed as single floats one step at a
// time: the limits are reached after the same number of steps as they always were.
float SteppedFactor(int step) {
  float factor = 1.0f;
  const float delta = step < 0 ? -0.1f : 0.1f;
  for (int i = std::abs(step); i > 0; --i) factor += delta;
  return factor;
}

}  // namespace

float CDisplayLayout::ZoomFactor() const { return std::clamp(SteppedFactor(m_nZoomStep), kMinZoom, kMaxZoom); }

float CDisplayLayout::ZoomIn() {
  const float reached = SteppedFactor(m_nZoomStep + 1);
  if (SteppedFactor(m_nZoomStep) < kMaxZoom) ++m_nZoomStep;
  return reached;
}

float CDisplayLayout::ZoomOut() {
  const float reached = SteppedFactor(m_nZoomStep - 1);
  if (SteppedFactor(m_nZoomStep) > kMinZoom) --m_nZoomStep;
  return reached;
}

}  // namespace editor
