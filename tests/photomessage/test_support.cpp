/*
 * Builds one process-wide run folder from the scratch home and keeps every test file and folder
 * below it. RunFolder makes the folder on its first call through a function-local static. A
 * namespace-scope reference forces that call at load time, and a later global object deletes the
 * whole folder at exit. ScriptedUi::Make returns callbacks that capture the ScriptedUi by pointer,
 * so the ScriptedUi must outlive the MessageUi it made. The replace question, RecordingMessages
 * and ShowNotice all go through the installed message service, so one recorder sees every box.
 */
#include "tests/photomessage/test_support.h"

#include <cstdlib>
#include <filesystem>

#include "photomessage/attachment_notices.h"
#include "tests/common/scratch_home.h"

namespace testenc {
namespace {

// The run's folder is the process's scratch home (tests/common/scratch_home.h): HOME,
// $XDG_CACHE_HOME and $TANDREL_REGISTRY_DIR all lie in it. Set up here already when
// load-time code asks before main does.
std::string MakeRunFolder() {
  tandrel::testing::UseScratchHome();
  const char* home = std::getenv("HOME");
  // Every other path is built by appending to this one, so a missing or relative HOME stops the
  // run at once.
  if (home == nullptr || home[0] != '/') std::abort();
  return home;
}

struct RunFolderCleanup {
  ~RunFolderCleanup() {
    std::error_code ec;
    std::filesystem::remove_all(RunFolder(), ec);
  }
};

// Set up at load time, before gtest runs anything that could open the registry.
const std::string& g_runFolderAtStart = RunFolder();
// Constructed after the static inside RunFolder has finished, so it is destroyed first and
// RunFolder still returns a live string in its destructor. The error_code overload keeps exit from
// throwing.
RunFolderCleanup g_cleanup;

}  // namespace

const std::string& RunFolder() {
  static const std::string folder = MakeRunFolder();
  return folder;
}

ScratchDir::ScratchDir() {
  // Numbers count up per process: the third ScratchDir made gets RunFolder()/scratch3, and no two
  // share a folder.
  static int counter = 0;
  m_path = RunFolder() + "/scratch" + std::to_string(++counter);
  std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string ScratchDir::Write(const std::string& name, const MessageRecipe& recipe) const {
  const std::string path = File(name);
  WriteFile(path, Encode(recipe).bytes);
  return path;
}

bool MemorySenderStore::Load(const std::string& name, std::string& text) {
  auto it = values.find(name);
  if (it == values.end()) return false;
  text = it->second;
  return true;
}

bool MemorySenderStore::Store(const std::string& name, const std::string& text) {
  ++stores;
  values[name] = text;
  return true;
}

photomessage::MessageUi ScriptedUi::Make() {
  photomessage::MessageUi ui;
  ui.askPassword = [this]() -> std::optional<std::string> {
    ++passwordPrompts;
    // An exhausted script answers as Cancel, but the prompt is still counted.
    if (passwordAnswers.empty()) return std::nullopt;
    auto answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    return answer;
  };
  // waitDepth is back at zero when every begin was matched by an end. waitBegins only grows,
  // counting how often the wait cursor was asked for.
  ui.beginWaitCursor = [this] {
    ++waitDepth;
    ++waitBegins;
  };
  ui.endWaitCursor = [this] { --waitDepth; };
  // Title and filter are ignored. Only the proposed name is recorded, and the scripted savePath is
  // returned as it stands.
  ui.askSavePath = [this](const std::string&, const std::string&, const std::string& proposed) {
    saveProposals.push_back(proposed);
    return savePath;
  };
  // As the windows ask it: a Yes/No box through the message service.
  ui.confirmReplace = [](const std::string& target) {
    return tandrel::Messages().Show(photomessage::ReplaceQuestion(target), photomessage::kSaveAttachmentTitle,
                                    tandrel::MessageIcon::Warning,
                                    tandrel::MessageButtons::YesNo) == tandrel::MessageResult::Yes;
  };
  // Every path is recorded, even when openAnswer says the opener declined it.
  ui.openWithDesktop = [this](const std::string& path) {
    opened.push_back(path);
    return openAnswer;
  };
  return ui;
}

tandrel::MessageResult RecordingMessages::Show(const std::string& text, const std::string&,
                                               tandrel::MessageIcon,
                                               tandrel::MessageButtons buttons) {
  texts.push_back(text);
  // Boxes with only an OK button always get Ok. Setting answer to Yes or No for a question
  // therefore does not change how notices are answered.
  return buttons == tandrel::MessageButtons::Ok ? tandrel::MessageResult::Ok : answer;
}

void ShowNotice(const tandrel::Status& notice) {
  // A successful status shows nothing. Otherwise it shows one OK box with an empty caption and
  // either a warning icon or none.
  if (!notice.ok())
    tandrel::Messages().Show(photomessage::NoticeText(notice), {},
                             photomessage::NoticeIsWarning(notice) ? tandrel::MessageIcon::Warning
                                                                   : tandrel::MessageIcon::None,
                             tandrel::MessageButtons::Ok);
}

}  // namespace testenc
