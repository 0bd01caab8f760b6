// The view's part of what the document asks while it opens a folder (the sheet and its
// builder); everything else goes on to the frame's hooks when the frame gives them.
#pragma once

#include "browser/document/doc_hooks.h"

namespace browser {

class CDabrinView;

class CDabrinViewDocHooks final : public CDabrinDocHooks {
 public:
  explicit CDabrinViewDocHooks(CDabrinView& view) : view_(view) {}
  void SetNext(CDabrinDocHooks* next) { next_ = next != nullptr ? next : &none_; }

  void BeginWaitCursor() override { next_->BeginWaitCursor(); }
  void EndWaitCursor() override { next_->EndWaitCursor(); }
  void SetTitle(const std::string& title) override { next_->SetTitle(title); }
  bool SheetBuilderRunning() override;
  // Waits until the builder has stopped, past the usual bound if need be: the
  // document changes the lists it was started from right afterwards.
  bool StopSheetBuilder() override;
  void StartSheetBuilder() override;
  bool SheetJustPrepared() override;
  void PrepareSheet(const std::string& folder) override;
  void ShowThumbnails() override;
  void SetFolderOpenedFlags() override { next_->SetFolderOpenedFlags(); }
  void RecalcLayout() override { next_->RecalcLayout(); }
  bool PromptSaveImageFile(std::string& path, int& type) override { return next_->PromptSaveImageFile(path, type); }
  void AddToRecentFiles(const std::string& path) override { next_->AddToRecentFiles(path); }

 private:
  CDabrinView& view_;
  CDabrinDocHooks none_;
  CDabrinDocHooks* next_ = &none_;
};

}  // namespace browser
