// The browser's local sockets against other users and other displays: a private folder,
// a name per display, connections from another user refused, another user's socket
// never trusted by the client. The other user is a child that drops to "nobody".
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "platform/desktop/ui/tandrel_class_server.h"
#include "tests/common/qt_test_main.h"

namespace {

constexpr uid_t kNobody = 65534;

// Sets an environment variable for one scope (an empty value unsets it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
    m_old = qgetenv(name);
    if (value.isEmpty()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedEnv() {
    if (m_had) {
      qputenv(m_name, m_old);
    } else {
      qunsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

bool DropToNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

bool FillAddress(const QByteArray& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// A folder anyone may enter and write to, as a shared temporary folder is.
QString OpenFolder(const QTemporaryDir& dir) {
  ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
  return dir.path();
}

// What a private socket folder must be: a folder, no link, ours, mode 0700.
bool IsPrivateFolder(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 07777) == 0700;
}

// Another user's browser: a child that drops to "nobody" and listens on `path` until
// the test ends it.
class ForeignListener {
 public:
  explicit ForeignListener(const QByteArray& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    m_child = ::fork();
    if (m_child == 0) {
      ::alarm(60);
      ::close(ready[0]);
      sockaddr_un address{};
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (!DropToNobody() || fd < 0 || !FillAddress(path, address) ||
          ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0 ||
          ::chmod(path.constData(), 0777) != 0) {
        ::_exit(1);
      }
      const char one = 1;
      if (::write(ready[1], &one, 1) != 1) ::_exit(1);
      ::pause();  // connections wait in the backlog; the test kills us
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    m_ready = m_child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~ForeignListener() {
    if (m_child <= 0) return;
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
  }
  ForeignListener(const ForeignListener&) = delete;
  ForeignListener& operator=(const ForeignListener&) = delete;
  bool Ready() const { return m_ready; }

 private:
  pid_t m_child = -1;
  bool m_ready = false;
};

}  // namespace

class TandrelClassServerTest : public QObject {
  Q_OBJECT

 private slots:
  void socketFolderIsPrivate_data();
  void socketFolderIsPrivate();
  void namesHoldTheDisplay_data();
  void namesHoldTheDisplay();
  void connectionFromAnotherUserIsRefused();
  void clientTrustsOnlyThisUsersSocket_data();
  void clientTrustsOnlyThisUsersSocket();
  void namesDifferPerDisplay();
  void whatIsLeftAtTheName_data();
  void whatIsLeftAtTheName();
};

// The folder the sockets live in, whatever $XDG_RUNTIME_DIR and the shared temporary
// folder hold, is a folder of ours that nobody else may enter.
void TandrelClassServerTest::socketFolderIsPrivate_data() {
  QTest::addColumn<QString>("runtime");  // $XDG_RUNTIME_DIR: "" unset; "private", "open", "foreign", "relative"
  QTest::addColumn<QString>("shared");   // <temp>/tandrel-<uid>: "", "private", "open", "foreign", "link"
  QTest::addColumn<bool>("runtimeUsed");
  QTest::addColumn<bool>("sharedUsed");
  QTest::newRow("runtime folder of ours") << "private" << "" << true << false;
  QTest::newRow("runtime folder open to all") << "open" << "" << false << true;
  QTest::newRow("runtime folder of another user") << "foreign" << "" << false << true;
  QTest::newRow("runtime folder relative") << "relative" << "" << false << true;
  QTest::newRow("unset: shared folder made") << "" << "" << false << true;
  QTest::newRow("unset: shared folder ours") << "" << "private" << false << true;
  QTest::newRow("unset: shared folder open to all") << "" << "open" << false << false;
  QTest::newRow("unset: shared folder of another user") << "" << "foreign" << false << false;
  QTest::newRow("unset: shared folder a link to ours") << "" << "link" << false << false;
}

void TandrelClassServerTest::socketFolderIsPrivate() {
  QFETCH(QString, runtime);
  QFETCH(QString, shared);
  QFETCH(bool, runtimeUsed);
  QFETCH(bool, sharedUsed);
  if (::geteuid() != 0 && (runtime == QLatin1String("foreign") || shared == QLatin1String("foreign")))
    QSKIP("giving a folder to another user needs root");
  QTemporaryDir temp;
  QVERIFY(temp.isValid());
  const QString tempPath = OpenFolder(temp);
  const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
  const QString sharedPath = tempPath + QStringLiteral("/tandrel-") + QString::fromLatin1(uid);
  const QString runtimePath = tempPath + QStringLiteral("/runtime");
  const auto make = [](const QString& path, const QString& kind) {
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("link")) {
      const QByteArray target = p + "-target";
      return ::mkdir(target.constData(), 0700) == 0 && ::symlink(target.constData(), p.constData()) == 0;
    }
    if (::mkdir(p.constData(), 0700) != 0) return false;
    if (kind == QLatin1String("open")) return ::chmod(p.constData(), 0777) == 0;
    if (kind == QLatin1String("foreign")) return ::chown(p.constData(), kNobody, kNobody) == 0;
    return true;
  };
  if (!shared.isEmpty()) QVERIFY(make(sharedPath, shared));
  QByteArray runtimeValue;
  if (runtime == QLatin1String("relative")) {
    runtimeValue = "runtime";
  } else if (!runtime.isEmpty()) {
    QVERIFY(make(runtimePath, runtime));
    runtimeValue = QFile::encodeName(runtimePath);
  }
  const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tempPath));
  const ScopedEnv xdg("XDG_RUNTIME_DIR", runtimeValue);

  const QString folder = desktop::SocketFolder();
  QVERIFY2(IsPrivateFolder(folder), qPrintable(folder));
  QCOMPARE(folder == runtimePath, runtimeUsed);
  QCOMPARE(folder == sharedPath, sharedUsed);
  // The browser's sockets are made there, and only this user may use them.
  desktop::CTandrelClassServer server;
  QVERIFY(server.ListenAsBrowser());
  QCOMPARE(QFileInfo(server.ServerName()).absolutePath(), folder);
  QVERIFY(QFileInfo::exists(desktop::SocketPath(desktop::TandrelClassName())));
  for (const QString& name : {server.ServerName(), desktop::SocketPath(desktop::TandrelClassName())}) {
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(name).constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(st.st_uid, ::getuid());
    QCOMPARE(st.st_mode & 07777, mode_t{0700});
  }
  QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);
  QVERIFY(desktop::SendShowMaximized());
  QTRY_COMPARE(shown.count(), 1);
}

// Each display has its own name, made of characters safe in a file name.
void TandrelClassServerTest::namesHoldTheDisplay_data() {
  QTest::addColumn<QByteArray>("wayland");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QString>("tag");
  QTest::newRow("X display") << QByteArray() << QByteArray(":0") << ":0";
  QTest::newRow("second X display") << QByteArray() << QByteArray(":1") << ":1";
  QTest::newRow("remote X display") << QByteArray() << QByteArray("host.example:10.0") << "host.example:10.0";
  QTest::newRow("Wayland before X") << QByteArray("wayland-0") << QByteArray(":0") << "wayland-0";
  QTest::newRow("Wayland by path") << QByteArray("/run/user/0/wayland-1") << QByteArray()
                                   << "_2Frun_2Fuser_2F0_2Fwayland-1";
  QTest::newRow("folder climbing") << QByteArray() << QByteArray("../../x") << ".._2F.._2Fx";
  QTest::newRow("blank, newline, underscore") << QByteArray() << QByteArray("a b\n_") << "a_20b_0A_5F";
  QTest::newRow("no display") << QByteArray() << QByteArray() << "_";
}

void TandrelClassServerTest::namesHoldTheDisplay() {
  QFETCH(QByteArray, wayland);
  QFETCH(QByteArray, display);
  QFETCH(QString, tag);
  const ScopedEnv w("WAYLAND_DISPLAY", wayland);
  const ScopedEnv x("DISPLAY", display);
  QCOMPARE(desktop::DisplayTag(), tag);
  QCOMPARE(desktop::TandrelClassName(), QStringLiteral("TandrelClass-") + tag);
  QCOMPARE(desktop::BrowserSocketName(),
           QStringLiteral("TandrelClass-%1+%2").arg(tag).arg(QCoreApplication::applicationPid()));
  QCOMPARE(QFileInfo(desktop::SocketPath(desktop::TandrelClassName())).absolutePath(), desktop::SocketFolder());
}

// Different displays give different names; a very long one is shortened to a digest.
void TandrelClassServerTest::namesDifferPerDisplay() {
  QStringList names;
  for (const char* display : {":0", ":1", "_3A0", ""}) {
    const ScopedEnv x("DISPLAY", display);
    const ScopedEnv w("WAYLAND_DISPLAY", {});
    names << desktop::TandrelClassName() << desktop::BrowserSocketName();
  }
  names.removeDuplicates();
  QCOMPARE(names.size(), 8);
  const ScopedEnv x("DISPLAY", QByteArray(300, 'x'));
  QCOMPARE(desktop::DisplayTag().size(), 25);
  QVERIFY(desktop::DisplayTag().startsWith(QLatin1Char('_')));
  // The socket path stays within what a local socket address may hold.
  QVERIFY(QFile::encodeName(desktop::SocketPath(desktop::BrowserSocketName())).size() < 108);
}

// A browser hears only its own user: another user who reaches the socket (here through
// a folder and a socket file opened to all) is cut off before anything is read.
void TandrelClassServerTest::connectionFromAnotherUserIsRefused() {
  if (::geteuid() != 0) QSKIP("acting as another user needs root");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = OpenFolder(dir) + QStringLiteral("/TandrelClass-test");
  desktop::CTandrelClassServer server;
  QVERIFY(server.Listen(path));
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);
  QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);

  const QByteArray target = QFile::encodeName(path);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);
    sockaddr_un address{};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!DropToNobody() || fd < 0 || !FillAddress(target, address)) ::_exit(1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(2);
    const char request[] = "show maximized\n";
    if (::write(fd, request, sizeof(request) - 1) != static_cast<ssize_t>(sizeof(request) - 1)) ::_exit(3);
    // The server either answers the request or cuts us off; both end the connection.
    char buffer[64];
    while (::read(fd, buffer, sizeof(buffer)) > 0) {
    }
    ::_exit(0);
  }
  QVERIFY(child > 0);
  int status = 0;
  pid_t ended = 0;
  QDeadlineTimer limit(60000);
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && !limit.hasExpired()) QTest::qWait(10);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    QFAIL("the other user's connection was never ended");
  }
  QVERIFY(WIFEXITED(status));
  QCOMPARE(WEXITSTATUS(status), 0);  // it did reach the server
  QCoreApplication::processEvents();
  QCOMPARE(shown.count(), 0);
  // This user is still heard.
  QVERIFY(desktop::SendShowMaximized(path));
  QTRY_COMPARE(shown.count(), 1);
}

