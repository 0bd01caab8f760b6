#include "platform/desktop/ui/tandrel_class_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace desktop {

namespace {

// A request is one short line; anything longer is not ours.
constexpr qsizetype kMaxRequestBytes = 64;
// Display names longer than this are shortened, so that the socket path stays within
// the 107 bytes a local socket address may have.
constexpr qsizetype kMaxDisplayTag = 40;
// Connections the kernel holds until the browser's event loop accepts them.
constexpr int kListenBacklog = 50;

// A descriptor of ours, closed with its owner.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  void Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

// A folder of this user that nobody else may enter, and no link to one.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat st {};
  return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 07777) == 0700;
}

// The other end of a connected local socket runs as this user.
bool PeerIsThisUser(int descriptor) {
  if (descriptor < 0) return false;
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
         peer.uid == ::getuid();
}

// A socket file of this user: anything else at the name was put there by someone else.
bool IsOwnSocketFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

// The address of a socket file; false when the path does not fit in one.
bool FillAddress(const QByteArray& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || path.contains('\0') || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
    return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// What is left of the deadline in poll's terms (-1: no limit).
int RemainingMs(const QDeadlineTimer& deadline) {
  const qint64 left = deadline.remainingTime();
  return left < 0 ? -1 : static_cast<int>(std::min<qint64>(left, INT_MAX));
}

// Waits until the descriptor is ready for `events`, at most until the deadline.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  pollfd ready{fd, events, 0};
  int n = 0;
  do {
    n = ::poll(&ready, 1, RemainingMs(deadline));
  } while (n < 0 && errno == EINTR);
  return n == 1 && (ready.revents & events) != 0;
}

// Connects a non-blocking socket, asking again while the listener's queue is full, as long
// as the deadline allows.
bool ConnectWithin(int fd, const sockaddr_un& address, const QDeadlineTimer& deadline) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EINPROGRESS) {
      int error = 0;
      socklen_t size = sizeof(error);
      return WaitFor(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
             error == 0;
    }
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || deadline.hasExpired()) return false;
    const int left = RemainingMs(deadline);
    ::poll(nullptr, 0, left < 0 ? 10 : std::min(left, 10));
  }
}

// A connection to the browser of this user listening at `path`, or none.
UniqueFd ConnectToBrowser(const QString& path, int timeoutMs) {
  sockaddr_un address{};
  if (path.isEmpty() || !IsOwnSocketFile(path) || !FillAddress(QFile::encodeName(path), address)) return {};
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket || !ConnectWithin(socket.Get(), address, QDeadlineTimer(timeoutMs))) return {};
  // The file may have been swapped since it was looked at; the peer cannot lie.
  if (!PeerIsThisUser(socket.Get())) return {};
  return socket;
}

