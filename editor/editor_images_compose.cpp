// CEditorImages: composing the canvas the view paints, mode by mode. Every picture comes
// from the engine and the image kit; the plan is applied to display-size copies only,
// which are shrunk straight from File (and kept while File and their size stay).
#include <algorithm>

#include "editor/editor_images.h"
#include "engine/image_ops.h"

namespace editor {

namespace {

constexpr uint32_t kGrey = engine::MakeRgbquad(200, 200, 200);
constexpr int kDetailSide = 400;
constexpr int kDetailCanvasSide = 2 * kDetailSide + 60;

// A grey canvas of the size; the pixels are reused when the size has not changed.
bool MakeGreyCanvas(imagekit::CImage& canvas, int width, int height) {
  if (!canvas.IsValid() || canvas.GetWidth() != width || canvas.GetHeight() != height) {
    if (!canvas.Create(width, height)) return false;
  }
  return engine::FillImage(canvas, kGrey);
}

// The corner that centres a picture in a rectangle, kept inside a canvas of the given size.
CanvasPoint CentreIn(const CanvasRect& rect, int width, int height, int canvasWidth, int canvasHeight) {
  int x = rect.left + static_cast<int>((rect.Width() - width) * 0.5);
  int y = rect.top + static_cast<int>((rect.Height() - height) * 0.5);
  x = std::max(0, std::min(x, canvasWidth - width));
  y = std::max(0, std::min(y, canvasHeight - height));
  return {x, y};
}

int AreaPercentage(int shownWidth, int shownHeight, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<int>(static_cast<double>(shownWidth) * shownHeight * 100.0 /
                          (static_cast<double>(width) * height));
}

}  // namespace

bool CEditorImages::Compose(DisplayMode mode, CDisplayLayout& layout, const PlanRun& run,
                            engine::Failures* failures) {
  // Only the single views are composed from the screen-sized picture.
  if (mode != DisplayMode::Adjusted && mode != DisplayMode::Original && mode != DisplayMode::Blank) SettleFullSize();
  threads::MutexLock lock(m_lock);  // File read, the display copies and the canvas written
  bool composed = true;
  switch (mode) {
    case DisplayMode::Adjusted:
      composed = ComposeSingle(true, layout, run, failures);
      break;
    case DisplayMode::Original:
      composed = ComposeSingle(false, layout, run, failures);
      break;
    case DisplayMode::SideBySide:
      composed = ComposeSideBySide(layout, run, failures);
      break;
    case DisplayMode::Detail:
      composed = ComposeDetail(layout, run, failures);
      break;
    case DisplayMode::Blank:
      ComposeBlank(layout);
      break;
  }
  m_canvasFromPreview = m_pending.valid() && mode != DisplayMode::Blank;
  ++m_nCanvasGeneration;
  return composed;
}

void CEditorImages::ComposeBlank(CDisplayLayout& layout) {
  if (layout.ClientWidth() > 0 && layout.ClientHeight() > 0) {
    MakeGreyCanvas(m_canvas, layout.ClientWidth(), layout.ClientHeight());
  } else {
    m_canvas.Destroy();
  }
  CanvasPlacement& placed = layout.Placement();
  placed.shownWidth = placed.shownHeight = placed.percentage = 0;
}

bool CEditorImages::ComposeSingle(bool adjusted, CDisplayLayout& layout, const PlanRun& run,
                                  engine::Failures* failures) {
  imagekit::CImage& shown = adjusted ? m_viewProcessed : m_viewOriginal;
  layout.SetOriginalShown(!adjusted);
  const int clientWidth = layout.ClientWidth();
  const int clientHeight = layout.ClientHeight();
  const float availableWidth = static_cast<float>(clientWidth) * layout.ZoomFactor() - 40.0f;
  const float availableHeight = static_cast<float>(clientHeight) * layout.ZoomFactor() - 40.0f;
  int dw = 0, dh = 0;
  // While the full size is decoded, the screen-sized picture stands in for it, placed
  // and sized as the full size will be, as long as it covers the shown size.
  bool fromPreview = m_pending.valid();
  if (fromPreview && (!FitImageSize(m_nFullWidth, m_nFullHeight, availableWidth, availableHeight, dw, dh) ||
                      dw > m_preview.GetWidth() || dh > m_preview.GetHeight())) {
    SettleFullSizeHoldingLock();
    fromPreview = false;
  }
  const imagekit::CImage& source = fromPreview ? m_preview : m_file;
  const int width = fromPreview ? m_nFullWidth : source.GetWidth();
  const int height = fromPreview ? m_nFullHeight : source.GetHeight();
  if (!source.IsValid()) {
    // An image that could not be read: the grey ground is all there is to show.
    ComposeBlank(layout);
    return false;
  }
  if (!FitImageSize(width, height, availableWidth, availableHeight, dw, dh)) return false;
  // The screen-sized picture is shown once: it is shrunk without a copy kept.
  if (fromPreview ? !engine::ResizeNearestFrom(source, shown, dw, dh, failures)
                  : !m_scaled.CopyScaled(source, m_nGeneration, dw, dh, shown, failures)) {
    return false;
  }
  const int cw = std::max(clientWidth, dw + 40);
  const int ch = std::max(clientHeight, dh + 40);
  CanvasPlacement& placed = layout.Placement();
  placed.imageOffset = {static_cast<int>((cw - dw) * 0.5), static_cast<int>((ch - dh) * 0.5)};
  if (!MakeGreyCanvas(m_canvas, cw, ch)) return false;
  if (adjusted) m_renderer.Apply(run.engine, shown, run.settings, run.plan, failures);
  engine::PasteImage(m_canvas, shown, placed.imageOffset.x, placed.imageOffset.y, failures);
  placed.shownWidth = dw;
  placed.shownHeight = dh;
  placed.percentage = AreaPercentage(dw, dh, width, height);
  return true;
}

bool CEditorImages::ComposeSideBySide(CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures) {
  // Both pictures are fitted from File.
  if (!m_file.IsValid()) {
    ComposeBlank(layout);
    return false;
  }
  const int clientWidth = layout.ClientWidth();
  const int clientHeight = layout.ClientHeight();
  const LayoutRects rects = ComputeLayoutRects(clientWidth, clientHeight);
  const int width = m_file.GetWidth();
  const int height = m_file.GetHeight();
  int lw = 0, lh = 0, rw = 0, rh = 0;
  if (!FitImageSize(width, height, static_cast<float>(rects.left.Width()), static_cast<float>(rects.left.Height()),
                    lw, lh) ||
      !FitImageSize(width, height, static_cast<float>(rects.right.Width()),
                    static_cast<float>(rects.right.Height()), rw, rh)) {
    return false;
  }
  if (!m_scaled.CopyScaled(m_file, m_nGeneration, lw, lh, m_viewOriginal, failures) ||
      !m_scaled.CopyScaled(m_file, m_nGeneration, rw, rh, m_viewProcessed, failures)) {
    return false;
  }
  if (!MakeGreyCanvas(m_canvas, clientWidth, clientHeight)) return false;
  CanvasPlacement& placed = layout.Placement();
  placed.leftPicture = CentreIn(rects.left, lw, lh, clientWidth, clientHeight);
  placed.rightPicture = CentreIn(rects.right, rw, rh, clientWidth, clientHeight);
  engine::PasteImage(m_canvas, m_viewOriginal, placed.leftPicture.x, placed.leftPicture.y, failures);
  m_renderer.Apply(run.engine, m_viewProcessed, run.settings, run.plan, failures);
  engine::PasteImage(m_canvas, m_viewProcessed, placed.rightPicture.x, placed.rightPicture.y, failures);
  placed.shownWidth = rw;
  placed.shownHeight = rh;
  placed.percentage = AreaPercentage(rw, rh, width, height);
  return true;
}

bool CEditorImages::ComposeDetail(CDisplayLayout& layout, const PlanRun& run, engine::Failures* failures) {
  if (!m_file.IsValid()) {
    ComposeBlank(layout);
    return false;
  }
  const int W = m_file.GetWidth();
  const int H = m_file.GetHeight();
  const float r = static_cast<float>(kDetailSide) / layout.ZoomFactor();
  const float cx = static_cast<float>(static_cast<int>(W * 0.5));
  const float cy = static_cast<float>(static_cast<int>(H * 0.5));
  const int left = static_cast<int>(std::max(0.0f, std::min(static_cast<float>(W - kDetailSide), cx - r * 0.5f)));
  const int top = static_cast<int>(std::max(0.0f, std::min(static_cast<float>(H - kDetailSide), cy - r * 0.5f)));
  const int right = static_cast<int>(std::min(static_cast<float>(left) + r, static_cast<float>(W))) - 3;
  const int bottom = static_cast<int>(std::min(static_cast<float>(top) + r, static_cast<float>(H))) - 3;
  if (!engine::CropImage(m_file, m_viewOriginal, left, top, right, bottom, failures)) return false;
  if (static_cast<float>(W) > r && static_cast<float>(H) > r) {
    if (!engine::ResizeNearest(m_viewOriginal, kDetailSide, kDetailSide, failures)) return false;
  } else if (!m_viewOriginal.Thumbnail(kDetailSide, kDetailSide)) {
    return false;
  }
  const int clientWidth = layout.ClientWidth();
  const int clientHeight = layout.ClientHeight();
  const int cw = std::max(clientWidth, kDetailCanvasSide);
  const int ch = std::max(clientHeight, kDetailCanvasSide);
  if (!MakeGreyCanvas(m_canvas, cw, ch)) return false;
  if (!engine::CopyImage(m_viewOriginal, m_viewProcessed, failures)) return false;
  m_renderer.Apply(run.engine, m_viewProcessed, run.settings, run.plan, failures);
  const LayoutRects rects = ComputeLayoutRects(clientWidth, clientHeight);
  CanvasPlacement& placed = layout.Placement();
  placed.leftPicture = CentreIn(rects.left, kDetailSide, kDetailSide, cw, ch);
  placed.rightPicture = CentreIn(rects.right, kDetailSide, kDetailSide, cw, ch);
  // A narrow window would put both squares on each other; the right one moves aside.
  if (placed.rightPicture.x < placed.leftPicture.x + kDetailSide) {
    placed.rightPicture.x = std::min(cw - kDetailSide, placed.leftPicture.x + kDetailSide + 20);
  }
  engine::PasteImage(m_canvas, m_viewOriginal, placed.leftPicture.x, placed.leftPicture.y, failures);
  engine::PasteImage(m_canvas, m_viewProcessed, placed.rightPicture.x, placed.rightPicture.y, failures);
  return true;
}

}  // namespace editor
