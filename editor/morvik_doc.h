// The editor's document: the one image being edited and the commands that change it.
// Its parts each keep one thing: the images and their lock (CEditorImages), the plans and
// Undo (CPlanSet), the AutoImage settings copy, the frame's enable flags (CMorvikFlags,
// moved by the events the commands report), and where the canvas puts its pictures
// (CDisplayLayout). Tonal commands only edit the current plan, which the display applies
// to display-size copies; geometric commands change the full-size image at once; Save
// applies the plan to the full-size image and writes it. Qt-free: dialogs, the wait cursor,
// repainting and the problems to show go out through CMorvikDocHooks. GUI thread only.
#pragma once

#include <string>

#include "editor/display_layout.h"
#include "editor/display_mode.h"
#include "editor/editor_images.h"
#include "editor/folder_neighbours.h"
#include "editor/morvik_doc_hooks.h"
#include "editor/morvik_flags.h"
#include "editor/plan_set.h"
#include "engine/autoimage.h"
#include "engine/engine.h"

namespace editor {

class CMorvikDoc {
 public:
  CMorvikDoc();
  CMorvikDoc(const CMorvikDoc&) = delete;
  CMorvikDoc& operator=(const CMorvikDoc&) = delete;

  // Not owned; nullptr restores the do-nothing defaults.
  void SetHooks(CMorvikDocHooks* hooks) { m_pHooks = hooks != nullptr ? hooks : &m_noHooks; }

  // --- The parts -----------------------------------------------------------------------
  CEditorImages& Images() { return m_images; }
  const CEditorImages& Images() const { return m_images; }
  // Edited by the commands and the adjustment dialogs, applied by the display.
  CPlanSet& Plans() { return m_plans; }
  const CPlanSet& Plans() const { return m_plans; }
  // The AutoImage settings copied from the settings store by ResetPlan (mode always 0).
  engine::AutoImageSettings& AutoSettings() { return m_settings; }
  engine::CEngine& Engine() { return m_engine; }
  // The frame reads them after each command; the view and the frame report their own
  // events on them (the selection, the dialogs' views).
  CMorvikFlags& Flags() { return m_flags; }
  const CMorvikFlags& Flags() const { return m_flags; }
  CDisplayLayout& Layout() { return m_layout; }
  const CDisplayLayout& Layout() const { return m_layout; }

  const std::string& CurrentImagePath() const { return m_strCurrentImagePath; }
  // Where the Open and Save dialogs start: the current photo's folder, else the folder of
  // the last photo the document had (empty before the first).
  std::string StartFolder() const;
  // The name of the last successful Save As (the proposal of the next one).
  const std::string& PathName() const { return m_strPathName; }
  // The window title as last set ("%s - %d %%"; kBlankTitle once the document has no image).
  const std::string& Title() const { return m_strTitle; }
  static constexpr const char* kBlankTitle = "Untitled";

  // Neutral plans, the settings copied afresh, zoom 1.0.
  void ResetPlan();
  // The plans shift (UndoPlan <- CommittedPlan <- CurrentPlan); enables Undo and Reset.
  void CommitPlan();
  // A dialog changed the current plan: the image has unsaved changes.
  void OnPlanEdited() { m_flags.OnPlanEdited(); }

  // --- Opening and moving through the folder -----------------------------------------
  // The view's first update: loads path when it names an existing file (true), else
  // shows the blank canvas with the no-image flags (false).
  bool OpenAtStartUp(const std::string& path);
  // Makes path current, reads it, resets the plans and zoom, redraws. Does not ask
  // about unsaved changes and leaves changedSinceSave alone. A picture too large for the
  // memory available, or a file that does not decode, leaves the document without an
  // image (false).
  bool LoadImageFile(const std::string& path);
  // The full size of the image opened at start-up, decoded on a worker while a
  // screen-sized picture was shown, put in place: the canvas composed from it, or a decode
  // that failed there reported as a failed read. Nothing when it is already in place
  // (a command needed it first) and the canvas comes from it.
  void FinishFullSize();

