// The least a Qt Widgets window costs at start on this machine, with nothing of ours:
// the libraries of Qt Widgets loaded, the application made, a splash with a line of text
// shown, then a main window with a menu bar and a status bar shown and painted, and the
// process ends. window_speed_bench.py times it as a whole process beside the browser,
// so the browser's start-up can be told apart from what any window of this kind pays.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSplashScreen>
#include <QStatusBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPixmap picture(400, 300);
  picture.fill(Qt::gray);
  QSplashScreen splash(picture);
  splash.show();
  splash.showMessage(QStringLiteral("Initialising ."));
  QApplication::processEvents();
  QMainWindow frame;
  frame.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  frame.statusBar()->showMessage(QStringLiteral("Ready"));
  frame.show();
  splash.finish(&frame);
  QApplication::processEvents();
  return 0;
}
