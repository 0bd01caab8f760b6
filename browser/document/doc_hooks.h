// What the browser's document asks of the view and the frame while it opens a folder or
// saves: the GUI implements these; the Qt-free core (and the command-line program) runs
// with the do-nothing defaults.
#pragma once

#include <string>

namespace browser {

class CDabrinDocHooks {
 public:
  virtual ~CDabrinDocHooks() = default;

  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The document's title becomes the folder being opened.
  virtual void SetTitle(const std::string& /*title*/) {}

  // The sheet builder: whether it runs, and a stop request with a bounded wait (true
  // when it has stopped).
  virtual bool SheetBuilderRunning() { return false; }
  virtual bool StopSheetBuilder() { return true; }
  virtual void StartSheetBuilder() {}
  // Whether the view's first update has just prepared the sheet (then OpenFolder does
  // not prepare it again), and the preparation itself.
  virtual bool SheetJustPrepared() { return false; }
  virtual void PrepareSheet(const std::string& /*folder*/) {}
  virtual void ShowThumbnails() {}

  // The frame's enable flags for a freshly opened folder with nothing selected, then
  // the frame's layout.
  virtual void SetFolderOpenedFlags() {}
  virtual void RecalcLayout() {}

  // DoSave's file prompt (PromptSaveImageFile): path in/out, type in/out (JPEG by
  // default). False when the user cancels; the default cancels.
  virtual bool PromptSaveImageFile(std::string& /*path*/, int& /*type*/) { return false; }
  // A save-as set the document's path name (the recent-file list takes it).
  virtual void AddToRecentFiles(const std::string& /*path*/) {}
};

}  // namespace browser
