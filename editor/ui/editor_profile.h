// The editor's per-user framework profile: HKEY_CURRENT_USER "Software\Prof-UIS Application
// Wizard Generated Applications\Morvik", one key per section. It holds the first-run
// marker and the frame's saved placement and bar state. Qt-free; GUI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

inline constexpr const char* kEditorProfileKey = "Software\\Prof-UIS Application Wizard Generated Applications\\Morvik";

class CEditorProfile {
 public:
  static std::optional<std::string> GetString(const std::string& section, const std::string& entry);
  static bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
  static std::optional<std::vector<uint8_t>> GetBinary(const std::string& section, const std::string& entry);
  static bool WriteBinary(const std::string& section, const std::string& entry, const std::vector<uint8_t>& value);
};

}  // namespace editor
