// The editor program: the application, the message boxes, the start-up, the event loop.
#include <QApplication>

#include "editor/ui/morvik_app.h"
#include "platform/messages/ui/qt_message_service.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvik"));
  QApplication::setDesktopFileName(QStringLiteral("morvik"));
  tandrel::InstallQtMessageService();
  editor::CMorvikApp theApp(QApplication::arguments());
  int exitCode = 0;
  if (!theApp.InitInstance(&exitCode)) return exitCode;
  return QApplication::exec();
}
