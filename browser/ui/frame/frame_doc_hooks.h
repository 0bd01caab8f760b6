// What the frame gives the document while no view has taken the document's hooks: the
// enable flags of a freshly opened folder and the window title.
#pragma once

#include "browser/document/doc_hooks.h"

namespace browser {

class CMainFrame;

class FrameDocHooks : public CDabrinDocHooks {
 public:
  explicit FrameDocHooks(CMainFrame& frame) : m_frame(frame) {}
  void SetTitle(const std::string& title) override;
  void SetFolderOpenedFlags() override;
  void AddToRecentFiles(const std::string& path) override;

 private:
  CMainFrame& m_frame;
};

}  // namespace browser
