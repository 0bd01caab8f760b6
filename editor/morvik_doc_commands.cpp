// CMorvikDoc: the commands that build plans, Undo and Reset, the turns, moving through
// the folder, Open and Delete.
#include <cstdio>

#include "browser/path_text.h"
#include "editor/folder_neighbours.h"
#include "editor/morvik_doc.h"
#include "engine/image_ops.h"
#include "engine/redeye.h"
#include "platform/messages/message_service.h"

namespace editor {

namespace {

void SetNeutralBalanceAndSaturation(engine::AutoImagePlan& plan) {
  plan.balance = engine::BalanceLevels{};
  plan.saturation = 10;
}

}  // namespace

void CMorvikDoc::OnAutoImage() {
  ClearSelection();
  ResetPlan();
  engine::AnalyseAutoImage(m_engine, m_fileImage, m_settings, m_currentPlan);
  m_currentPlan.runColorCorrection = true;
  CommitPlan();
  m_flags.changedSinceSave = true;
  m_flags.properties = m_flags.original = m_flags.sideBySide = true;
  m_flags.autoImage = m_flags.manualView = false;
  ShowImage(DisplayMode::Adjusted);
}

void CMorvikDoc::OnAutoContrast() {
  SetNeutralBalanceAndSaturation(m_currentPlan);
  m_currentPlan.runAutoContrast = true;
  m_currentPlan.runSharpenSoften = m_currentPlan.runAutoLevels = m_currentPlan.runColorCorrection = false;
  CommitPlan();
  OnManualView();
}

void CMorvikDoc::OnAutoLevels() {
  SetNeutralBalanceAndSaturation(m_currentPlan);
  m_currentPlan.runAutoLevels = true;
  m_currentPlan.runSharpenSoften = m_currentPlan.runAutoContrast = m_currentPlan.runColorCorrection = false;
  m_currentPlan.sharpen = 10;
  m_currentPlan.radius = 3;
  CommitPlan();
  OnManualView();
}

void CMorvikDoc::OnAutoColour() {
  m_currentPlan.runAutoLevels = false;
  SetNeutralBalanceAndSaturation(m_currentPlan);
  m_engine.FindGrayReferences(m_fileImage);
  engine::AutoImagePlan& p = m_currentPlan;
  m_engine.SolveWhiteBalance(p.balance.midtone, p.balance.highlight, p.balance.shadow, m_settings.RedRef,
                             m_settings.GreenRef, m_settings.BlueRef);
  p.runAutoContrast = p.runSharpenSoften = p.runAutoLevels = false;
  p.runColorCorrection = true;
  CommitPlan();
  OnManualView();
}

void CMorvikDoc::OnTonePreset(engine::TonePreset preset) {
  m_pHooks->BeginWaitCursor();
  engine::ApplyTonePreset(m_currentPlan, preset);
  CommitPlan();
  m_flags.changedSinceSave = true;
  OnManualView();
  m_pHooks->EndWaitCursor();
}

void CMorvikDoc::OnUndo() {
  m_currentPlan = m_undoPlan;
  m_committedPlan = m_undoPlan;
  m_flags.autoColour = m_flags.autoContrast = m_flags.autoLevels = true;
  m_flags.undo = false;
  ShowImage(m_displayMode);
}

void CMorvikDoc::OnResetImage() {
  // The reload composes the Original view at once (the copy for it is then reused below).
  m_displayMode = DisplayMode::Original;
  if (!LoadImageFile(m_strCurrentImagePath)) return;
  m_currentPlan.runAutoContrast = false;
  m_flags.autoImage = m_flags.sideBySide = true;
  m_flags.original = false;
  ShowImage(DisplayMode::Original);
}

void CMorvikDoc::OnRotateClockwise() {
  if (!m_fileImage.IsValid()) return;
  m_pHooks->BeginWaitCursor();
  {
    std::lock_guard lock(m_imageLock);
    m_fileImage.RotateRight();
    RefreshWorkCopiesHoldingLock();
  }
  m_flags.changedSinceSave = true;
  ShowImage(m_displayMode);
  m_pHooks->EndWaitCursor();
}

void CMorvikDoc::OnRotateAntiClockwise() {
  if (!m_fileImage.IsValid()) return;
  m_pHooks->BeginWaitCursor();
  {
    std::lock_guard lock(m_imageLock);
    m_fileImage.RotateLeft();
    RefreshWorkCopiesHoldingLock();
  }
  m_flags.changedSinceSave = true;
  ShowImage(m_displayMode);
  m_pHooks->EndWaitCursor();
}

void CMorvikDoc::OnRotate180() {
  if (!m_fileImage.IsValid()) return;
  m_pHooks->BeginWaitCursor();
  {
    std::lock_guard lock(m_imageLock);
    m_fileImage.Rotate180();
    RefreshWorkCopiesHoldingLock();
  }
  m_flags.changedSinceSave = true;
  ShowImage(m_displayMode);
  m_pHooks->EndWaitCursor();
}

bool CMorvikDoc::CropImage(int left, int top, int right, int bottom) {
  {
    std::lock_guard lock(m_imageLock);
    if (!engine::CropImage(m_fileImage, m_workOriginal, left, top, right, bottom)) return false;
    engine::CopyImage(m_workOriginal, m_fileImage);
    engine::CopyImage(m_fileImage, m_workProcessed);
    ++m_nGeneration;
  }
  m_flags.reset = true;
  ClearSelection();
  m_flags.undo = false;
  m_flags.changedSinceSave = true;
  ShowImage(m_displayMode);
  return true;
}

bool CMorvikDoc::RemoveRedEye(int left, int top, int right, int bottom) {
  {
    std::lock_guard lock(m_imageLock);
    if (!engine::RemoveRedEye(m_fileImage, left, top, right, bottom, engine::kRedEyeThreshold)) return false;
    RefreshWorkCopiesHoldingLock();
  }
  m_flags.reset = true;
  ClearSelection();
  m_flags.changedSinceSave = true;
  ShowImage(m_displayMode);
  return true;
}

void CMorvikDoc::RerunAutoViews() {
  if (m_fileImage.IsValid()) {
    if (!m_flags.autoImage) OnAutoImage();
    else if (!m_flags.sideBySide) OnSideBySide();
  }
  ClearSelection();
}

void CMorvikDoc::OnNextImage() {
  const std::string next = NextImageInFolder(m_strCurrentImagePath);
  if (!next.empty()) {
    if (!LoadImageFile(next)) return;
    m_flags.next = !NextImageInFolder(next).empty();
  }
  RerunAutoViews();
}

void CMorvikDoc::OnPreviousImage() {
  const std::string previous = PreviousImageInFolder(m_strCurrentImagePath);
  if (!previous.empty()) {
    if (!LoadImageFile(previous)) return;
    m_flags.previous = !PreviousImageInFolder(previous).empty();
  }
  RerunAutoViews();
}

void CMorvikDoc::OnDeleteImage() {
  const std::string next = NextImageInFolder(m_strCurrentImagePath);
  const std::string previous = next.empty() ? PreviousImageInFolder(m_strCurrentImagePath) : std::string();
  if (!m_strCurrentImagePath.empty()) {
    if (tandrel::Messages().Show("Confirm Delete?", "Morvik", tandrel::MessageIcon::Question,
                                 tandrel::MessageButtons::OkCancel) != tandrel::MessageResult::Ok) {
      return;
    }
    const std::string path = m_strCurrentImagePath;
    m_strCurrentImagePath.clear();
    // Removes the name itself; a link is removed, not what it points at.
    if (std::remove(path.c_str()) != 0) tandrel::ShowMessage("File cannot be removed");
  }
  if (!next.empty()) {
    if (!LoadImageFile(next)) return;
    m_flags.next = !NextImageInFolder(next).empty();
  } else if (!previous.empty()) {
    if (!LoadImageFile(previous)) return;
    m_flags.previous = !PreviousImageInFolder(previous).empty();
  }
  if (!next.empty() || !previous.empty()) {
    RerunAutoViews();
    return;
  }
  BecomeBlank();
}

void CMorvikDoc::OnOpen() {
  std::string path;
  if (!m_pHooks->PromptOpenImageFile(path)) return;
  OpenImageFile(path);
}

bool CMorvikDoc::OpenImageFile(const std::string& path) {
  const std::string ext = browser::LowerAscii(browser::NameExtension(path));
  if (ext.empty()) return false;
  if (!IsEditorImageExtension(ext)) {
    tandrel::ShowMessage("Invalid File!");
    return false;
  }
  if (!LoadImageFile(path)) return false;
  m_flags.next = !NextImageInFolder(path).empty();
  m_flags.previous = !PreviousImageInFolder(path).empty();
  m_flags.tones = true;
  RerunAutoViews();
  return m_fileImage.IsValid();
}

}  // namespace editor
