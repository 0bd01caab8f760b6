/*
 * Implements CUserProfile's registry reads and writes under the current user. Each call builds its
 * own CRegistry, opens or creates the subkey m_key\section through OpenSection, then reads or sets
 * one value, so no connection outlives a call. Reads fold a missing key and a missing value alike
 * into nullopt.
 */
#include "settings/user_profile.h"

#include "settings/registry.h"

namespace settings {

namespace {

// Opens (reading) or creates (writing) the section's key below `profileKey`.
bool OpenSection(settings::CRegistry& reg, const std::string& profileKey, const std::string& section, bool write) {
  // A failed connection ends the call before any key path is built; callers see nullopt or false.
  if (!reg.Connect(settings::HKEY_CURRENT_USER)) return false;
  const std::string key = profileKey + "\\" + section;
  // Reads open with KEY_READ only, so a lookup never creates a missing section; writes create it
  // with full access.
  return write ? reg.Create(key.c_str(), "", 0, settings::KEY_ALL_ACCESS) : reg.Open(key.c_str(), settings::KEY_READ);
}

}  // namespace

std::optional<std::string> CUserProfile::GetString(const std::string& section, const std::string& entry) const {
  settings::CRegistry reg;
  std::string text;
  if (!OpenSection(reg, m_key, section, false) || !reg.GetStringValue(entry.c_str(), text)) return std::nullopt;
  return text;
}

std::optional<std::vector<uint8_t>> CUserProfile::GetBinary(const std::string& section,
                                                            const std::string& entry) const {
  settings::CRegistry reg;
  std::vector<uint8_t> data;
  if (!OpenSection(reg, m_key, section, false) || !reg.GetBinaryValue(entry.c_str(), data)) return std::nullopt;
  return data;
}

bool CUserProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) const {
  settings::CRegistry reg;
  return OpenSection(reg, m_key, section, true) && reg.SetStringValue(entry.c_str(), value);
}

bool CUserProfile::WriteBinary(const std::string& section, const std::string& entry,
                               const std::vector<uint8_t>& value) const {
  settings::CRegistry reg;
  return OpenSection(reg, m_key, section, true) && reg.SetBinaryValue(entry.c_str(), value);
}

}  // namespace settings
