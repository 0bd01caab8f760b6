// A per-user profile in the registry: HKEY_CURRENT_USER `key`, one subkey per section,
// texts stored as REG_SZ and binary values as REG_BINARY. Both programs keep their
// first-run markers and window placements in one. Qt-free; GUI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace settings {

class CUserProfile {
 public:
  explicit CUserProfile(std::string key) : m_key(std::move(key)) {}

  // The text or bytes of `section`/`entry`; nullopt when missing or unreadable.
  std::optional<std::string> GetString(const std::string& section, const std::string& entry) const;
  std::optional<std::vector<uint8_t>> GetBinary(const std::string& section, const std::string& entry) const;
  // Creates the section when needed; false when the registry refused.
  bool WriteString(const std::string& section, const std::string& entry, const std::string& value) const;
  bool WriteBinary(const std::string& section, const std::string& entry, const std::vector<uint8_t>& value) const;

  const std::string& Key() const { return m_key; }

 private:
  std::string m_key;
};

// The profile at one fixed key as static functions, for a program's own profile class:
//   inline constexpr char kKey[] = "Software\\...";
//   class CMyProfile : public settings::CProfileAt<kKey> {};
template <const char* Key>
class CProfileAt {
 public:
  static std::optional<std::string> GetString(const std::string& section, const std::string& entry) {
    return CUserProfile(Key).GetString(section, entry);
  }
  static bool WriteString(const std::string& section, const std::string& entry, const std::string& value) {
    return CUserProfile(Key).WriteString(section, entry, value);
  }
  static std::optional<std::vector<uint8_t>> GetBinary(const std::string& section, const std::string& entry) {
    return CUserProfile(Key).GetBinary(section, entry);
  }
  static bool WriteBinary(const std::string& section, const std::string& entry, const std::vector<uint8_t>& value) {
    return CUserProfile(Key).WriteBinary(section, entry, value);
  }
};

}  // namespace settings
