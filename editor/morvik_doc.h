// The editor's document: the one image being edited, the adjustment plans that describe
// how its tones and colours are to change, and the commands that change either. Tonal
// commands only edit CurrentPlan, which the display applies to display-size copies;
// geometric commands change FileImage at once; Save applies the plan to the full-size
// image and writes it through the browser's save routine. The document also composes the
// canvas the view paints, and keeps the frame's enable flags (Flags()). Qt-free: dialogs,
// the wait cursor and repainting come in through CMorvikDocHooks. GUI thread only; the
// image lock is there so that a later background reader can share the images.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "editor/display_mode.h"
#include "editor/layout_rects.h"
#include "editor/morvik_doc_hooks.h"
#include "editor/morvik_flags.h"
#include "editor/plan_renderer.h"
#include "editor/scaled_copy_cache.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "platform/imagekit/image.h"

namespace editor {

struct CanvasPoint {
  int x = 0, y = 0;
};

class CMorvikDoc {
 public:
  CMorvikDoc();
  CMorvikDoc(const CMorvikDoc&) = delete;
  CMorvikDoc& operator=(const CMorvikDoc&) = delete;

  // Not owned; nullptr restores the do-nothing defaults.
  void SetHooks(CMorvikDocHooks* hooks) { m_pHooks = hooks != nullptr ? hooks : &m_noHooks; }

  // --- Images (read by the view and the dialogs) ---------------------------------
  // The full-size current image: the file as loaded, after any turn, crop, red-eye
  // removal or resize. After changing it directly, call RefreshWorkCopies().
  imagekit::CImage& FileImage() { return m_fileImage; }
  // Full-size copies of FileImage from which the original and processed displays are made.
  const imagekit::CImage& WorkOriginal() const { return m_workOriginal; }
  const imagekit::CImage& WorkProcessed() const { return m_workProcessed; }
  // Display-size copies as last composed: the original, and the one with the plan applied.
  const imagekit::CImage& ViewOriginal() const { return m_viewOriginal; }
  const imagekit::CImage& ViewProcessed() const { return m_viewProcessed; }
  // The composed picture the view paints (the selection outline is drawn into it).
  imagekit::CImage& Canvas() { return m_canvas; }
  // Guards the six images: taken while a file is read into FileImage and the work copies
  // are refreshed, and while the canvas is composed. Not recursive; the document's own
  // operations take it themselves, so callers hold it only around their own reads.
  std::mutex& ImageLock() { return m_imageLock; }
  // Copies FileImage into both work copies (after a direct edit of FileImage).
  void RefreshWorkCopies();

  // The camera record of the JPEG (or ".tdv") file last read; refilled by ReadExif.
  imagekit::ExifInfo& Exif() { return m_exif; }
  bool ReadExif(const std::string& path);

  // --- Plans and settings ----------------------------------------------------------
  // Edited by the commands and the adjustment dialogs, applied by the display.
  engine::AutoImagePlan& CurrentPlan() { return m_currentPlan; }
  const engine::AutoImagePlan& CommittedPlan() const { return m_committedPlan; }
  const engine::AutoImagePlan& UndoPlan() const { return m_undoPlan; }
  // The AutoImage settings copied from the settings store by ResetPlan (mode always 0).
  engine::AutoImageSettings& AutoSettings() { return m_settings; }
  engine::CEngine& Engine() { return m_engine; }

  // Neutral plans, the settings copied afresh, zoom 1.0.
  void ResetPlan();
  // UndoPlan <- CommittedPlan <- CurrentPlan; enables Undo and Reset.
  void CommitPlan();

  // --- Frame state -----------------------------------------------------------------
  CMorvikFlags& Flags() { return m_flags; }
  const std::string& CurrentImagePath() const { return m_strCurrentImagePath; }
  // The name of the last successful Save As (the proposal of the next one).
  const std::string& PathName() const { return m_strPathName; }

  // --- Opening and moving through the folder -----------------------------------------
  // The view's first update: loads path when it names an existing file (true), else
  // shows the blank canvas with the no-image flags (false).
  bool OpenAtStartUp(const std::string& path);
  // Reads the file into FileImage (24 bits) and its EXIF record. Unknown or missing
  // extension: false without a message; unreadable: "File Not Found", FileImage empty;
  // a picture whose full-size copies would not fit in the memory available is refused
  // before it is decoded ("<name> is <w> x <h> pixels: too large to open with the memory
  // available.").
  bool ReadImage(const std::string& path);
  // Makes path current, reads it, resets the plans and zoom, redraws. Does not ask
  // about unsaved changes and leaves changedSinceSave alone. A picture too large for the
  // memory available leaves the document without an image (false).
  bool LoadImageFile(const std::string& path);
  static std::string NextImageInFolder(const std::string& path);
  static std::string PreviousImageInFolder(const std::string& path);

