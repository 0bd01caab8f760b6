// The browser's per-user profile: HKEY_CURRENT_USER "Software\Tandrl\Tandrel", one key
// per section. It holds the first-run marker, the recent-file list and the frame's
// saved geometry and bar state. Qt-free; GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "settings/user_profile.h"

namespace browser {

inline constexpr char kProfileKey[] = "Software\\Tandrl\\Tandrel";

class CFrameProfile : public settings::CProfileAt<kProfileKey> {};

// The recent-file list of section "Recent File List", entries "File1".. "File5", most
// recent first.
class CRecentFileList {
 public:
  static constexpr int kSize = 5;
  // Reads the stored list.
  void Load();
  // Puts `path` first (removing an older copy), drops the oldest beyond kSize, stores the list.
  void Add(const std::string& path);
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  void Store() const;
  std::vector<std::string> m_entries;
};

}  // namespace browser
