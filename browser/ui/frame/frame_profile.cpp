/*
 * Loads and stores the five-entry recent-file list in the profile's recent-file section.
 */
#include "browser/ui/frame/frame_profile.h"

#include <algorithm>

namespace browser {

namespace {

constexpr const char* kRecentSection = "Recent File List";

}  // namespace

void CRecentFileList::Load() {
  m_entries.clear();
  for (int i = 1; i <= kSize; ++i) {
    const auto text = CFrameProfile::GetString(kRecentSection, "File" + std::to_string(i));
    // Missing or empty entries are skipped, so File1="a", File2="", File3="b" loads as {a, b}.
    if (text && !text->empty()) m_entries.push_back(*text);
  }
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // Removing the old copy first keeps each path only once: from {a,b,c,d,e}, Add("c") gives
  // {c,a,b,d,e} and Add("f") gives {f,a,b,c,d}.
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > static_cast<std::size_t>(kSize)) m_entries.resize(kSize);
  Store();
}

void CRecentFileList::Store() const {
  for (int i = 1; i <= kSize; ++i) {
    const std::size_t n = static_cast<std::size_t>(i - 1);
    // All five entries are written, the unused ones as empty strings, so a shorter list clears
    // stale entries.
    CFrameProfile::WriteString(kRecentSection, "File" + std::to_string(i),
                               n < m_entries.size() ? m_entries[n] : std::string());
  }
}

}  // namespace browser
