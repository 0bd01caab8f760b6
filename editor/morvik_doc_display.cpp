// CMorvikDoc: showing a mode on the canvas, the title, and the display-mode and zoom commands.
#include "editor/morvik_doc.h"
#include "photofile/file_names.h"
#include "settings/program_settings.h"

namespace editor {

bool CMorvikDoc::ShowImage(DisplayMode mode) {
  m_layout.SetMode(mode);
  // Side by side and Detail drop the selection and the original-shown mark before composing.
  if (mode == DisplayMode::SideBySide || mode == DisplayMode::Detail) {
    ClearSelection();
    m_layout.SetOriginalShown(false);
  }
  engine::Failures failures;
  const bool composed = m_images.Compose(mode, m_layout, Run(), &failures);
  ReportFailures(failures);
  // The title changes only for a composed Adjusted, Original or Side by side view. CanvasChanged
  // runs even when composing failed.
  if (composed && (mode == DisplayMode::Adjusted || mode == DisplayMode::Original || mode == DisplayMode::SideBySide)) {
    RefreshTitle();
  }
  m_pHooks->CanvasChanged();
  return composed;
}

void CMorvikDoc::RefreshTitle() {
  // With the English setting the title shows the whole path, otherwise the folder from it. For
  // example, "/p/a.jpg" at 50 gives "/p/a.jpg - 50 %".
  const std::string text = settings::Settings().language == "English"
                               ? m_strCurrentImagePath
                               : photofile::GetFolderFromPath(m_strCurrentImagePath);
  m_strTitle = text + " - " + std::to_string(m_layout.Percentage()) + " %";
  m_pHooks->SetTitle(m_strTitle);
}

void CMorvikDoc::OnOriginalImage() {
  m_flags.OnOriginalShown();
  ShowImage(DisplayMode::Original);
}

void CMorvikDoc::OnManualView() {
  m_flags.OnManualViewShown();
  ShowImage(DisplayMode::Adjusted);
}

// Unlike OnAutoImage, this keeps the current plan: auto levels are turned off, then the analysis
// writes into the plan.
void CMorvikDoc::OnSideBySide() {
  if (!m_images.File().IsValid()) return;
  engine::AutoImagePlan& p = m_plans.Current();
  p.runAutoLevels = false;
  engine::Failures failures;
  engine::AnalyseAutoImage(m_engine, m_images.File(), m_settings, p, &failures);
  ReportFailures(failures);
  p.runColorCorrection = true;
  CommitPlan();
  m_flags.OnSideBySideShown();
  ShowImage(DisplayMode::SideBySide);
}

void CMorvikDoc::OnZoomIn() {
  // The factor returned by the layout decides which zoom directions stay on; then the same mode is
  // recomposed.
  m_flags.OnZoomedIn(m_layout.ZoomIn());
  ShowImage(m_layout.Mode());
}

void CMorvikDoc::OnZoomOut() {
  m_flags.OnZoomedOut(m_layout.ZoomOut());
  ShowImage(m_layout.Mode());
}

}  // namespace editor
