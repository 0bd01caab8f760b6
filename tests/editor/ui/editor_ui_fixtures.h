// Shared pieces of the editor's window tests: photos written in temporary folders, the
// browser's hand-over written into the scratch registry, a message recorder, and a run
// of the real editor start-up with a chosen client size.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <memory>
#include <string>
#include <vector>

#include "editor/morvik_doc.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/morvik_app.h"
#include "editor/ui/morvik_view.h"
#include "platform/imagekit/image.h"
#include "platform/messages/message_service.h"
#include "settings/load_save_reg.h"
#include "settings/program_settings.h"
#include "tests/browser/temp_folder.h"

namespace editor::testing {

using browser::testing::TempFolder;

// A colourful picture of the size: red and green ramps, a blue band.
inline bool WritePhoto(const std::string& path, int width, int height, int format = 3) {
  imagekit::CImage image;
  if (!image.Create(width, height)) return false;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      p[0] = static_cast<uint8_t>((y / 16) % 2 ? 200 : 40);
      p[1] = static_cast<uint8_t>(x * 255 / width);
      p[2] = static_cast<uint8_t>(255 - y * 255 / height);
    }
  }
  return image.Save(path, format);
}

// What the browser writes before it starts the editor.
inline void WriteHandOver(const std::string& path, int messageBox) {
  settings::ProgramSettings& s = settings::Settings();
  s.filename = path;
  s.messageBox = messageBox;
  settings::CLoadSaveReg(settings::Program::Browser).Save();
}

inline settings::ProgramSettings StoredSettings() {
  settings::ProgramSettings stored;
  settings::CLoadSaveReg(settings::Program::Editor, stored).Load();
  return stored;
}

class RecordingMessages final : public tandrel::MessageService {
 public:
  RecordingMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~RecordingMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string& caption, tandrel::MessageIcon icon,
                              tandrel::MessageButtons buttons) override {
    texts.push_back(text);
    boxes.push_back({text, caption, icon, buttons});
    threads.push_back(QThread::currentThread());
    return answer;
  }
  struct Box {
    std::string text, caption;
    tandrel::MessageIcon icon;
    tandrel::MessageButtons buttons;
    bool operator==(const Box&) const = default;
  };
  std::vector<std::string> texts;
  std::vector<Box> boxes;
  std::vector<QThread*> threads;  // where each box was shown
  tandrel::MessageResult answer = tandrel::MessageResult::Ok;

 private:
  tandrel::MessageService* previous_;
};

// The editor started as the browser starts it, its view then given the client size.
struct EditorRun {
  explicit EditorRun(const std::string& handOver, int clientWidth = 840, int clientHeight = 640,
                     int messageBox = 0, QStringList arguments = {QStringLiteral("morvik")}) {
    WriteHandOver(handOver, messageBox);
    app = std::make_unique<CMorvikApp>(arguments);
    // Never the user's own browser.
    app->SetBrowserServerName(QStringLiteral("TandrelClass-test-") + QUuid::createUuid().toString(QUuid::Id128));
    started = app->InitInstance(&exitCode);
    if (started) SetClient(clientWidth, clientHeight);
  }
  void SetClient(int width, int height) {
    CMainFrame* f = frame();
    f->setWindowState(Qt::WindowNoState);
    f->resize(width + 400, height + 400);
    view()->setFixedSize(width, height);
    QApplication::processEvents();
    view()->RecomposeForClient();
    view()->viewport()->repaint();
  }
  CMainFrame* frame() const { return app->MainFrame(); }
  CMorvikView* view() const { return frame()->View(); }
  CMorvikDoc& doc() const { return frame()->Document(); }
  void Run(int id) const { frame()->OnCommand(id); }
  bool Enabled(int id) const { return frame()->Action(id)->isEnabled(); }

  std::unique_ptr<CMorvikApp> app;
  bool started = false;
  int exitCode = -1;
};

// Runs `action` on the next modal dialog once it is up (the caller then opens it).
template <typename F>
void OnNextModal(F action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    action(modal);
  });
}

}  // namespace editor::testing
