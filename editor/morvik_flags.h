// The editor frame's command enable flags and its unsaved-change mark as one plain model:
// the start values and one change function per event that moves them. The document
// reports its events here; the frame only maps the flags onto its actions (IsOn), so
// every rule lives in this one place and is tested without widgets. Qt-free.
#pragma once

#include <cstdint>

namespace editor {

// What enables a command: one of the flags, or nothing (always on).
enum class EditorFlag : uint8_t {
  Always, Open, SaveAs, Delete, GetPhotoMessage, Next, Previous, Original, AutoImage, SideBySide,
  ManualView, Adjust, Rotate, Resize, Properties, Print, PrintPreview, Sharpen, Tones, AutoColour,
  AutoContrast, AutoLevels, ZoomIn, ZoomOut, Crop, RedEye, Undo, Reset
};

struct CMorvikFlags {
  bool open = true;              // never false
  bool saveAs = false;
  bool deleteImage = false;
  bool getPhotoMessage = false;
  bool next = false;
  bool previous = false;
  bool original = false;         // "Original Image"
  bool autoImage = false;        // "Auto Image" and "Image After AutoImage"
  bool sideBySide = false;       // "Original and AutoImage"
  bool manualView = false;       // "Image After Manual Adjustment"
  bool adjust = false;
  bool rotate = false;           // the three turns and "Rotate ..."
  bool resize = false;
  bool properties = false;
  bool print = false;
  bool printPreview = false;
  bool sharpen = false;
  bool tones = false;            // the five conversions
  bool autoColour = false;
  bool autoContrast = false;
  bool autoLevels = false;
  bool zoomIn = false;
  bool zoomOut = false;
  bool crop = false;
  bool redEye = false;
  bool undo = false;
  bool reset = false;

  // True once the image or its adjustments changed after the last load or save; the
  // frame's Exit asks before dropping such changes. Cleared only by Save and Save As.
  bool changedSinceSave = false;

  bool operator==(const CMorvikFlags&) const = default;

  bool IsOn(EditorFlag flag) const;

  // --- Loading and leaving an image -------------------------------------------------
  // A file was read (or failed to be read: imageValid false) and became the current path.
  // Returns true when the view commands were all on or all off and were put back to the
  // Original view's set: the display then starts again in Original.
  bool OnImageLoaded(bool imageValid, bool hasPhotoMessage);
  // The hand-over asked for the photo's message and the photo carries one.
  void OnPhotoMessageFound() { getPhotoMessage = true; }
  // Open and the hand-over: the conversions come on with the first image.
  void OnImageOpened() { tones = true; }
  // The neighbours of the image in its folder (start-up, Open, rename).
  void OnNeighboursKnown(bool hasNext, bool hasPrevious);
  // After Next or Delete moved forward: only Next is looked at again; Previous likewise.
  void OnMovedForward(bool hasNext) { next = hasNext; }
  void OnMovedBack(bool hasPrevious) { previous = hasPrevious; }
  // No image any more (none handed over, the last one deleted, one refused for its
  // size): only Open; the unsaved-change mark stays.
  void OnBecameBlank();

  // --- Plans -----------------------------------------------------------------------
  // A plan was committed: Undo and Reset come on.
  void OnPlanCommitted() { undo = reset = true; }
  void OnUndone();
  // A conversion or an adjustment dialog changed the current plan.
  void OnPlanEdited() { changedSinceSave = true; }
  // The pixels of the image changed: a turn or a resize.
  void OnImageEdited() { changedSinceSave = true; }
  void OnCropped();
  void OnRedEyeRemoved();
  // Reset Image reloaded the file and shows it in Original.
  void OnResetImage();
  // A save wrote the image; it is read back and shown in Original.
  void OnSaved();

  // --- The views -----------------------------------------------------------------------
  void OnAutoImageShown();
  void OnOriginalShown();
  void OnManualViewShown();
  void OnSideBySideShown();
  // The adjustment and sharpen dialogs offer every view while they are open.
  void OnAdjustDialogOpened() { original = autoImage = sideBySide = true; }

  // --- Zoom and the selection --------------------------------------------------------------
  // The zoom went back to 1.0; both directions are on while there is an image.
  void OnZoomReset(bool imageValid) { zoomIn = zoomOut = imageValid; }
  // One step in or out, with the factor after the step (before it is kept in range).
  void OnZoomedIn(float factor);
  void OnZoomedOut(float factor);
  // The view's selection: Crop and Red Eye Removal work on a non-empty one.
  void OnSelectionChanged(bool nonEmpty) { crop = redEye = nonEmpty; }
  void OnSelectionDropped() { crop = redEye = false; }
};

}  // namespace editor
