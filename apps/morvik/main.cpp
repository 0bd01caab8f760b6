// The editor program: the application, the message boxes, the start-up, the event loop.
#include <QApplication>

#include "editor/ui/morvik_app.h"
#include "platform/imagekit/codec_memory.h"
#include "platform/messages/ui/qt_message_service.h"

int main(int argc, char** argv) {
  // The photo's file bytes, the decoder's memory and the screen-sized pictures come from a
  // heap on huge pages, before any thread starts: a fresh process would otherwise fault
  // them in page by page.
  imagekit::KeepCodecMemoryBetweenPhotos();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvik"));
  QApplication::setDesktopFileName(QStringLiteral("morvik"));
  tandrel::InstallQtMessageService();
  editor::CMorvikApp theApp(QApplication::arguments());
  int exitCode = 0;
  if (!theApp.InitInstance(&exitCode)) return exitCode;
  return QApplication::exec();
}
