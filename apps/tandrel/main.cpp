// The browser program: the application, the message boxes, the start-up, the event loop.
#include <QApplication>

#include "browser/document/first_folder.h"
#include "browser/ui/frame/dabrin_app.h"
#include "platform/imagekit/codec_memory.h"
#include "platform/messages/ui/qt_message_service.h"

int main(int argc, char** argv) {
  // The sheet decodes photo after photo on its workers.
  imagekit::KeepCodecMemoryBetweenPhotos();
  // Without arguments the first folder's sheet is built at start-up: its first photos
  // are decoded while Qt and the windows come up.
  std::shared_ptr<browser::EarlyThumbnails> early = argc <= 1 ? browser::StartEarlyThumbnails() : nullptr;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tandrel"));
  QApplication::setDesktopFileName(QStringLiteral("tandrel"));
  tandrel::InstallQtMessageService();
  browser::CDabrinApp theApp(QApplication::arguments());
  theApp.SetEarlyThumbnails(early);
  int exitCode = 0;
  if (!theApp.InitInstance(&exitCode)) return exitCode;
  return QApplication::exec();
}
