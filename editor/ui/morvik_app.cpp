#include "editor/ui/morvik_app.h"

#include <QtGlobal>

#include "editor/ui/editor_commands.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/morvik_view.h"
#include "engine/tone_curves.h"
#include "platform/desktop/ui/desktop_services.h"
#include "platform/desktop/ui/tandrel_class_server.h"

namespace editor {

namespace {

// The browser to show again at the end: the one that started us, when it said so, else
// the display's browser. The address is taken out of our environment, so that programs
// we start do not pass it on.
QString BrowserToShow() {
  const QString given = qEnvironmentVariable(desktop::kBrowserSocketVariable);
  qunsetenv(desktop::kBrowserSocketVariable);
  return given.isEmpty() ? desktop::TandrelClassName() : given;
}

}  // namespace

CMorvikApp::CMorvikApp(QStringList arguments) : m_arguments(std::move(arguments)), m_serverName(BrowserToShow()) {}

CMorvikApp::~CMorvikApp() {
  if (!m_frame) return;
  m_frame.reset();
  desktop::SendShowMaximized(m_serverName);
}

bool CMorvikApp::InitInstance(int* exitCode) {
  // A path on the command line is never opened: only the hand-over names the image.
  m_frame = std::make_unique<CMainFrame>();
  const CMainFrame::CreateResult created = m_frame->OnCreate();
  if (created != CMainFrame::CreateResult::Ok) {
    m_frame.reset();
    *exitCode = 1;
    return false;
  }
  m_frame->ActivateFrame();
  m_frame->View()->OnInitialUpdate();
  engine::ToneCurves();

  const std::string& path = m_frame->Document().CurrentImagePath();
  if (!path.empty() && m_frame->View()->HandOverMessageBox() == 1 && m_frame->Reader().ProbePhotoMessage(path)) {
    m_frame->Document().Flags().OnPhotoMessageFound();
    m_frame->ApplyFlags();
    m_frame->OnCommand(cmd::kGetPhotoMessage);
  }
  *exitCode = 0;
  return true;
}

}  // namespace editor
