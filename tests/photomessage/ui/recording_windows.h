// The message windows of the tests: the real password prompt, but the file dialogs
// answer from the test and the desktop's opener only records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "photomessage/ui/qt_message_windows.h"

namespace testui {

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
  std::vector<std::string> opened;  // files handed to the desktop's opener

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
  void OpenWithDesktop(const std::string& path) override { opened.push_back(path); }
};

}  // namespace testui
