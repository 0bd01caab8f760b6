// The browser's "TandrelClass" window, found by the editor when it ends: a local socket
// server named "TandrelClass-<user id>" that asks for the browser's window to be shown
// maximized when a client sends "show maximized". The client side is one function the
// editor calls; without a running browser it simply reports false.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace desktop {

// "TandrelClass-<uid>": one name per user, so users never reach each other's browser.
QString TandrelClassName();

// What the editor sends, one line.
inline constexpr const char* kShowMaximizedRequest = "show maximized";

class CTandrelClassServer : public QObject {
  Q_OBJECT
 public:
  explicit CTandrelClassServer(QObject* parent = nullptr);
  ~CTandrelClassServer() override;

  // Starts listening on `name`. A socket left by a browser that died is replaced; one
  // that answers belongs to a running browser and is left alone (false).
  bool Listen(const QString& name = TandrelClassName());
  QString ServerName() const;

 signals:
  void showMaximizedRequested();

 private:
  void OnNewConnection();
  QLocalServer* m_server;
};

// The editor's side: asks the browser listening on `name` to show itself maximized.
// False (and nothing else happens) when no browser listens.
bool SendShowMaximized(const QString& name = TandrelClassName(), int timeoutMs = 1000);

}  // namespace desktop
