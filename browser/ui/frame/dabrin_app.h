// CDabrinApp: the browser's start-up. Arguments joined with blanks name one image: then
// the image goes to the editor through the settings and the browser ends (exit code 1)
// without a window. Without arguments the main frame comes up maximized on the first
// folder.
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "browser/thumbcache/early_thumbnails.h"

namespace desktop {
class CTandrelClassServer;
}

namespace browser {

class CDabrinDoc;
class CDabrinView;
class CMainFrame;

class CDabrinApp {
 public:
  explicit CDabrinApp(QStringList arguments);
  ~CDabrinApp();

  // Runs the start-up. True: the frame is up and the event loop should run. False: the
  // program ends now with *exitCode.
  bool InitInstance(int* exitCode);

  CMainFrame* MainFrame() const { return m_frame.get(); }
  // The process's own "TandrelClass" server (null when it could not listen).
  desktop::CTandrelClassServer* ClassServer() const { return m_server.get(); }

  // Elements 1..n-1 of `arguments` joined with one blank ("" with none).
  static std::string JoinArguments(const QStringList& arguments);

  // The first folder on show, once the settings are loaded: the language (the system's,
  // unless one was chosen), the icon size and AutoImage values into the document, the
  // view's first update, then the folder of the setting "Directory" opened (its sheet
  // takes the thumbnails early decoded ahead of it, when they are of that folder).
  static void ShowFirstFolder(CDabrinDoc& doc, CDabrinView& view, std::shared_ptr<EarlyThumbnails> early = nullptr);

  // Thumbnails of the first folder being decoded since the process started.
  void SetEarlyThumbnails(std::shared_ptr<EarlyThumbnails> early) { m_early = std::move(early); }

 private:
  int HandOverFile(const std::string& path);

  QStringList m_arguments;
  std::shared_ptr<EarlyThumbnails> m_early;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<desktop::CTandrelClassServer> m_server;
};

}  // namespace browser
