#include "framekit/ui/window_placement.h"

#include <QMainWindow>
#include <QRect>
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
  // a stored value shorter than the window's own, or one that leaves the window smaller
  // than any frame can be made, is damaged.
  constexpr int kSmallest = 100;
  if (m_storedGeometry.size() < m_window.saveGeometry().size()) return false;
  if (!m_window.restoreGeometry(m_storedGeometry)) return false;
  const QRect placed = m_window.normalGeometry();
  return placed.width() >= kSmallest && placed.height() >= kSmallest;
}

void CWindowPlacement::SaveBarState() const {
  m_profile.WriteBinary(kFrameSection, kBarStateEntry, Bytes(m_window.saveState()));
}

void CWindowPlacement::Save() const {
  SaveBarState();
  m_profile.WriteBinary(kFrameSection, kGeometryEntry, Bytes(m_window.saveGeometry()));
}

}  // namespace framekit
