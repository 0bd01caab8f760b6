// CMorvikDoc: composing the canvas the view paints, mode by mode, and the display-mode
// and zoom commands. Every picture comes from the engine and the image kit; the plan is
// applied to display-size copies only.
#include <algorithm>

#include "editor/morvik_doc.h"
#include "engine/file_names.h"
#include "engine/image_ops.h"
#include "settings/program_settings.h"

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

void CMorvikDoc::SetClientSize(int width, int height) {
  m_nClientWidth = width;
  m_nClientHeight = height;
}

bool CMorvikDoc::ShowImage(DisplayMode mode) {
  m_displayMode = mode;
  if (mode == DisplayMode::SideBySide || mode == DisplayMode::Detail) {
    ClearSelection();
    m_bOriginalShown = false;
  }
  bool composed = false;
  {
    std::lock_guard lock(m_imageLock);
    composed = ComposeHoldingLock(mode);
  }
  if (composed && (mode == DisplayMode::Adjusted || mode == DisplayMode::Original || mode == DisplayMode::SideBySide)) {
    RefreshTitle();
  }
  m_pHooks->CanvasChanged();
  return composed;
}

bool CMorvikDoc::ComposeHoldingLock(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Adjusted:
      return ComposeSingle(true);
    case DisplayMode::Original:
      return ComposeSingle(false);
    case DisplayMode::SideBySide:
      return ComposeSideBySide();
    case DisplayMode::Detail:
      return ComposeDetail();
    case DisplayMode::Blank:
      break;
  }
  ComposeBlank();
  return true;
}

void CMorvikDoc::ComposeBlank() {
  if (m_nClientWidth > 0 && m_nClientHeight > 0) MakeGreyCanvas(m_canvas, m_nClientWidth, m_nClientHeight);
  else m_canvas.Destroy();
  m_nShownWidth = m_nShownHeight = m_nPercentage = 0;
}

bool CMorvikDoc::ComposeSingle(bool adjusted) {
  const imagekit::CImage& source = adjusted ? m_workProcessed : m_workOriginal;
  imagekit::CImage& shown = adjusted ? m_viewProcessed : m_viewOriginal;
  m_bOriginalShown = !adjusted;
  if (!source.IsValid()) {
    // An image that could not be read: the grey ground is all there is to show.
    ComposeBlank();
    return false;
  }
  const float availableWidth = static_cast<float>(m_nClientWidth) * m_fZoomFactor - 40.0f;
  const float availableHeight = static_cast<float>(m_nClientHeight) * m_fZoomFactor - 40.0f;
  int dw = 0, dh = 0;
  if (!FitImageSize(source.GetWidth(), source.GetHeight(), availableWidth, availableHeight, dw, dh)) return false;
  if (!m_scaled.CopyScaled(source, m_nGeneration, dw, dh, shown)) return false;
  const int cw = std::max(m_nClientWidth, dw + 40);
  const int ch = std::max(m_nClientHeight, dh + 40);
  m_imageOffset = {static_cast<int>((cw - dw) * 0.5), static_cast<int>((ch - dh) * 0.5)};
  if (!MakeGreyCanvas(m_canvas, cw, ch)) return false;
  if (adjusted) m_renderer.Apply(m_engine, shown, m_settings, m_currentPlan);
  engine::PasteImage(m_canvas, shown, m_imageOffset.x, m_imageOffset.y);
  m_nShownWidth = dw;
  m_nShownHeight = dh;
  m_nPercentage = AreaPercentage(dw, dh, source.GetWidth(), source.GetHeight());
  return true;
}

bool CMorvikDoc::ComposeSideBySide() {
  // The processed work copy is kept equal to the original one (both are refreshed from
  // FileImage together), so the two pictures are fitted from the same pixels.
  if (!m_workOriginal.IsValid() || !m_workProcessed.IsValid()) {
    ComposeBlank();
    return false;
  }
  const LayoutRects rects = ComputeLayoutRects(m_nClientWidth, m_nClientHeight);
  const int width = m_workOriginal.GetWidth();
  const int height = m_workOriginal.GetHeight();
  int lw = 0, lh = 0, rw = 0, rh = 0;
  if (!FitImageSize(width, height, static_cast<float>(rects.left.Width()), static_cast<float>(rects.left.Height()),
                    lw, lh) ||
      !FitImageSize(width, height, static_cast<float>(rects.right.Width()),
                    static_cast<float>(rects.right.Height()), rw, rh)) {
    return false;
  }
  if (!m_scaled.CopyScaled(m_workOriginal, m_nGeneration, lw, lh, m_viewOriginal) ||
      !m_scaled.CopyScaled(m_workProcessed, m_nGeneration, rw, rh, m_viewProcessed)) {
    return false;
  }
  if (!MakeGreyCanvas(m_canvas, m_nClientWidth, m_nClientHeight)) return false;
  m_leftPicture = CentreIn(rects.left, lw, lh, m_nClientWidth, m_nClientHeight);
  m_rightPicture = CentreIn(rects.right, rw, rh, m_nClientWidth, m_nClientHeight);
  engine::PasteImage(m_canvas, m_viewOriginal, m_leftPicture.x, m_leftPicture.y);
  m_renderer.Apply(m_engine, m_viewProcessed, m_settings, m_currentPlan);
  engine::PasteImage(m_canvas, m_viewProcessed, m_rightPicture.x, m_rightPicture.y);
  m_nShownWidth = rw;
  m_nShownHeight = rh;
  m_nPercentage = AreaPercentage(rw, rh, width, height);
  return true;
}

