// A main window's placement kept in its program's profile: the geometry and the dock and
// tool bar state as REG_BINARY values "Geometry" and "BarState" of section "Frame", and
// a first-run marker in section "Quenlow". The first run (or a geometry that cannot be
// restored, or leaves the window too small or off every screen) shows the window maximized
// over a normal rectangle of 768 x 527 at (66, 87).
#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>
#include <string>

#include "settings/user_profile.h"

class QMainWindow;

namespace framekit {

// The smallest normal rectangle a stored placement may give the window: room for the
// menus, the tool bar, a photo and the status bar.
inline constexpr int kUsableWidth = 480;
inline constexpr int kUsableHeight = 320;

// The normal rectangle recorded in a geometry saved by QWidget::saveGeometry; nullopt
// when the bytes are not one.
std::optional<QRect> StoredNormalRect(const QByteArray& geometry);
// At least kUsableWidth x kUsableHeight, with a grip's worth of it on one of the screens.
bool IsUsablePlacement(const QRect& normal);

class CWindowPlacement {
 public:
  // `firstRunEntry` = `firstRunValue` in section "Quenlow" marks that the program ran before.
  CWindowPlacement(QMainWindow& window, settings::CUserProfile profile, std::string firstRunEntry, std::string firstRunValue);

  // Once the bars exist: reads the marker (writing it on the first run), restores the
  // stored bar state, keeps the stored geometry for Activate, and stores the bar state
  // as it now is.
  void Restore();
  // Shows and activates the window; the first call after Restore applies the placement.
  void Activate();
  void SaveBarState() const;
  // The bar state, then the geometry.
  void Save() const;

 private:
  // The stored geometry applied, when it is sound.
  bool RestoreStoredGeometry();

  QMainWindow& m_window;
  settings::CUserProfile m_profile;
  std::string m_firstRunEntry;
  std::string m_firstRunValue;
  // Restore's result, taken once by the first Activate.
  bool m_pending = false;
  bool m_firstRun = false;
  QByteArray m_storedGeometry;
};

}  // namespace framekit
