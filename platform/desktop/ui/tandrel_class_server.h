// The browser's "TandrelClass" window, found by the editor when it ends: local (AF_UNIX)
// socket servers that ask for the browser's window to be shown maximized when a client sends
// "show maximized". The client side is one function the editor calls; without a
// running browser it simply reports false.
//
// The sockets live in a folder only this user can enter (SocketFolder). Each browser
// listens on an address of its own (BrowserSocketName) that it hands to the editor it
// starts, and the first browser of a display also on the display's name
// (TandrelClassName), which an editor started otherwise falls back to. Both ends check
// that the other is this same user: the server the peer of every connection, the client
// the owner of the socket file and its peer.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace desktop {

// The folder of the sockets: $XDG_RUNTIME_DIR when it is a folder of this user with mode
// 0700, else <temp>/tandrel-<uid> when it is (or can be made) such a folder and is no
// link, else a fresh private folder made once for this process. "" when none can be had.
QString SocketFolder();
// The display this process shows on ($WAYLAND_DISPLAY, else $DISPLAY) in file-name
// characters: letters, digits, '.', ':' and '-' as they are, every other byte "_XX";
// long ones shortened to a digest; "_" without a display.
QString DisplayTag();
// "TandrelClass-<display>": the display's name, held by the first browser on it.
QString TandrelClassName();
// "TandrelClass-<display>+<pid>": this browser's own address.
QString BrowserSocketName();
// Where the socket of `name` lives: a bare name in SocketFolder(), an absolute path as it
// is; "" for anything else or when there is no folder.
QString SocketPath(const QString& name);

// What the editor sends, one line.
inline constexpr const char* kShowMaximizedRequest = "show maximized";

class CTandrelClassServer : public QObject {
  Q_OBJECT
 public:
  explicit CTandrelClassServer(QObject* parent = nullptr);
  ~CTandrelClassServer() override;

  // Starts listening on `name` too (see SocketPath). A socket left by a browser that
  // died is replaced; one where a browser of this user answers is left alone (false).
  bool Listen(const QString& name = TandrelClassName());
  // The browser's listening: its own address, then the display's name when no other
  // browser holds it. False when the own address cannot be had.
  bool ListenAsBrowser();
  // The full path of the first name listened on (the address the editor is given).
  QString ServerName() const;

 signals:
  void showMaximizedRequested();

 private:
  struct Listener;
  struct Connection;
  void OnNewConnection(Listener& listener);
  void OnReadable(Connection* connection);
  void Drop(Connection* connection);
  std::vector<std::unique_ptr<Listener>> m_listeners;
  std::vector<std::unique_ptr<Connection>> m_connections;
};

// The editor's side: asks the browser listening on `name` (see SocketPath) to show itself
// maximized. False (and nothing is sent) when no browser of this user listens there.
bool SendShowMaximized(const QString& name = TandrelClassName(), int timeoutMs = 1000);

}  // namespace desktop