// Writes all of `data` before the deadline. A browser gone meanwhile is a failure, never
// a SIGPIPE.
bool SendAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n =
        ::send(fd, data.constData() + sent, static_cast<std::size_t>(data.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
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

struct CTandrelClassServer::Listener {
  UniqueFd socket;
  QString path;
  // The socket file made, so that only it is removed at the end (not one that replaced it).
  dev_t device = 0;
  ino_t inode = 0;
  QSocketNotifier* notifier = nullptr;  // a child of the server
};

struct CTandrelClassServer::Connection {
  UniqueFd socket;
  QByteArray received;
  QSocketNotifier* notifier = nullptr;  // a child of the server
};

CTandrelClassServer::CTandrelClassServer(QObject* parent) : QObject(parent) {}

CTandrelClassServer::~CTandrelClassServer() {
  for (const auto& connection : m_connections) delete connection->notifier;
  for (const auto& listener : m_listeners) {
    delete listener->notifier;
    const QByteArray path = QFile::encodeName(listener->path);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == listener->device &&
        st.st_ino == listener->inode)
      ::unlink(path.constData());
  }
}

bool CTandrelClassServer::Listen(const QString& name) {
  const QString path = SocketPath(name);
  if (path.isEmpty()) return false;
  // Asked first, because the new socket replaces an existing socket file and would cut a
  // running browser off.
  if (ConnectToBrowser(path, 200)) return false;
  const QByteArray target = QFile::encodeName(path);
  sockaddr_un address{};
  if (!FillAddress(target, address)) return false;
  // A socket left by a browser that died, or a link (never followed), is replaced; a file
  // or folder is not ours to replace.
  struct stat existing {};
  if (::lstat(target.constData(), &existing) == 0 && !S_ISSOCK(existing.st_mode) && !S_ISLNK(existing.st_mode))
    return false;

  // Bound in a fresh private folder beside the name, given this user's mode there and
  // renamed into place: nobody reaches it before its mode is set, and the name is never
  // missing while a socket is swapped in. The short folder name keeps the staging path
  // within an address whenever the final one fits.
  const qsizetype slash = target.lastIndexOf('/');
  if (slash < 0) return false;
  QByteArray staging = target.left(slash) + "/.tcXXXXXX";
  if (::mkdtemp(staging.data()) == nullptr) return false;
  const QByteArray staged = staging + "/s";
  sockaddr_un stagedAddress{};
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const bool listening =
      socket && FillAddress(staged, stagedAddress) &&
      ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&stagedAddress), sizeof(stagedAddress)) == 0 &&
      ::chmod(staged.constData(), S_IRWXU) == 0 && ::listen(socket.Get(), kListenBacklog) == 0 &&
      ::rename(staged.constData(), target.constData()) == 0;
  if (!listening) ::unlink(staged.constData());
  ::rmdir(staging.constData());
  struct stat made {};
  if (!listening || ::lstat(target.constData(), &made) != 0) return false;

  auto listener = std::make_unique<Listener>();
  listener->path = path;
  listener->device = made.st_dev;
  listener->inode = made.st_ino;
  listener->notifier = new QSocketNotifier(socket.Get(), QSocketNotifier::Read, this);
  listener->socket = std::move(socket);
  Listener* raw = listener.get();
  connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { OnNewConnection(*raw); });
  m_listeners.push_back(std::move(listener));
  return true;
}

bool CTandrelClassServer::ListenAsBrowser() {
  if (!Listen(BrowserSocketName())) return false;
  Listen(TandrelClassName());  // held by the first browser of the display
  return true;
}

QString CTandrelClassServer::ServerName() const { return m_listeners.empty() ? QString() : m_listeners.front()->path; }

void CTandrelClassServer::OnNewConnection(Listener& listener) {
  for (;;) {
    UniqueFd socket(::accept4(listener.socket.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!socket) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left (or none to be had now; the notifier tells again)
    }
    if (!PeerIsThisUser(socket.Get())) continue;  // closed unread
    auto connection = std::make_unique<Connection>();
    connection->notifier = new QSocketNotifier(socket.Get(), QSocketNotifier::Read, this);
    connection->socket = std::move(socket);
    Connection* raw = connection.get();
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { OnReadable(raw); });
    m_connections.push_back(std::move(connection));
  }
}

void CTandrelClassServer::OnReadable(Connection* connection) {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(connection->socket.Get(), buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest of the line comes later
    if (n <= 0) {
      Drop(connection);  // ended (or failed) before a whole line
      return;
    }
    connection->received.append(buffer, n);
    const qsizetype end = connection->received.indexOf('\n');
    if (end >= 0) {
      const bool show = connection->received.left(end).trimmed() == kShowMaximizedRequest;
      Drop(connection);  // one request per connection
      if (show) emit showMaximizedRequested();
      return;
    }
    if (connection->received.size() > kMaxRequestBytes) {
      Drop(connection);
      return;
    }
  }
}

void CTandrelClassServer::Drop(Connection* connection) {
  const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                               [connection](const auto& held) { return held.get() == connection; });
  if (it == m_connections.end()) return;
  // The notifier may be the one whose signal runs now.
  connection->notifier->setEnabled(false);
  connection->notifier->deleteLater();
  m_connections.erase(it);  // closes the socket
}

bool SendShowMaximized(const QString& name, int timeoutMs) {
  const UniqueFd socket = ConnectToBrowser(SocketPath(name), timeoutMs);
  if (!socket) return false;
  return SendAll(socket.Get(), QByteArray(kShowMaximizedRequest) + '\n', QDeadlineTimer(timeoutMs));
}

}  // namespace desktop
