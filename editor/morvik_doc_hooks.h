// What the editor's document asks of the frame and the view: dialogs, the wait cursor,
// repainting and the title, and the problems its operations met, for the window to show.
// The GUI implements these; the Qt-free core and its tests run with the defaults below.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "editor/doc_problem.h"

namespace editor {

class CMorvikDocHooks {
 public:
  virtual ~CMorvikDocHooks() = default;

  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // Runs work, which touches no window and no document, and returns once it has finished.
  // The window runs it on a worker thread and keeps its event loop going meanwhile (the
  // wait cursor on, progress, in per mille, shown, no command run); the default runs it here.
  virtual void RunBusy(const std::function<void()>& work, const std::atomic<int>& /*progress*/) { work(); }

  // The canvas was composed anew (or emptied): reset the scroll sizes and repaint.
  virtual void CanvasChanged() {}
  // The window title ("%s - %d %%"); the frame adds the program name.
  virtual void SetTitle(const std::string& /*title*/) {}
  // The view drops its selection rectangle (the document has cleared Crop and Red Eye).
  virtual void ClearSelection() {}

  // Something went wrong (a file not found, one that cannot be removed or saved, ...):
  // the window shows it now, before the operation goes on. The default ignores it.
  virtual void Report(const DocProblem& /*problem*/) {}

  // Whether the file carries a photo message (the frame's reader, without a password prompt).
  virtual bool ProbePhotoMessage(const std::string& /*path*/) { return false; }

  // The Open dialog ("Select Image file"); false when cancelled. The default cancels.
  virtual bool PromptOpenImageFile(std::string& /*path*/) { return false; }
  // The save dialog with its type list: path in (the proposal, no extension) and out,
  // type in/out. False when cancelled. The default cancels.
  virtual bool PromptSaveImageFile(std::string& /*path*/, int& /*type*/) { return false; }
  // The JPEG quality question before a JPEG is written; OK stores the chosen quality in
  // the JPEGQuality setting, false (Cancel) abandons the save. The default keeps the setting.
  virtual bool RunJpegOptions() { return true; }

  // A way to run work on the GUI thread from another thread, returning at once (the work
  // runs later, from the event loop), or none. With one, the start-up open first shows a
  // screen-sized picture of a large JPEG and puts its full size in place through it once
  // decoded on a worker; without one (the default), every read is whole before it shows.
  using GuiPoster = std::function<void(std::function<void()> work)>;
  virtual GuiPoster GuiThreadPoster() { return {}; }
};

}  // namespace editor
