// The desktop services the frame uses: the "TandrelClass" server that the editor asks
// to show the browser, and the program starts with argument lists.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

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
  void detachedProgramGetsItsEnvironment();
};

namespace {
QString TestName(const char* tag) {
  return QStringLiteral("TandrelClassTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(tag));
}

// A plain client of a local socket (the server runs in this thread: nothing here blocks
// on it, connecting only needs the listener's queue).
class RawClient {
 public:
  explicit RawClient(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
    if (m_fd >= 0) ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
  }
  ~RawClient() {
    if (m_fd >= 0) ::close(m_fd);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return m_fd >= 0; }
  bool Send(const QByteArray& data) const {
    return m_fd >= 0 && ::send(m_fd, data.constData(), static_cast<std::size_t>(data.size()), MSG_NOSIGNAL) ==
                            static_cast<ssize_t>(data.size());
  }
  // Whether the server has ended the connection (anything it sent is read and dropped).
  bool ClosedByServer() const {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::read(m_fd, buffer, sizeof(buffer));
      if (n > 0) continue;
      return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
  }

 private:
  int m_fd = -1;
};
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
  // Too long a line, and a line that only holds the request among other words.
  for (const QByteArray& request : {QByteArray(200, 'x') + "\n", QByteArray("show maximized now\n")}) {
    const RawClient client(server.ServerName());  // the name lives in the private socket folder
    QVERIFY(client.Connected());
    QVERIFY(client.Send(request));
    QTRY_VERIFY(client.ClosedByServer());
  }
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
  const QString address = QStringLiteral("/run/user/0/TandrelClass-:0+42");
  QVERIFY(desktop::StartEditor(address));
  QVERIFY(desktop::OpenAddressOrFile(QStringLiteral("www.tandrel.example/encode")));
  {
    // An address inherited from whoever started us is never passed on.
    qputenv(desktop::kBrowserSocketVariable, "/elsewhere/TandrelClass");
    QVERIFY(desktop::StartEditor(QString()));
    qunsetenv(desktop::kBrowserSocketVariable);
  }
  desktop::SetDesktopServices(previous);
  QCOMPARE(recorder.started.size(), std::size_t{4});
  QCOMPARE(recorder.started[0].program, QStringLiteral("gimp"));
  QCOMPARE(recorder.started[0].arguments, (QStringList{"-n", "/p/$(x) a.jpg"}));
  QCOMPARE(recorder.started[1].arguments, QStringList{});
  // The editor beside the running program, told which browser started it.
  QCOMPARE(recorder.started[2].program, frame_test::Scratch::BesideTest("morvik"));
  QCOMPARE(recorder.started[2].arguments, QStringList{});
  const QString variable = QString::fromLatin1(desktop::kBrowserSocketVariable);
  QCOMPARE(recorder.started[2].environment.value(variable), address);
  QCOMPARE(recorder.started[2].environment.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
  QCOMPARE(recorder.started[3].program, frame_test::Scratch::BesideTest("morvik"));
  QVERIFY(!recorder.started[3].environment.contains(variable));
  QCOMPARE(recorder.opened.size(), std::size_t{1});
  QCOMPARE(recorder.opened[0].host(), QStringLiteral("www.tandrel.example"));
}

// The real start hands the child the environment it is given.
void DesktopServicesTest::detachedProgramGetsItsEnvironment() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString out = dir.filePath(QStringLiteral("seen"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(desktop::kBrowserSocketVariable), QStringLiteral("/run/x/TandrelClass-:0+7"));
  // Written under another name and renamed, so the file appears complete.
  QVERIFY(desktop::DesktopServices().StartDetached(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"), QStringLiteral("printf %s \"$TANDREL_BROWSER_SOCKET\" > \"$0.part\" && mv \"$0.part\" \"$0\""),
       out},
      environment));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
  QFile seen(out);
  QVERIFY(seen.open(QIODevice::ReadOnly));
  QCOMPARE(seen.readAll(), QByteArray("/run/x/TandrelClass-:0+7"));
}

TANDREL_QTEST_MAIN(DesktopServicesTest)
#include "main_frame_desktop_test.moc"