// The editor talks only to a socket file of this user whose listener is this user: not
// to another user's browser, nor through a link, nor to a file given away.
void TandrelClassServerTest::clientTrustsOnlyThisUsersSocket_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("another user's socket") << "foreign";
  QTest::newRow("another user's listener behind a file of ours") << "foreign listener";
  QTest::newRow("our listener behind another user's file") << "foreign file";
  QTest::newRow("a link to our listener") << "link";
}

void TandrelClassServerTest::clientTrustsOnlyThisUsersSocket() {
  QFETCH(QString, kind);
  if (::geteuid() != 0 && kind != QLatin1String("link")) QSKIP("acting as another user needs root");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray elsewhere = QFile::encodeName(OpenFolder(dir) + QStringLiteral("/listener"));
  // The expected name: the display's browser in the private socket folder.
  const QByteArray expected = QFile::encodeName(desktop::SocketPath(desktop::TandrelClassName()));
  QVERIFY(!expected.isEmpty());
  QFile::remove(QFile::decodeName(expected));

  std::unique_ptr<ForeignListener> foreign;
  desktop::CTandrelClassServer ours;
  QSignalSpy shown(&ours, &desktop::CTandrelClassServer::showMaximizedRequested);
  if (kind.startsWith(QLatin1String("foreign")) && kind != QLatin1String("foreign file")) {
    foreign = std::make_unique<ForeignListener>(elsewhere);
    QVERIFY(foreign->Ready());
    QCOMPARE(::rename(elsewhere.constData(), expected.constData()), 0);
    if (kind == QLatin1String("foreign listener")) QCOMPARE(::lchown(expected.constData(), ::getuid(), ::getgid()), 0);
  } else if (kind == QLatin1String("foreign file")) {
    QVERIFY(ours.Listen(QFile::decodeName(expected)));
    QCOMPARE(::lchown(expected.constData(), kNobody, kNobody), 0);
  } else {
    QVERIFY(ours.Listen(QFile::decodeName(elsewhere)));
    QCOMPARE(::symlink(elsewhere.constData(), expected.constData()), 0);
  }
  QVERIFY(!desktop::SendShowMaximized(desktop::TandrelClassName(), 1000));
  QVERIFY(!desktop::SendShowMaximized(QFile::decodeName(expected), 1000));
  QCoreApplication::processEvents();
  QCOMPARE(shown.count(), 0);
  // A browser starting now is not fooled into thinking the display's name is taken.
  if (kind != QLatin1String("foreign file")) {
    desktop::CTandrelClassServer next;
    QVERIFY(next.Listen(desktop::TandrelClassName()));
    QSignalSpy nextShown(&next, &desktop::CTandrelClassServer::showMaximizedRequested);
    QVERIFY(desktop::SendShowMaximized());
    QTRY_COMPARE(nextShown.count(), 1);
  }
  QFile::remove(QFile::decodeName(expected));
}

