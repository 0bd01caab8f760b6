/*
 * Forwards the document's title, folder-opened and recent-file events to the main frame.
 */
#include "browser/ui/frame/frame_doc_hooks.h"

#include "browser/ui/frame/main_frame.h"

namespace browser {

void FrameDocHooks::SetTitle(const std::string& title) {
  m_frame.setWindowTitle(QString::fromStdString(title) + QStringLiteral(" - Tandrel"));
}

void FrameDocHooks::SetFolderOpenedFlags() {
  // Passes whether the thumbnail mode is non-zero, then pushes the new flags onto the actions.
  m_frame.Flags().OnFolderOpened(m_frame.Document().ThumbnailMode() != 0);
  m_frame.ApplyFlags();
}

void FrameDocHooks::AddToRecentFiles(const std::string& path) { m_frame.RecentFiles().Add(path); }

}  // namespace browser