bool CMorvikDoc::ComposeDetail() {
  if (!m_fileImage.IsValid()) {
    ComposeBlank();
    return false;
  }
  const int W = m_fileImage.GetWidth();
  const int H = m_fileImage.GetHeight();
  const float r = static_cast<float>(kDetailSide) / m_fZoomFactor;
  const float cx = static_cast<float>(static_cast<int>(W * 0.5));
  const float cy = static_cast<float>(static_cast<int>(H * 0.5));
  const int left = static_cast<int>(std::max(0.0f, std::min(static_cast<float>(W - kDetailSide), cx - r * 0.5f)));
  const int top = static_cast<int>(std::max(0.0f, std::min(static_cast<float>(H - kDetailSide), cy - r * 0.5f)));
  const int right = static_cast<int>(std::min(static_cast<float>(left) + r, static_cast<float>(W))) - 3;
  const int bottom = static_cast<int>(std::min(static_cast<float>(top) + r, static_cast<float>(H))) - 3;
  if (!engine::CropImage(m_fileImage, m_viewOriginal, left, top, right, bottom)) return false;
  if (static_cast<float>(W) > r && static_cast<float>(H) > r) {
    if (!engine::ResizeNearest(m_viewOriginal, kDetailSide, kDetailSide)) return false;
  } else if (!m_viewOriginal.Thumbnail(kDetailSide, kDetailSide)) {
    return false;
  }
  const int cw = std::max(m_nClientWidth, kDetailCanvasSide);
  const int ch = std::max(m_nClientHeight, kDetailCanvasSide);
  if (!MakeGreyCanvas(m_canvas, cw, ch)) return false;
  if (!engine::CopyImage(m_viewOriginal, m_viewProcessed)) return false;
  m_renderer.Apply(m_engine, m_viewProcessed, m_settings, m_currentPlan);
  const LayoutRects rects = ComputeLayoutRects(m_nClientWidth, m_nClientHeight);
  m_leftPicture = CentreIn(rects.left, kDetailSide, kDetailSide, cw, ch);
  m_rightPicture = CentreIn(rects.right, kDetailSide, kDetailSide, cw, ch);
  // A narrow window would put both squares on each other; the right one moves aside.
  if (m_rightPicture.x < m_leftPicture.x + kDetailSide) m_rightPicture.x = std::min(cw - kDetailSide, m_leftPicture.x + kDetailSide + 20);
  engine::PasteImage(m_canvas, m_viewOriginal, m_leftPicture.x, m_leftPicture.y);
  engine::PasteImage(m_canvas, m_viewProcessed, m_rightPicture.x, m_rightPicture.y);
  return true;
}

void CMorvikDoc::RefreshTitle() {
  const std::string text = settings::Settings().language == "English"
                               ? m_strCurrentImagePath
                               : engine::GetFolderFromPath(m_strCurrentImagePath);
  m_strTitle = text + " - " + std::to_string(m_nPercentage) + " %";
  m_pHooks->SetTitle(m_strTitle);
}

void CMorvikDoc::OnOriginalImage() {
  m_flags.properties = m_flags.autoImage = m_flags.sideBySide = true;
  m_flags.original = false;
  ShowImage(DisplayMode::Original);
}

void CMorvikDoc::OnManualView() {
  m_flags.original = m_flags.autoImage = m_flags.sideBySide = m_flags.manualView = true;
  ShowImage(DisplayMode::Adjusted);
}

void CMorvikDoc::OnSideBySide() {
  if (!m_fileImage.IsValid()) return;
  m_currentPlan.runAutoLevels = false;
  engine::AnalyseAutoImage(m_engine, m_fileImage, m_settings, m_currentPlan);
  m_currentPlan.runColorCorrection = true;
  CommitPlan();
  m_flags.autoImage = m_flags.original = m_flags.properties = true;
  m_flags.sideBySide = false;
  ShowImage(DisplayMode::SideBySide);
}

void CMorvikDoc::OnZoomIn() {
  m_fZoomFactor += 0.1f;
  m_flags.zoomIn = true;
  m_flags.zoomOut = m_fZoomFactor > 0.2f;
  if (m_fZoomFactor >= 3.0f) {
    m_fZoomFactor = 3.0f;
    m_flags.zoomIn = false;
  }
  ShowImage(m_displayMode);
}

void CMorvikDoc::OnZoomOut() {
  m_fZoomFactor -= 0.1f;
  m_flags.zoomOut = true;
  m_flags.zoomIn = m_fZoomFactor < 3.0f;
  if (m_fZoomFactor <= 0.2f) {
    m_fZoomFactor = 0.2f;
    m_flags.zoomOut = false;
  }
  ShowImage(m_displayMode);
}

}  // namespace editor
