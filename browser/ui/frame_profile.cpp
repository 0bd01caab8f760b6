/*
 * Keeps frame settings as string and binary values, each section a key below kProfileKey in the
 * current user's hive, plus a recent-file list in the "Recent File List" section. Each accessor
 * makes its own CRegistry, opens or creates the section and reads or writes one value; a read
 * gives nullopt when either step fails. CRecentFileList holds its entries newest first: Add puts a
 * path at the front and Store rewrites every slot.
 */
#include "browser/ui/frame_profile.h"

#include <algorithm>

#include "settings/registry.h"

namespace browser {

namespace {

std::string SectionKey(const std::string& section) { return std::string(kProfileKey) + "\\" + section; }

// Writing creates the key so a first save succeeds; reading only opens it, so a missing section
// fails.
bool OpenSection(settings::CRegistry& reg, const std::string& section, bool write) {
  if (!reg.Connect(settings::HKEY_CURRENT_USER)) return false;
  const std::string key = SectionKey(section);
  return write ? reg.Create(key.c_str(), "", 0, settings::KEY_ALL_ACCESS)
               : reg.Open(key.c_str(), settings::KEY_READ);
}

constexpr const char* kRecentSection = "Recent File List";

}  // namespace

std::optional<std::string> CFrameProfile::GetString(const std::string& section, const std::string& entry) {
  settings::CRegistry reg;
  std::string text;
  if (!OpenSection(reg, section, false) || !reg.GetStringValue(entry.c_str(), text)) return std::nullopt;
  return text;
}

bool CFrameProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  settings::CRegistry reg;
  return OpenSection(reg, section, true) && reg.SetStringValue(entry.c_str(), value);
}

std::optional<std::vector<uint8_t>> CFrameProfile::GetBinary(const std::string& section, const std::string& entry) {
  settings::CRegistry reg;
  std::vector<uint8_t> data;
  if (!OpenSection(reg, section, false) || !reg.GetBinaryValue(entry.c_str(), data)) return std::nullopt;
  return data;
}

bool CFrameProfile::WriteBinary(const std::string& section, const std::string& entry,
                                const std::vector<uint8_t>& value) {
  settings::CRegistry reg;
  return OpenSection(reg, section, true) && reg.SetBinaryValue(entry.c_str(), value);
}

void CRecentFileList::Load() {
  m_entries.clear();
  // Slots File1 to FilekSize; missing or empty slots are skipped, so later entries move up.
  for (int i = 1; i <= kSize; ++i) {
    const auto text = CFrameProfile::GetString(kRecentSection, "File" + std::to_string(i));
    if (text && !text->empty()) m_entries.push_back(*text);
  }
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // Dropping an existing copy keeps each path once: [a, b, c] plus b gives [b, a, c].
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > static_cast<std::size_t>(kSize)) m_entries.resize(kSize);
  Store();
}

void CRecentFileList::Store() const {
  // Slots past the list's end are written empty, so entries trimmed by Add do not come back on
  // Load.
  for (int i = 1; i <= kSize; ++i) {
    const std::size_t n = static_cast<std::size_t>(i - 1);
    CFrameProfile::WriteString(kRecentSection, "File" + std::to_string(i),
                               n < m_entries.size() ? m_entries[n] : std::string());
  }
}

}  // namespace browser
