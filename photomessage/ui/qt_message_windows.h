// The real windows of the photo message reader: DlgPassWord, QFileDialog, the desktop's
// opener (QDesktopServices) and the application's wait cursor.
#pragma once

#include <QString>

#include "photomessage/ui/message_windows.h"

namespace photomessage::ui {

class QtMessageWindows : public MessageWindows {
 public:
  std::optional<std::string> AskPassword(QWidget* parent) override;
  std::optional<std::string> AskSavePath(QWidget* parent, const std::string& title,
                                         const std::string& filter,
                                         const std::string& proposedName) override;
  std::optional<std::string> AskOpenPath(QWidget* parent, const std::string& title,
                                         const std::string& filter) override;
  // Opens only an existing regular file that is neither executable nor a desktop
  // launcher (see MayHandToOpener).
  void OpenWithDesktop(const std::string& path) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
};

// Whether a file from an attachment may go to the desktop's opener: a regular file (not
// a link), without execute permission, not a ".desktop" launcher.
bool MayHandToOpener(const std::string& path);

// "All Files (*.*)|*.*||" as a QFileDialog filter: "All Files (*)". Qt reads the
// patterns from the parentheses, and "*.*" (every file on Windows) is "*" here.
QString QtFileFilter(const std::string& filter);

}  // namespace photomessage::ui