  // --- Commands (the frame checks the enable flag first) -----------------------------
  void OnOpen();                                // the dialog, then OpenImageFile
  bool OpenImageFile(const std::string& path);  // Open after its dialog: "Invalid File!" checks
  void OnNextImage();
  void OnPreviousImage();
  // Removes the current file (the frame has asked "Confirm Delete?") and moves to the next
  // image, else the previous one, else becomes blank.
  void OnDeleteImage();
  void OnAutoImage();
  void OnAutoContrast();
  void OnAutoLevels();
  void OnAutoColour();
  void OnTonePreset(engine::TonePreset preset);
  void OnUndo();
  void OnResetImage();
  void OnRotateClockwise() { Rotate(CEditorImages::Turn::Clockwise); }
  void OnRotateAntiClockwise() { Rotate(CEditorImages::Turn::AntiClockwise); }
  void OnRotate180() { Rotate(CEditorImages::Turn::Half); }
  // Crop and red-eye removal on a rectangle of FileImage pixels [left, right) x [top, bottom).
  bool CropImage(int left, int top, int right, int bottom);
  bool RemoveRedEye(int left, int top, int right, int bottom);
  // Resize Image: a refused size (0) leaves the image as it was, marked changed all the same.
  void ResizeImage(int width, int height);
  // After a rename of the current file: it is read again under its new name.
  void FollowRename(const std::string& newPath);
  // Save over the current file; false when cancelled or failed (nothing then changes).
  bool OnSave();
  // Save under a name asked for with the save dialog.
  bool OnSaveAs();
  // Writes the image with the current plan applied to target (empty: ask for a name). On
  // success the target becomes the current path. A failed or cancelled save changes
  // nothing: the image, the plans, the flags and any file already at the target stay.
  bool DoSave(const std::string& target = {});

  // --- Display (the view's canvas) ---------------------------------------------------
  // Composes the canvas for mode; false (the previous canvas stays) when the client area
  // is too small for the margins.
  bool ShowImage(DisplayMode mode);
  // The display-mode commands.
  void OnOriginalImage();
  void OnManualView();
  void OnSideBySide();
  void OnZoomIn();
  void OnZoomOut();
  // The Detail mode of the sharpen and soften dialog.
  bool ShowDetail() { return ShowImage(DisplayMode::Detail); }
  // The selection's outline drawn into the canvas.
  void DrawSelectionOutline(const CanvasRect& rect) { m_images.DrawOutline(rect); }

 private:
  PlanRun Run() { return {m_engine, m_settings, m_plans.Current()}; }
  // Hands each allocation the engine could not make to the window, in order (the window
  // shows the engine's text with the caption "ERROR").
  void ReportFailures(const engine::Failures& failures);
  // LoadImageFile with the extension and the one stat of the file already taken.
  // With preview, a large JPEG is shown from a screen-sized picture first (ReadShowingPreview)
  // when the hooks can post the full size's arrival to the GUI thread.
  bool LoadChecked(const std::string& path, const std::string& lowerExtension, const FileCheck& check,
                   bool preview = false);
  void Rotate(CEditorImages::Turn turn);
  void ResetZoom();
  // Next Image's tail after a move: re-run the AutoImage or Side by side view.
  void RerunAutoViews();
  void ClearSelection();
  void BecomeBlank();
  // After a successful Save or Save As: the written file, read back, becomes the image.
  void AfterSave(EditorFileRead readBack);
  // DoSave; with readBack, the written file is read back into it after a write.
  bool SaveTo(const std::string& target, EditorFileRead* readBack);
  // Applies the current plan to a full-size copy of the image and writes it (the save's
  // job, run through the hooks' RunBusy); with readBack, the file is read back into it.
  // Asks the JPEG quality first when the target is written as JPEG (cancelled: false).
  bool WriteAdjusted(const std::string& target, EditorFileRead* readBack);
  void RefreshTitle();

  CMorvikDocHooks m_noHooks;
  CMorvikDocHooks* m_pHooks = &m_noHooks;

  CEditorImages m_images;
  CPlanSet m_plans;
  engine::AutoImageSettings m_settings;
  engine::CEngine m_engine;
  CMorvikFlags m_flags;
  CDisplayLayout m_layout;

  std::string m_strCurrentImagePath;
  std::string m_strPathName;
  std::string m_strLastFolder;
  std::string m_strTitle;
  // Counts the reads shown from a screen-sized picture: a full size arriving late for an
  // image since replaced is ignored.
  uint64_t m_nPreviewRead = 0;
};

}  // namespace editor
