// The browser program: the application, the message boxes, the start-up, the event loop.
#include <QApplication>

#include "browser/ui/frame/dabrin_app.h"
#include "platform/imagekit/codec_memory.h"
#include "platform/messages/ui/qt_message_service.h"

int main(int argc, char** argv) {
  // The sheet decodes photo after photo on its workers.
  imagekit::KeepCodecMemoryBetweenPhotos();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tandrel"));
  QApplication::setDesktopFileName(QStringLiteral("tandrel"));
  tandrel::InstallQtMessageService();
  browser::CDabrinApp theApp(QApplication::arguments());
  int exitCode = 0;
  if (!theApp.InitInstance(&exitCode)) return exitCode;
  return QApplication::exec();
}
