// CMorvikDoc: the commands that build plans, Undo and Reset, and the edits of the image.
#include "editor/morvik_doc.h"

namespace editor {

namespace {

// Gives Auto Contrast, Auto Levels and Auto Colour the same start: default balance levels and a
// saturation of 10.
void SetNeutralBalanceAndSaturation(engine::AutoImagePlan& plan) {
  plan.balance = engine::BalanceLevels{};
  plan.saturation = 10;
}

}  // namespace

// Unlike the other auto commands, this one resets the plans and settings first, so the analysis of
// the full-size image fills a neutral current plan. Failures are reported before the plan is
// committed.
void CMorvikDoc::OnAutoImage() {
  ClearSelection();
  ResetPlan();
  engine::Failures failures;
  engine::AnalyseAutoImage(m_engine, m_images.File(), m_settings, m_plans.Current(), &failures);
  ReportFailures(failures);
  // Set after the analysis, so colour correction runs whatever the analysis left in the plan.
  m_plans.Current().runColorCorrection = true;
  CommitPlan();
  m_flags.OnAutoImageShown();
  ShowImage(DisplayMode::Adjusted);
}

// Edits the current plan in place without ResetPlan, so the settings the dialogs left stay, and
// only auto contrast is switched on.
void CMorvikDoc::OnAutoContrast() {
  engine::AutoImagePlan& p = m_plans.Current();
  SetNeutralBalanceAndSaturation(p);
  p.runAutoContrast = true;
  p.runSharpenSoften = p.runAutoLevels = p.runColorCorrection = false;
  CommitPlan();
  m_flags.OnPlanEdited();
  OnManualView();
}

void CMorvikDoc::OnAutoLevels() {
  engine::AutoImagePlan& p = m_plans.Current();
  SetNeutralBalanceAndSaturation(p);
  p.runAutoLevels = true;
  p.runSharpenSoften = p.runAutoContrast = p.runColorCorrection = false;
  // Auto Levels also sets sharpen and radius while it leaves runSharpenSoften off.
  p.sharpen = 10;
  p.radius = 3;
  CommitPlan();
  m_flags.OnPlanEdited();
  OnManualView();
}

// The balance is reset before SolveWhiteBalance writes the plan's midtone, highlight and shadow
// levels. In the other order, the neutral levels would overwrite what was solved.
void CMorvikDoc::OnAutoColour() {
  engine::AutoImagePlan& p = m_plans.Current();
  p.runAutoLevels = false;
  SetNeutralBalanceAndSaturation(p);
  engine::Failures failures;
  m_engine.FindGrayReferences(m_images.File(), &failures);
  ReportFailures(failures);
  m_engine.SolveWhiteBalance(p.balance.midtone, p.balance.highlight, p.balance.shadow, m_settings.RedRef,
                             m_settings.GreenRef, m_settings.BlueRef);
  p.runAutoContrast = p.runSharpenSoften = p.runAutoLevels = false;
  p.runColorCorrection = true;
  CommitPlan();
  m_flags.OnPlanEdited();
  OnManualView();
}

void CMorvikDoc::OnTonePreset(engine::TonePreset preset) {
  m_pHooks->BeginWaitCursor();
  engine::ApplyTonePreset(m_plans.Current(), preset);
  CommitPlan();
  m_flags.OnPlanEdited();
  OnManualView();
  m_pHooks->EndWaitCursor();
}

// Redraws in whatever mode is shown, so Undo keeps the current view.
void CMorvikDoc::OnUndo() {
  m_plans.RestoreUndo();
  m_flags.OnUndone();
  ShowImage(m_layout.Mode());
}

void CMorvikDoc::OnResetImage() {
  // The reload composes the Original view at once (the copy for it is then reused below).
  m_layout.SetMode(DisplayMode::Original);
  // If the reload fails, the reset flags stay as they were, and LoadImageFile may have left the
  // document without an image.
  if (!LoadImageFile(m_strCurrentImagePath)) return;
  m_plans.Current().runAutoContrast = false;
  m_flags.OnResetImage();
  ShowImage(DisplayMode::Original);
}

// Changes the full-size pixels at once rather than the plan, and recomposes the current mode from
// them.
void CMorvikDoc::Rotate(CEditorImages::Turn turn) {
  if (!m_images.File().IsValid()) return;
  m_pHooks->BeginWaitCursor();
  m_images.Rotate(turn);
  m_flags.OnImageEdited();
  ShowImage(m_layout.Mode());
  m_pHooks->EndWaitCursor();
}

bool CMorvikDoc::CropImage(int left, int top, int right, int bottom) {
  engine::Failures failures;
  const bool cropped = m_images.Crop(left, top, right, bottom, &failures);
  // Failures are reported even when the crop is refused. A refusal keeps the selection and changes
  // no flags.
  ReportFailures(failures);
  if (!cropped) return false;
  m_flags.OnCropped();
  ClearSelection();
  ShowImage(m_layout.Mode());
  return true;
}

bool CMorvikDoc::RemoveRedEye(int left, int top, int right, int bottom) {
  if (!m_images.RemoveRedEye(left, top, right, bottom)) return false;
  m_flags.OnRedEyeRemoved();
  ClearSelection();
  ShowImage(m_layout.Mode());
  return true;
}

void CMorvikDoc::ResizeImage(int width, int height) {
  m_pHooks->BeginWaitCursor();
  engine::Failures failures;
  // The flags and the redraw follow whether the resize happened or not.
  m_images.Resize(width, height, &failures);
  ReportFailures(failures);
  m_flags.OnImageEdited();
  ShowImage(m_layout.Mode());
  m_pHooks->EndWaitCursor();
}

}  // namespace editor
