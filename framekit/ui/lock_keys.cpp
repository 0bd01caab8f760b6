// ReadLockKeys: the named indicators of XKB through Qt's X11 native interface; the panes
// updated from an application-wide event filter.
#include "framekit/ui/lock_keys.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "framekit/ui/lock_keys_xkb.h"

namespace framekit {
namespace {

// The pane's text while its key is on: what the command table gave it at creation.
constexpr const char* kOnText = "lockKeyText";

bool* KeyOf(LockKeyState& state, const QLabel& pane) {
  const QString id = pane.objectName();
  if (id == QLatin1String(kCapsLockPane)) return &state.caps;
  if (id == QLatin1String(kNumLockPane)) return &state.num;
  if (id == QLatin1String(kScrollLockPane)) return &state.scroll;
  return nullptr;
}

// Reads the keys again on the events that can change them.
class LockKeyFollower final : public QObject {
 public:
  explicit LockKeyFollower(const QList<QLabel*>& panes) : QObject(panes.front()) {
    for (QLabel* pane : panes) m_panes.append(pane);
    qApp->installEventFilter(this);
    Refresh();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationActivate) {
      Refresh();  // changed while another program had the keyboard
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      // Only the lock keys themselves change a lock (a key passes here once for each
      // widget it propagates through: a few reads, on a rare key).
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) Refresh();
    }
    return false;
  }

 private:
  void Refresh() {
    QList<QLabel*> panes;
    for (const QPointer<QLabel>& pane : m_panes)
      if (pane) panes.append(pane);
    ShowLockKeys(panes, ReadLockKeys());
  }

  QList<QPointer<QLabel>> m_panes;
};

}  // namespace

std::optional<LockKeyState> ReadLockKeys() {
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  _XDisplay* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;  // not on X (Wayland, offscreen)
  return ReadXkbLockKeys(display);
}

void ShowLockKeys(const QList<QLabel*>& panes, const std::optional<LockKeyState>& state) {
  for (QLabel* pane : panes) {
    LockKeyState shown = state.value_or(LockKeyState{});
    const bool* on = KeyOf(shown, *pane);
    if (on == nullptr) continue;
    if (!pane->property(kOnText).isValid()) {
      pane->setProperty(kOnText, pane->text());
      pane->setMinimumWidth(pane->sizeHint().width());
    }
    pane->setText(*on ? pane->property(kOnText).toString() : QString());
  }
}

void FollowLockKeys(const QList<QLabel*>& panes) {
  QList<QLabel*> lockPanes;
  LockKeyState probe;
  for (QLabel* pane : panes)
    if (KeyOf(probe, *pane) != nullptr) lockPanes.append(pane);
  if (!lockPanes.isEmpty()) new LockKeyFollower(lockPanes);
}

}  // namespace framekit