  // --- Commands (the frame checks the enable flag first) -----------------------------
  void OnOpen();                                // the dialog, then OpenImageFile
  bool OpenImageFile(const std::string& path);  // Open after its dialog: "Invalid File!" checks
  void OnNextImage();
  void OnPreviousImage();
  void OnDeleteImage();  // "Confirm Delete?"
  void OnAutoImage();
  void OnAutoContrast();
  void OnAutoLevels();
  void OnAutoColour();
  void OnTonePreset(engine::TonePreset preset);
  void OnUndo();
  void OnResetImage();
  void OnRotateClockwise();
  void OnRotateAntiClockwise();
  void OnRotate180();
  // Crop and red-eye removal on a rectangle of FileImage pixels [left, right) x [top, bottom).
  bool CropImage(int left, int top, int right, int bottom);
  bool RemoveRedEye(int left, int top, int right, int bottom);
  // Save over the current file; false when cancelled or failed (nothing then changes).
  bool OnSave();
  // Save under a name asked for with the save dialog.
  bool OnSaveAs();
  // Writes FileImage with CurrentPlan applied to target (empty: ask for a name). On
  // success the target becomes the current path. A failed or cancelled save changes
  // nothing: FileImage, the plans, the flags and any file already at the target stay.
  bool DoSave(const std::string& target = {});

  // --- Display (the view's canvas) ---------------------------------------------------
  void SetClientSize(int width, int height);
  int ClientWidth() const { return m_nClientWidth; }
  int ClientHeight() const { return m_nClientHeight; }
  DisplayMode Mode() const { return m_displayMode; }
  float ZoomFactor() const { return m_fZoomFactor; }
  // Composes the canvas for mode; false (the previous canvas stays) when the client area
  // is too small for the margins. Takes the image lock.
  bool ShowImage(DisplayMode mode);
  // The display-mode commands.
  void OnOriginalImage();
  void OnManualView();
  void OnSideBySide();
  void OnZoomIn();
  void OnZoomOut();
  // The Detail mode of the sharpen and soften dialog.
  bool ShowDetail() { return ShowImage(DisplayMode::Detail); }

  // What the last composition produced.
  CanvasPoint ImageOffset() const { return m_imageOffset; }  // the single image's corner
  int ShownWidth() const { return m_nShownWidth; }           // its displayed size
  int ShownHeight() const { return m_nShownHeight; }
  CanvasPoint LeftPicture() const { return m_leftPicture; }  // Side by side and Detail
  CanvasPoint RightPicture() const { return m_rightPicture; }
  int Percentage() const { return m_nPercentage; }
  bool OriginalShown() const { return m_bOriginalShown; }
  // The view clears it when it drops the selection (the original painted at a zoom other than 1.0).
  void SetOriginalShown(bool shown) { m_bOriginalShown = shown; }
  const std::string& Title() const { return m_strTitle; }

 private:
  // ReadImage's work; the message (empty: none) is shown by the caller outside the lock.
  // tooLarge: refused before decoding, its copies would not fit in memory.
  bool ReadImageHoldingLock(const std::string& path, std::string& message, bool& tooLarge);
  void RefreshWorkCopiesHoldingLock();
  void ResetZoom();
  // Next Image's tail after a move: re-run the AutoImage or Side by side view.
  void RerunAutoViews();
  void ClearSelection();
  void BecomeBlank();
  void EnableLoadedFlags();
  // After a successful Save or Save As: the written file becomes the image.
  void AfterSave();
  // Applies CurrentPlan to a full-size copy of FileImage and writes it. Asks the JPEG
  // quality first when the target is written as JPEG (cancelled: false, *cancelled set).
  bool WriteAdjusted(const std::string& target, bool* cancelled);
  void RefreshTitle();

  bool ComposeHoldingLock(DisplayMode mode);
  bool ComposeSingle(bool adjusted);
  bool ComposeSideBySide();
  bool ComposeDetail();
  void ComposeBlank();

  CMorvikDocHooks m_noHooks;
  CMorvikDocHooks* m_pHooks = &m_noHooks;

  std::mutex m_imageLock;
  // The six images, guarded by m_imageLock.
  imagekit::CImage m_fileImage;
  imagekit::CImage m_workOriginal;
  imagekit::CImage m_workProcessed;
  imagekit::CImage m_viewOriginal;
  imagekit::CImage m_viewProcessed;
  imagekit::CImage m_canvas;
  // Counts changes of FileImage and its work copies; keys the display-size copies.
  uint64_t m_nGeneration = 1;
  CScaledCopyCache m_scaled;
  CPlanRenderer m_renderer;

  imagekit::ExifInfo m_exif;
  engine::AutoImagePlan m_currentPlan;
  engine::AutoImagePlan m_committedPlan;
  engine::AutoImagePlan m_undoPlan;
  engine::AutoImageSettings m_settings;
  engine::CEngine m_engine;

  CMorvikFlags m_flags;
  std::string m_strCurrentImagePath;
  std::string m_strPathName;

  int m_nClientWidth = 100;
  int m_nClientHeight = 100;
  DisplayMode m_displayMode = DisplayMode::Original;
  float m_fZoomFactor = 1.0f;
  CanvasPoint m_imageOffset;
  CanvasPoint m_leftPicture;
  CanvasPoint m_rightPicture;
  int m_nShownWidth = 0;
  int m_nShownHeight = 0;
  int m_nPercentage = 0;
  bool m_bOriginalShown = false;
  std::string m_strTitle;
};

}  // namespace editor
