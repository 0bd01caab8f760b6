#include "framekit/ui/window_placement.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <utility>

namespace framekit {

namespace {

constexpr const char* kFirstRunSection = "Quenlow";
constexpr const char* kFrameSection = "Frame";
constexpr const char* kGeometryEntry = "Geometry";
constexpr const char* kBarStateEntry = "BarState";

// The first run's normal rectangle: left 66, top 87, right 834, bottom 614.
const QRect kFirstRunRect(QPoint(66, 87), QPoint(834 - 1, 614 - 1));

std::vector<uint8_t> Bytes(const QByteArray& a) { return {a.begin(), a.end()}; }

QByteArray ByteArray(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// How much of a restored window must lie on one screen for its title bar to be grabbed.
constexpr int kOnScreenWidth = 100;
constexpr int kOnScreenHeight = 40;

}  // namespace

std::optional<QRect> StoredNormalRect(const QByteArray& geometry) {
  // QWidget::saveGeometry: magic, major and minor version, frame rectangle, normal rectangle.
  constexpr quint32 kMagic = 0x1D9D0CB;
  QDataStream stream(geometry);
  stream.setVersion(QDataStream::Qt_4_0);
  quint32 magic = 0;
  quint16 major = 0, minor = 0;
  QRect frame, normal;
  stream >> magic >> major >> minor >> frame >> normal;
  if (stream.status() != QDataStream::Ok || magic != kMagic || major < 1) return std::nullopt;
  return normal;
}

bool IsUsablePlacement(const QRect& normal) {
  if (normal.width() < kUsableWidth || normal.height() < kUsableHeight) return false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shown = screen->availableGeometry().intersected(normal);
    if (shown.width() >= kOnScreenWidth && shown.height() >= kOnScreenHeight) return true;
  }
  return false;
}

namespace {

}  // namespace

CWindowPlacement::CWindowPlacement(QMainWindow& window, settings::CUserProfile profile, std::string firstRunEntry,
                                   std::string firstRunValue)
    : m_window(window),
      m_profile(std::move(profile)),
      m_firstRunEntry(std::move(firstRunEntry)),
      m_firstRunValue(std::move(firstRunValue)) {}

void CWindowPlacement::Restore() {
  const auto marker = m_profile.GetString(kFirstRunSection, m_firstRunEntry);
  m_firstRun = !marker || *marker != m_firstRunValue;
  if (m_firstRun) {
    m_profile.WriteString(kFirstRunSection, m_firstRunEntry, m_firstRunValue);
    m_storedGeometry.clear();
  } else {
    if (const auto geometry = m_profile.GetBinary(kFrameSection, kGeometryEntry)) {
      m_storedGeometry = ByteArray(*geometry);
    }
    if (const auto state = m_profile.GetBinary(kFrameSection, kBarStateEntry)) {
      m_window.restoreState(ByteArray(*state));
    }
  }
  m_pending = true;
  SaveBarState();
}

void CWindowPlacement::Activate() {
  if (m_pending) {
    m_pending = false;
    if (m_firstRun || !RestoreStoredGeometry()) {
      m_window.setGeometry(kFirstRunRect);
      m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }
  }
  m_window.show();
  m_window.activateWindow();
}

bool CWindowPlacement::RestoreStoredGeometry() {
  // Qt takes a value cut short after its header as good and shows a window of no size:
  // a stored value shorter than the window's own is damaged. A window too small to work
  // in, or left on a screen that is gone, opens where a first run opens it (Qt would
  // only pull it back to a screen's edge).
  if (m_storedGeometry.size() < m_window.saveGeometry().size()) return false;
  const std::optional<QRect> stored = StoredNormalRect(m_storedGeometry);
  if (!stored || !IsUsablePlacement(*stored)) return false;
  if (!m_window.restoreGeometry(m_storedGeometry)) return false;
  return IsUsablePlacement(m_window.normalGeometry());
}

void CWindowPlacement::SaveBarState() const {
  m_profile.WriteBinary(kFrameSection, kBarStateEntry, Bytes(m_window.saveState()));
}

void CWindowPlacement::Save() const {
  SaveBarState();
  m_profile.WriteBinary(kFrameSection, kGeometryEntry, Bytes(m_window.saveGeometry()));
}

}  // namespace framekit
