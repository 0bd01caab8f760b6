// What the editor's document asks of its windows, answered by the main frame: the wait
// cursor, repainting and the title, the photo-message probe, the Open and Save dialogs
// and the JPEG quality question.
#pragma once

#include "editor/morvik_doc_hooks.h"

namespace editor {

class CMainFrame;

class CFrameDocHooks final : public CMorvikDocHooks {
 public:
  explicit CFrameDocHooks(CMainFrame& frame) : m_frame(frame) {}

  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void RunBusy(const std::function<void()>& work, const std::atomic<int>& progress) override;
  void CanvasChanged() override;
  void SetTitle(const std::string& title) override;
  void ClearSelection() override;
  void Report(const DocProblem& problem) override;
  bool ProbePhotoMessage(const std::string& path) override;
  bool PromptOpenImageFile(std::string& path) override;
  bool PromptSaveImageFile(std::string& path, int& type) override;
  bool RunJpegOptions() override;
  GuiPoster GuiThreadPoster() override;

  // Whether the user cancelled the JPEG quality question since the last ForgetCancel.
  bool SaveCancelled() const { return m_saveCancelled; }
  void ForgetCancel() { m_saveCancelled = false; }

 private:
  CMainFrame& m_frame;
  bool m_saveCancelled = false;
};

}  // namespace editor
