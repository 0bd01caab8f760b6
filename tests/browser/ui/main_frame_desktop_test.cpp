// The desktop services the frame uses: the "TandrelClass" server that the editor asks
// to show the browser, and the program starts with argument lists.
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include "platform/desktop/ui/desktop_services.h"
#include "platform/desktop/ui/tandrel_class_server.h"
#include "tests/browser/ui/main_frame_test_support.h"
#include "tests/common/qt_test_main.h"

class DesktopServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void serverShowsTheBrowserOnRequest();
  void serverIgnoresOtherRequests();
  void noBrowserIsNoError();
  void secondServerLeavesTheRunningOneAlone();
  void programsStartWithArgumentLists();
};

namespace {
QString TestName(const char* tag) {
  return QStringLiteral("TandrelClassTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(tag));
}
}  // namespace

void DesktopServicesTest::serverShowsTheBrowserOnRequest() {
  QVERIFY(desktop::TandrelClassName().startsWith(QStringLiteral("TandrelClass-")));
  desktop::CTandrelClassServer server;
  QVERIFY(server.Listen(TestName("show")));
  QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);
  QVERIFY(desktop::SendShowMaximized(TestName("show")));
  QTRY_COMPARE(shown.count(), 1);
}

void DesktopServicesTest::serverIgnoresOtherRequests() {
  desktop::CTandrelClassServer server;
  QVERIFY(server.Listen(TestName("other")));
  QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);
  QLocalSocket socket;
  socket.connectToServer(TestName("other"));
  QVERIFY(socket.waitForConnected(1000));
  socket.write(QByteArray(200, 'x') + "\n");
  QVERIFY(socket.waitForBytesWritten(1000));
  QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
  QCOMPARE(shown.count(), 0);
}

void DesktopServicesTest::noBrowserIsNoError() { QVERIFY(!desktop::SendShowMaximized(TestName("none"), 200)); }

void DesktopServicesTest::secondServerLeavesTheRunningOneAlone() {
  desktop::CTandrelClassServer first;
  QVERIFY(first.Listen(TestName("twice")));
  desktop::CTandrelClassServer second;
  QVERIFY(!second.Listen(TestName("twice")));
  QSignalSpy shown(&first, &desktop::CTandrelClassServer::showMaximizedRequested);
  QVERIFY(desktop::SendShowMaximized(TestName("twice")));
  QTRY_COMPARE(shown.count(), 1);
}

void DesktopServicesTest::programsStartWithArgumentLists() {
  frame_test::RecordingDesktop recorder;
  desktop::DesktopServices* previous = desktop::SetDesktopServices(&recorder);
  QVERIFY(desktop::StartPaintProgram(QStringLiteral("gimp -n"), QStringLiteral("/p/$(x) a.jpg")));
  QVERIFY(desktop::StartPaintProgram(QStringLiteral("pinta"), QString()));
  QVERIFY(!desktop::StartPaintProgram(QString(), QStringLiteral("a.jpg")));
  QVERIFY(desktop::StartEditor(QStringLiteral("/opt/tandrel")));
  QVERIFY(desktop::OpenAddressOrFile(QStringLiteral("www.tandrel.example/encode")));
  desktop::SetDesktopServices(previous);
  QCOMPARE(recorder.started.size(), std::size_t{3});
  QCOMPARE(recorder.started[0].program, QStringLiteral("gimp"));
  QCOMPARE(recorder.started[0].arguments, (QStringList{"-n", "/p/$(x) a.jpg"}));
  QCOMPARE(recorder.started[1].arguments, QStringList{});
  QCOMPARE(recorder.started[2].program, QStringLiteral("/opt/tandrel/morvik"));
  QCOMPARE(recorder.opened.size(), std::size_t{1});
  QCOMPARE(recorder.opened[0].host(), QStringLiteral("www.tandrel.example"));
}

TANDREL_QTEST_MAIN(DesktopServicesTest)
#include "main_frame_desktop_test.moc"
