#include "platform/desktop/ui/tandrel_class_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

namespace desktop {

namespace {

// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 64;
// Display names longer than this are shortened, so that the socket path stays within
// the 107 bytes a local socket address may have.
constexpr qsizetype kMaxDisplayTag = 40;

// A folder of this user that nobody else may enter, and no link to one.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat st {};
  return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 07777) == 0700;
}

// The other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
  if (descriptor < 0) return false;
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof(peer) && peer.uid == ::getuid();
}

// A socket file of this user: anything else at the name was put there by someone else.
bool IsOwnSocketFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

// A connection to the browser of this user listening at `path`, or null.
std::unique_ptr<QLocalSocket> ConnectToBrowser(const QString& path, int timeoutMs) {
  if (path.isEmpty() || !IsOwnSocketFile(path)) return nullptr;
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(path);
  if (!socket->waitForConnected(timeoutMs)) return nullptr;
  // The file may have been swapped since it was looked at; the peer cannot lie.
  if (!PeerIsThisUser(socket->socketDescriptor())) {
    socket->abort();
    return nullptr;
  }
  return socket;
}

}  // namespace

QString SocketFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);

  const QByteArray temp = QFile::encodeName(QDir::tempPath());
  const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
  const QByteArray shared = temp + "/tandrel-" + uid;
  ::mkdir(shared.constData(), 0700);  // fails harmlessly when it exists; checked below either way
  if (IsPrivateFolder(shared)) return QFile::decodeName(shared);

  // The shared name is taken by someone else (or is not private): a folder of our own.
  static QByteArray own;
  if (!IsPrivateFolder(own)) {
    QByteArray pattern = temp + "/tandrel-" + uid + "-XXXXXX";
    own = ::mkdtemp(pattern.data()) != nullptr ? pattern : QByteArray();
  }
  return IsPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString DisplayTag() {
  QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qgetenv("DISPLAY");
  if (display.isEmpty()) return QStringLiteral("_");
  QString tag;
  for (const char c : display) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == ':' || c == '-';
    if (plain) {
      tag += QLatin1Char(c);
    } else {
      tag += QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
  }
  if (tag.size() > kMaxDisplayTag) {
    const QByteArray digest = QCryptographicHash::hash(display, QCryptographicHash::Sha256).toHex().left(24);
    tag = QStringLiteral("_") + QString::fromLatin1(digest);
  }
  return tag;
}

QString TandrelClassName() { return QStringLiteral("TandrelClass-") + DisplayTag(); }

QString BrowserSocketName() {
  return TandrelClassName() + QStringLiteral("+%1").arg(QCoreApplication::applicationPid());
}

QString SocketPath(const QString& name) {
  if (name.isEmpty()) return {};
  if (name.startsWith(QLatin1Char('/'))) return name;
  if (name.contains(QLatin1Char('/'))) return {};
  const QString folder = SocketFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

CTandrelClassServer::CTandrelClassServer(QObject* parent) : QObject(parent) {}

CTandrelClassServer::~CTandrelClassServer() = default;

bool CTandrelClassServer::Listen(const QString& name) {
  const QString path = SocketPath(name);
  if (path.isEmpty()) return false;
  // Asked first, because binding replaces an existing socket file and would cut a
  // running browser off.
  if (ConnectToBrowser(path, 200)) return false;
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  bool listening = server->listen(path);
  if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
    QLocalServer::removeServer(path);  // left by a browser that died, or not ours
    listening = server->listen(path);
  }
  if (!listening) {
    delete server;
    return false;
  }
  connect(server, &QLocalServer::newConnection, this, [this, server] { OnNewConnection(server); });
  m_servers.push_back(server);
  return true;
}

bool CTandrelClassServer::ListenAsBrowser() {
  if (!Listen(BrowserSocketName())) return false;
  Listen(TandrelClassName());  // held by the first browser of the display
  return true;
}

QString CTandrelClassServer::ServerName() const {
  return m_servers.empty() ? QString() : m_servers.front()->fullServerName();
}

void CTandrelClassServer::OnNewConnection(QLocalServer* server) {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
      if (line == kShowMaximizedRequest) emit showMaximizedRequested();
      socket->disconnectFromServer();
    });
  }
}

bool SendShowMaximized(const QString& name, int timeoutMs) {
  const std::unique_ptr<QLocalSocket> socket = ConnectToBrowser(SocketPath(name), timeoutMs);
  if (!socket) return false;
  socket->write(QByteArray(kShowMaximizedRequest) + '\n');
  const bool written = socket->waitForBytesWritten(timeoutMs);
  socket->disconnectFromServer();
  return written;
}

}  // namespace desktop
