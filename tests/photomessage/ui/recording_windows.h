// The message windows of the tests: the real password prompt and the real opener's
// judgement, but the file dialogs answer from the test and the desktop only records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "photomessage/ui/qt_message_windows.h"
#include "platform/desktop/ui/desktop_services.h"

namespace testui {

// Installed for its lifetime: records every file handed to the desktop's opener.
class RecordingDesktop final : public desktop::DesktopServices {
 public:
  RecordingDesktop() : m_previous(desktop::SetDesktopServices(this)) {}
  ~RecordingDesktop() override { desktop::SetDesktopServices(m_previous); }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url.toLocalFile().toStdString());
    return true;
  }
  std::vector<std::string> opened;

 private:
  desktop::DesktopServices* m_previous;
};

class RecordingWindows final : public photomessage::ui::QtMessageWindows {
 public:
  struct SaveRequest {
    std::string title, filter, proposedName;
  };
  // Save dialogs answer with saveFolder + "/" + the proposed name, or Cancel when empty.
  std::string saveFolder;
  std::optional<std::string> openPath;  // what the Open dialog answers
  std::vector<SaveRequest> saves;
  std::vector<std::string> openTitles;
  RecordingDesktop desktop;
  std::vector<std::string>& opened = desktop.opened;  // files the opener got

  std::optional<std::string> AskSavePath(QWidget*, const std::string& title, const std::string& filter,
                                         const std::string& proposedName) override {
    saves.push_back({title, filter, proposedName});
    if (saveFolder.empty()) return std::nullopt;
    return saveFolder + "/" + proposedName;
  }
  std::optional<std::string> AskOpenPath(QWidget*, const std::string& title,
                                         const std::string&) override {
    openTitles.push_back(title);
    return openPath;
  }
};

}  // namespace testui
