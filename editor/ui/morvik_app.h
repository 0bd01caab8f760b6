// CMorvikApp: the editor's start-up. The command line is ignored: the image comes from
// the browser's hand-over in the settings ("Filename", "MessageBox"). When the frame is
// gone the browser is asked to show itself maximized: the browser whose address came in
// $TANDREL_BROWSER_SOCKET, else the one holding the display's name.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace editor {

class CMainFrame;

class CMorvikApp {
 public:
  explicit CMorvikApp(QStringList arguments);
  // Destroys the frame, then asks the browser to come back (no browser: nothing happens).
  ~CMorvikApp();

  // True: the frame is up and the event loop should run. False: the program ends now
  // with *exitCode (1 after the registry self-test failed).
  bool InitInstance(int* exitCode);

  CMainFrame* MainFrame() const { return m_frame.get(); }
  // The local server name the browser listens on (tests use their own).
  void SetBrowserServerName(const QString& name) { m_serverName = name; }

 private:
  QStringList m_arguments;
  QString m_serverName;
  std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace editor
