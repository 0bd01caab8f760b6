/*
 * Reads and writes string and binary entries under the editor's per-user key, one subkey per
 * section; each call opens its own registry handle and keeps nothing between calls.
 */
#include "editor/ui/editor_profile.h"

#include "settings/registry.h"

namespace editor {

namespace {

// Reading opens the section read-only and fails when it is absent; writing creates it when needed,
// with full access.
bool OpenSection(settings::CRegistry& reg, const std::string& section, bool write) {
  if (!reg.Connect(settings::HKEY_CURRENT_USER)) return false;
  const std::string key = std::string(kEditorProfileKey) + "\\" + section;
  return write ? reg.Create(key.c_str(), "", 0, settings::KEY_ALL_ACCESS) : reg.Open(key.c_str(), settings::KEY_READ);
}

}  // namespace

std::optional<std::string> CEditorProfile::GetString(const std::string& section, const std::string& entry) {
  settings::CRegistry reg;
  std::string text;
  // A missing section or entry gives nullopt, so an empty stored string stays distinct from no
  // entry.
  if (!OpenSection(reg, section, false) || !reg.GetStringValue(entry.c_str(), text)) return std::nullopt;
  return text;
}

bool CEditorProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  settings::CRegistry reg;
  // False when the section cannot be opened or created, or when the value cannot be set.
  return OpenSection(reg, section, true) && reg.SetStringValue(entry.c_str(), value);
}

std::optional<std::vector<uint8_t>> CEditorProfile::GetBinary(const std::string& section, const std::string& entry) {
  settings::CRegistry reg;
  std::vector<uint8_t> data;
  if (!OpenSection(reg, section, false) || !reg.GetBinaryValue(entry.c_str(), data)) return std::nullopt;
  return data;
}

bool CEditorProfile::WriteBinary(const std::string& section, const std::string& entry,
                                 const std::vector<uint8_t>& value) {
  settings::CRegistry reg;
  return OpenSection(reg, section, true) && reg.SetBinaryValue(entry.c_str(), value);
}

}  // namespace editor
