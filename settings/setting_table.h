// The table of program settings: for each registry value of "Software\Tandrel" its
// kind, default, which program reads and writes it, and where it lives in
// ProgramSettings. Load, save and `tandrel-cli settings` all walk this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/program_settings.h"

namespace settings {

// The key of the local-machine root that holds every program setting.
inline constexpr const char* kSettingsKey = "Software\\Tandrel";

enum class ValueKind { Text, Float, Integer };

// Which programs read or write a value.
enum ProgramMask : unsigned { kNoProgram = 0, kBrowser = 1, kEditor = 2, kBothPrograms = 3 };

// How a loaded text becomes the value.
enum class ReadRule {
  Plain,      // converted by kind
  Ignored,    // read, then discarded: the size percentage always starts at 100
  ZeroOrOne,  // any non-zero number reads as 1
};

// How the editor writes the hand-over values.
enum class EditorWrite { Value, Empty, Zero };

struct SettingInfo {
  const char* name;
  ValueKind kind;
  unsigned readBy;
  unsigned writtenBy;
  ReadRule rule;
  EditorWrite editorWrite;
  std::variant<std::string ProgramSettings::*, float ProgramSettings::*, int ProgramSettings::*> member;
};

// In the order of loading and saving.
std::span<const SettingInfo> SettingTable();

// The entry of `name`, compared without regard to case as registry names are; null when unknown.
const SettingInfo* FindSetting(std::string_view name);

// The value as it is written: "%f" for floats, "%d" for integers, text as it is.
std::string FormatSetting(const SettingInfo& info, const ProgramSettings& from);

// Converts a stored text by the value's kind and read rule.
void ApplySettingText(const SettingInfo& info, std::string_view text, ProgramSettings& to);

// Copies one value from `from` to `to`.
void CopySetting(const SettingInfo& info, const ProgramSettings& from, ProgramSettings& to);

// True when `text` may be entered for the value (a whole number of its kind).
bool IsValidSettingText(const SettingInfo& info, std::string_view text);

}  // namespace settings
