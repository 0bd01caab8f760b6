// The real windows of the photo message reader: DlgPassWord, QFileDialog, the desktop's
// opener (QDesktopServices) and the application's wait cursor.
#pragma once

#include <QString>

#include "photomessage/ui/message_windows.h"

namespace photomessage::ui {

class QtMessageWindows : public MessageWindows {
 public:
  std::optional<std::string> AskPassword(QWidget* parent) override;
  // Opens in the folder last chosen in it, else the user's download folder (see
  // SaveFolderProposal). Overwriting is not confirmed here: the write refuses to replace
  // a file and asks itself.
  std::optional<std::string> AskSavePath(QWidget* parent, const std::string& title,
                                         const std::string& filter,
                                         const std::string& proposedName) override;
  std::optional<std::string> AskOpenPath(QWidget* parent, const std::string& title,
                                         const std::string& filter) override;
  // Judged by JudgeForOpener (opener_policy.h): refused files are never opened, files
  // that may run a program only after Yes to HarmQuestion (No is the default answer).
  // Opens through desktop::Desktop(); when nothing could be started, says what is missing.
  bool OpenWithDesktop(const std::string& path) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  QString m_lastSaveFolder;  // where the last save went, for this run
};

// The folder a save dialog opens in: `lastFolder` when it is still a folder, else the
// user's download folder when it exists, else the home folder.
QString SaveFolderProposal(const QString& lastFolder);

// "All Files (*.*)|*.*||" as a QFileDialog filter: "All Files (*)". Qt reads the
// patterns from the parentheses, and "*.*" (every file on Windows) is "*" here.
QString QtFileFilter(const std::string& filter);

}  // namespace photomessage::ui
