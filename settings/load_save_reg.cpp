#include "settings/load_save_reg.h"

#include <exception>

#include "settings/registry.h"
#include "settings/setting_table.h"

namespace settings {

CLoadSaveReg::CLoadSaveReg(Program program, ProgramSettings& target)
    : m_program(program), m_settings(target) {}

CLoadSaveReg::~CLoadSaveReg() = default;

bool CLoadSaveReg::Load() { return LoadValues(true); }

bool CLoadSaveReg::LoadExisting() { return LoadValues(false); }

bool CLoadSaveReg::LoadValues(bool createKey) {
  try {
    const unsigned self = m_program == Program::Browser ? kBrowser : kEditor;
    CRegistry reg;
    if (!reg.Connect(HKEY_LOCAL_MACHINE)) return false;
    // Created for writing, the fresh key cannot be read: every value takes its default.
    if (!reg.Open(kSettingsKey, KEY_READ) && (!createKey || !reg.Create(kSettingsKey, "", 0, KEY_WRITE))) return false;
    const ProgramSettings defaults = ProgramSettings::Defaults();
    for (const SettingInfo& info : SettingTable()) {
      if (!(info.readBy & self)) continue;
      std::string text;
      if (reg.GetStringValue(info.name, text)) ApplySettingText(info, text, m_settings);
      else CopySetting(info, defaults, m_settings);
    }
    m_settings.sizePercent = 100;  // `Size` is kept but every run starts at full size
    reg.Close();
    return true;
  } catch (...) {
    return false;
  }
}

tandrel::Status CLoadSaveReg::Save() { return SaveValues(kBothPrograms); }

tandrel::Status CLoadSaveReg::SaveReadBy(Program reader) {
  return SaveValues(reader == Program::Browser ? kBrowser : kEditor);
}

tandrel::Status CLoadSaveReg::SaveValues(unsigned readers) {
  const auto unavailable = [] {
    return tandrel::Status(tandrel::StatusCode::Unavailable, kSettingsKey, "the registry cannot be written");
  };
  try {
    const bool editor = m_program == Program::Editor;
    const unsigned self = editor ? kEditor : kBrowser;
    CRegistry reg;
    if (!reg.Connect(HKEY_LOCAL_MACHINE)) return unavailable();
    // Each value is still tried when the key could not be created, so the failure is
    // reported once, by the result.
    bool written = reg.Create(kSettingsKey, "", 0, KEY_WRITE);
    for (const SettingInfo& info : SettingTable()) {
      if (!(info.writtenBy & self) || !(info.readBy & readers)) continue;
      std::string text = FormatSetting(info, m_settings);
      if (editor && info.editorWrite == EditorWrite::Empty) text.clear();
      if (editor && info.editorWrite == EditorWrite::Zero) text.assign(1, '0');  // not = "0": GCC 12 -Wrestrict false alarm
      written = reg.SetStringValue(info.name, text) && written;
    }
    reg.Close();
    return written ? tandrel::Status() : unavailable();
  } catch (const std::exception& e) {
    return tandrel::Status(tandrel::StatusCode::Failed, kSettingsKey, e.what());
  } catch (...) {
    return tandrel::Status(tandrel::StatusCode::Failed, kSettingsKey, "unexpected error");
  }
}

}  // namespace settings
