#include "editor/display_layout.h"

namespace editor {

float CDisplayLayout::ZoomIn() {
  m_fZoomFactor += 0.1f;
  const float reached = m_fZoomFactor;
  if (m_fZoomFactor >= 3.0f) m_fZoomFactor = 3.0f;
  return reached;
}

float CDisplayLayout::ZoomOut() {
  m_fZoomFactor -= 0.1f;
  const float reached = m_fZoomFactor;
  if (m_fZoomFactor <= 0.2f) m_fZoomFactor = 0.2f;
  return reached;
}

}  // namespace editor