// What a browser starting finds at its name: the socket of a browser that died, or a
// link, is replaced (the link's target untouched); a file or folder is left alone. Its
// socket goes with it, but not one that has replaced it.
void TandrelClassServerTest::whatIsLeftAtTheName_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("listens");
  QTest::newRow("nothing") << "" << true;
  QTest::newRow("socket of a dead browser") << "dead socket" << true;
  QTest::newRow("link to a file") << "link" << true;
  QTest::newRow("dangling link") << "dangling link" << true;
  QTest::newRow("file") << "file" << false;
  QTest::newRow("folder") << "folder" << false;
}

void TandrelClassServerTest::whatIsLeftAtTheName() {
  QFETCH(QString, kind);
  QFETCH(bool, listens);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("TandrelClass-left"));
  const QByteArray p = QFile::encodeName(path);
  const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("target")));
  if (kind == QLatin1String("dead socket")) {
    sockaddr_un address{};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0 && FillAddress(p, address));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);  // the file stays, nobody listens
  } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling link")) {
    if (kind == QLatin1String("link")) {
      QFile file(QFile::decodeName(target));
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write("kept"), qint64{4});
    }
    QCOMPARE(::symlink(target.constData(), p.constData()), 0);
  } else if (kind == QLatin1String("file")) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("kept"), qint64{4});
  } else if (kind == QLatin1String("folder")) {
    QCOMPARE(::mkdir(p.constData(), 0700), 0);
  }

  {
    desktop::CTandrelClassServer server;
    QCOMPARE(server.Listen(path), listens);
    struct stat st {};
    QCOMPARE(::lstat(p.constData(), &st), 0);
    if (listens) {
      QVERIFY(S_ISSOCK(st.st_mode));
      QSignalSpy shown(&server, &desktop::CTandrelClassServer::showMaximizedRequested);
      QVERIFY(desktop::SendShowMaximized(path));
      QTRY_COMPARE(shown.count(), 1);
    } else {
      QVERIFY(kind == QLatin1String("file") ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
    }
    // No staging folder is left beside the name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             qsizetype{kind == QLatin1String("link") ? 2 : 1});
  }
  if (kind == QLatin1String("link")) {
    QFile file(QFile::decodeName(target));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
  }
  // The server's socket went with it; what was not its own stays.
  QCOMPARE(QFileInfo::exists(path), !listens);

  // A socket that replaced the server's (a newer browser) stays when the server ends.
  if (listens) {
    auto first = std::make_unique<desktop::CTandrelClassServer>();
    QVERIFY(first->Listen(path));
    const QByteArray aside = QFile::encodeName(dir.filePath(QStringLiteral("aside")));
    QCOMPARE(::rename(p.constData(), aside.constData()), 0);
    desktop::CTandrelClassServer second;
    QVERIFY(second.Listen(path));
    first.reset();
    QVERIFY(QFileInfo::exists(path));
    QSignalSpy shown(&second, &desktop::CTandrelClassServer::showMaximizedRequested);
    QVERIFY(desktop::SendShowMaximized(path));
    QTRY_COMPARE(shown.count(), 1);
  }
}

TANDREL_QTEST_MAIN(TandrelClassServerTest)
#include "tandrel_class_server_test.moc"
