// tandrel-cli settings: shows and changes the program settings kept in the registry.
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include "apps/tandrel-cli/command.h"
#include "settings/number_text.h"
#include "settings/registry.h"
#include "settings/setting_table.h"

namespace {

// The help text, printed by Run for --help and after a wrong-arguments message.
constexpr const char* kUsage =
    "Usage: tandrel-cli settings               list every setting with its value\n"
    "       tandrel-cli settings get NAME      print one value alone\n"
    "       tandrel-cli settings set NAME VALUE\n"
    "\n"
    "Settings are kept under HKEY_LOCAL_MACHINE\\Software\\Tandrel in the registry file\n"
    "($TANDREL_REGISTRY_DIR/registry.db, default ~/.config/tandrel/registry.db).\n"
    "A value never stored shows its default, marked \" (default)\" in the list.\n"
    "Names are matched without regard to case; numbers are written as the programs\n"
    "write them (\"%f\" for decimals, \"%d\" for whole numbers).\n";

// isDefault starts true, so only a successful registry read in CurrentValue clears it.
struct Shown {
  std::string text;
  bool isDefault = true;
};

// The value as stored, or its default when it is missing or unreadable.
Shown CurrentValue(settings::CRegistry& reg, bool keyOpen, const settings::SettingInfo& info,
                   const settings::ProgramSettings& defaults) {
  Shown shown;
  // When the key could not be opened, the registry is not consulted and every setting shows its
  // default.
  if (keyOpen && reg.GetStringValue(info.name, shown.text)) {
    shown.isDefault = false;
    return shown;
  }
  shown.text = settings::FormatSetting(info, defaults);
  return shown;
}

// Used only in Set's error message; the final return covers a kind value outside the listed cases.
const char* KindText(settings::ValueKind kind) {
  switch (kind) {
    case settings::ValueKind::Float: return "a decimal number (for example 0.325)";
    case settings::ValueKind::Integer: return "a whole number (for example 90)";
    case settings::ValueKind::Text: return "a text";
  }
  return "";
}

// A null name lists every setting; otherwise one value is printed. Only a registry that cannot be
// connected is an error (exit 1); a missing key just means defaults.
int Show(const std::string* only) {
  settings::CRegistry reg;
  if (!reg.Connect(settings::HKEY_LOCAL_MACHINE)) {
    std::fprintf(stderr, "tandrel-cli settings: cannot open the registry (error %u)\n", reg.GetLastError());
    return 1;
  }
  const bool keyOpen = reg.Open(settings::kSettingsKey, settings::KEY_READ);
  const settings::ProgramSettings defaults = settings::ProgramSettings::Defaults();
  if (only) {
    const settings::SettingInfo* info = settings::FindSetting(*only);
    if (!info) {
      std::fprintf(stderr, "tandrel-cli settings: unknown setting '%s' ('tandrel-cli settings' lists them)\n",
                   only->c_str());
      return 2;
    }
    // The value is printed alone, with no default marker, so a script can use it as it is.
    std::printf("%s\n", CurrentValue(reg, keyOpen, *info, defaults).text.c_str());
    return 0;
  }
  for (const settings::SettingInfo& info : settings::SettingTable()) {
    const Shown shown = CurrentValue(reg, keyOpen, info, defaults);
    // The pass phrase is a key: the list does not show it; "settings get PassPhrase" does.
    const bool secret = std::string_view(info.name) == "PassPhrase";
    // Names are padded to 14 columns so the values line up.
    std::printf("%-14s = %s%s\n", info.name, secret ? "(hidden)" : shown.text.c_str(),
                shown.isDefault ? " (default)" : "");
  }
  return 0;
}

// The value is checked before the registry is opened, so invalid text is never written; a bad name
// or value exits with 2, a write failure with 1.
int Set(const std::string& name, const std::string& value) {
  const settings::SettingInfo* info = settings::FindSetting(name);
  if (!info) {
    std::fprintf(stderr, "tandrel-cli settings: unknown setting '%s' ('tandrel-cli settings' lists them)\n",
                 name.c_str());
    return 2;
  }
  if (!settings::IsValidSettingText(*info, value)) {
    std::fprintf(stderr, "tandrel-cli settings: %s takes %s, not '%s'\n", info->name, KindText(info->kind),
                 value.c_str());
    return 2;
  }
  // Stored in the programs' own form, so it reads back exactly as they would write it.
  std::string text = value;
  // Numbers are parsed and formatted again, so equal values entered in different spellings are
  // stored as the same text.
  if (info->kind == settings::ValueKind::Float) text = settings::FormatFloat(settings::ParseFloat(value));
  if (info->kind == settings::ValueKind::Integer) text = settings::FormatInt(settings::ParseInt(value));
  settings::CRegistry reg;
  // Create makes the key when it is missing; the first step that fails stops the chain and its
  // error code is reported.
  if (!reg.Connect(settings::HKEY_LOCAL_MACHINE) ||
      !reg.Create(settings::kSettingsKey, "", 0, settings::KEY_WRITE) || !reg.SetStringValue(info->name, text)) {
    std::fprintf(stderr, "tandrel-cli settings: cannot write %s to the registry (error %u)\n", info->name,
                 reg.GetLastError());
    return 1;
  }
  return 0;
}

// Help is recognised only as the first argument; no arguments lists everything, "get NAME" and
// "set NAME VALUE" need their exact counts, and anything else exits with 2.
int Run(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.empty()) return Show(nullptr);
  if (args[0] == "get" && args.size() == 2) return Show(&args[1]);
  if (args[0] == "set" && args.size() == 3) return Set(args[1], args[2]);
  std::fprintf(stderr, "tandrel-cli settings: wrong arguments\n%s", kUsage);
  return 2;
}

const cli::CommandRegistration registration{
    {"settings", "list, show or change the program settings", Run}};

}  // namespace
