// Feeds arbitrary bytes to the photo message reader as the tail of an image file: header,
// gates, message block and the whole attachment section, extraction included.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "photomessage/dlg_message.h"
#include "photomessage/message_session.h"

namespace {

// Keeps senders in memory: the fuzzer must not write to the registry.
class MemorySenders final : public photomessage::SenderStore {
 public:
  bool Load(const std::string& name, std::string& text) override {
    auto it = m_values.find(name);
    if (it == m_values.end()) return false;
    text = it->second;
    return true;
  }
  bool Store(const std::string& name, const std::string& text) override {
    m_values[name] = text;
    return true;
  }
  void Clear() { m_values.clear(); }

 private:
  std::map<std::string, std::string> m_values;
};

const std::string& TempFile() {
  static const std::string path =
      "/tmp/tandrel-photomessage-fuzz-" + std::to_string(getpid()) + ".tmp";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemorySenders senders;
  senders.Clear();
  photomessage::SessionMessagePassword().clear();

  photomessage::MessageUi ui;
  // Answers every prompt with the same text, so a locked input can pass the gate.
  ui.askPassword = []() -> std::optional<std::string> { return std::string("password"); };
  photomessage::DlgMessage reader(ui, &senders);

  photomessage::MemoryMessageSource source(data, size);
  reader.ReadPhotoMessage(source, true, TempFile());
  reader.ProbePhotoMessage(source);
  std::remove(TempFile().c_str());
  return 0;
}
