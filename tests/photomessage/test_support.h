// Shared pieces of the photo message tests: a scratch folder, an in-memory sender
// store, a scripted stand-in for the GUI's prompts and a message box recorder.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "photomessage/dlg_message.h"
#include "platform/messages/message_service.h"
#include "tests/photomessage/message_encoder.h"

namespace testenc {

// A fresh folder below the test run's own temporary folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // Encodes the message into a file of this folder and returns its path.
  std::string Write(const std::string& name, const MessageRecipe& recipe) const;

 private:
  std::string m_path;
};

// The run's temporary folder (the scratch home); the registry ($TANDREL_REGISTRY_DIR) and
// the cache folder ($XDG_CACHE_HOME) point into it, set before any test touches either.
const std::string& RunFolder();

class MemorySenderStore final : public photomessage::SenderStore {
 public:
  bool Load(const std::string& name, std::string& text) override;
  bool Store(const std::string& name, const std::string& text) override;
  std::map<std::string, std::string> values;
  int stores = 0;
};

// Answers the reader's prompts from a script and records what it was asked.
struct ScriptedUi {
  std::deque<std::optional<std::string>> passwordAnswers;  // nullopt = "Cancel"
  int passwordPrompts = 0;
  std::optional<std::string> savePath;
  std::vector<std::string> saveProposals;
  std::vector<std::string> opened;  // every file handed to the opener
  bool openAnswer = true;           // what the opener says: taken, or declined
  int waitDepth = 0, waitBegins = 0;
  photomessage::MessageUi Make();
};

class RecordingMessages final : public tandrel::MessageService {
 public:
  RecordingMessages() { m_previous = tandrel::SetMessageService(this); }
  ~RecordingMessages() override { tandrel::SetMessageService(m_previous); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption,
                              tandrel::MessageIcon, tandrel::MessageButtons buttons) override;
  std::vector<std::string> texts;
  tandrel::MessageResult answer = tandrel::MessageResult::Ok;

 private:
  tandrel::MessageService* m_previous = nullptr;
};

// Shows what the attachment action returned as the windows do (through the message
// service, so a RecordingMessages sees it).
void ShowNotice(const tandrel::Status& notice);

}  // namespace testenc
