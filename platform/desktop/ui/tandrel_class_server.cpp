#include "platform/desktop/ui/tandrel_class_server.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace desktop {

namespace {
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 64;
}  // namespace

QString TandrelClassName() {
  return QStringLiteral("TandrelClass-%1").arg(static_cast<qulonglong>(::getuid()));
}

CTandrelClassServer::CTandrelClassServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &CTandrelClassServer::OnNewConnection);
}

CTandrelClassServer::~CTandrelClassServer() = default;

bool CTandrelClassServer::Listen(const QString& name) {
  // Asked first, because binding with access options replaces an existing socket file
  // and would cut a running browser off.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(200)) return false;  // another browser is running
  if (m_server->listen(name)) return true;
  if (m_server->serverError() != QAbstractSocket::AddressInUseError) return false;
  QLocalServer::removeServer(name);  // left by a browser that died
  return m_server->listen(name);
}

QString CTandrelClassServer::ServerName() const { return m_server->fullServerName(); }

void CTandrelClassServer::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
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
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(QByteArray(kShowMaximizedRequest) + '\n');
  const bool written = socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return written;
}

}  // namespace desktop
