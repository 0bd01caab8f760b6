/*
 * Answers which commands are enabled by mapping each EditorFlag to its field, and moves the flags
 * for each document event through a fixed set of assignments. Only OnImageLoaded reads the view
 * flags it finds, and only OnBecameBlank keeps a field across its reset; the other events look at
 * nothing but their arguments.
 */
#include "editor/morvik_flags.h"

namespace editor {

bool CMorvikFlags::IsOn(EditorFlag flag) const {
  switch (flag) {
    // Always is on for every command; a value outside the enum falls through to false.
    case EditorFlag::Always: return true;
    case EditorFlag::Open: return open;
    case EditorFlag::SaveAs: return saveAs;
    case EditorFlag::Delete: return deleteImage;
    case EditorFlag::GetPhotoMessage: return getPhotoMessage;
    case EditorFlag::Next: return next;
    case EditorFlag::Previous: return previous;
    case EditorFlag::Original: return original;
    case EditorFlag::AutoImage: return autoImage;
    case EditorFlag::SideBySide: return sideBySide;
    case EditorFlag::ManualView: return manualView;
    case EditorFlag::Adjust: return adjust;
    case EditorFlag::Rotate: return rotate;
    case EditorFlag::Resize: return resize;
    case EditorFlag::Properties: return properties;
    case EditorFlag::Print: return print;
    case EditorFlag::PrintPreview: return printPreview;
    case EditorFlag::Sharpen: return sharpen;
    case EditorFlag::Tones: return tones;
    case EditorFlag::AutoColour: return autoColour;
    case EditorFlag::AutoContrast: return autoContrast;
    case EditorFlag::AutoLevels: return autoLevels;
    case EditorFlag::ZoomIn: return zoomIn;
    case EditorFlag::ZoomOut: return zoomOut;
    case EditorFlag::Crop: return crop;
    case EditorFlag::RedEye: return redEye;
    case EditorFlag::Undo: return undo;
    case EditorFlag::Reset: return reset;
  }
  return false;
}

bool CMorvikFlags::OnImageLoaded(bool imageValid, bool hasPhotoMessage) {
  open = saveAs = deleteImage = next = previous = true;
  adjust = rotate = resize = properties = print = printPreview = sharpen = true;
  autoColour = autoContrast = autoLevels = true;
  // Crop and Red Eye wait for a new selection; zoom follows whether the read gave an image.
  crop = redEye = manualView = false;
  zoomIn = zoomOut = imageValid;
  getPhotoMessage = hasPhotoMessage;
  // The three view commands say which view is shown by the one that is off; all on or
  // all off says nothing, and the Original view's set is taken.
  const bool all = original && autoImage && sideBySide;
  const bool none = !original && !autoImage && !sideBySide;
  if (!all && !none) return false;
  original = false;
  autoImage = sideBySide = true;
  return true;
}

void CMorvikFlags::OnNeighboursKnown(bool hasNext, bool hasPrevious) {
  next = hasNext;
  previous = hasPrevious;
}

// Resets to the start values, so only open is on, while the unsaved-change mark survives.
void CMorvikFlags::OnBecameBlank() {
  const bool changed = changedSinceSave;
  *this = CMorvikFlags{};
  changedSinceSave = changed;
}

// Undo goes off after one step, because there is only one undo plan. Reset stays as it was.
void CMorvikFlags::OnUndone() {
  autoColour = autoContrast = autoLevels = true;
  undo = false;
}

void CMorvikFlags::OnCropped() {
  reset = true;
  crop = redEye = false;
  // Crop turns Undo off; Red Eye removal leaves it as it was.
  undo = false;
  changedSinceSave = true;
}

void CMorvikFlags::OnRedEyeRemoved() {
  reset = true;
  crop = redEye = false;
  changedSinceSave = true;
}

void CMorvikFlags::OnResetImage() {
  autoImage = sideBySide = true;
  original = false;
}

void CMorvikFlags::OnSaved() {
  changedSinceSave = false;
  undo = reset = false;
  autoImage = sideBySide = true;
  original = false;
}

void CMorvikFlags::OnAutoImageShown() {
  changedSinceSave = true;
  properties = original = sideBySide = true;
  autoImage = manualView = false;
}

void CMorvikFlags::OnOriginalShown() {
  properties = autoImage = sideBySide = true;
  original = false;
}

void CMorvikFlags::OnManualViewShown() { original = autoImage = sideBySide = manualView = true; }

void CMorvikFlags::OnSideBySideShown() {
  autoImage = original = properties = true;
  sideBySide = false;
}

void CMorvikFlags::OnZoomedIn(float factor) {
  zoomIn = true;
  zoomOut = factor > 0.2f;
  if (factor >= 3.0f) zoomIn = false;
}

// For example, a factor of 0.2 turns zoomOut off with zoomIn on, and 3.0 turns zoomIn off.
void CMorvikFlags::OnZoomedOut(float factor) {
  zoomOut = true;
  zoomIn = factor < 3.0f;
  if (factor <= 0.2f) zoomOut = false;
}

}  // namespace editor
