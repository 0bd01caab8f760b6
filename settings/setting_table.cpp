/*
 * Holds one table describing every stored setting: its value name, its kind, which programs read
 * and write it, how it is read, what the editor writes in its place, and the ProgramSettings
 * member it maps to. Members are held as a variant of member pointers, so formatting, parsing and
 * copying visit it and pick float, int or string handling at compile time. Loading and saving walk
 * the table in order, and FindSetting looks names up ignoring case.
 */
#include "settings/setting_table.h"

#include <array>

#include "settings/number_text.h"
#include "platform/text/ascii_case.h"

namespace settings {
namespace {

using P = ProgramSettings;
// Rows give the name, kind, readers, writers, read rule, editor write and member. For example,
// Filename is read only by the editor but written by both, and the editor writes it empty.
// PaintProgram and PassPhrase have no writers, so a save skips them.
constexpr auto kPlain = ReadRule::Plain;
constexpr auto kValue = EditorWrite::Value;

// The browser reads 19 and writes 21 of the first 21 entries, the editor reads 18 and
// writes 17. The last two are read where they are needed and written only by hand.
const std::array<SettingInfo, 23> kTable = {{
    {"Directory", ValueKind::Text, kBothPrograms, kBothPrograms, kPlain, kValue, &P::directory},
    {"Directory Path", ValueKind::Text, kBrowser, kBrowser, kPlain, kValue, &P::directoryPath},
    {"RedRef", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::redRef},
    {"GreenRef", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::greenRef},
    {"BlueRef", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::blueRef},
    {"Contrast", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::contrast},
    {"Sat", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::sat},
    {"SharpSoft", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::sharpSoft},
    {"Radius", ValueKind::Float, kBothPrograms, kBothPrograms, kPlain, kValue, &P::radius},
    {"Scene", ValueKind::Integer, kBothPrograms, kBothPrograms, kPlain, kValue, &P::scene},
    {"Size", ValueKind::Integer, kBothPrograms, kBothPrograms, ReadRule::Ignored, kValue, &P::sizePercent},
    {"Thumbnail", ValueKind::Integer, kBrowser, kBrowser, kPlain, kValue, &P::thumbnail},
    {"Install", ValueKind::Text, kBothPrograms, kBothPrograms, kPlain, kValue, &P::install},
    {"Language", ValueKind::Text, kBothPrograms, kBothPrograms, kPlain, kValue, &P::language},
    {"SetLanguage", ValueKind::Text, kBothPrograms, kBothPrograms, kPlain, kValue, &P::setLanguage},
    {"CheckMessage", ValueKind::Integer, kBothPrograms, kBothPrograms, kPlain, kValue, &P::checkMessage},
    {"MessageStartUp", ValueKind::Integer, kBrowser, kBrowser, kPlain, kValue, &P::messageStartUp},
    {"PhotoMessage", ValueKind::Integer, kBothPrograms, kBothPrograms, ReadRule::ZeroOrOne, kValue,
     &P::photoMessage},
    {"Filename", ValueKind::Text, kEditor, kBothPrograms, kPlain, EditorWrite::Empty, &P::filename},
    {"MessageBox", ValueKind::Integer, kEditor, kBothPrograms, kPlain, EditorWrite::Zero, &P::messageBox},
    {"JPEGQuality", ValueKind::Integer, kBothPrograms, kBrowser, kPlain, kValue, &P::jpegQuality},
    {"PaintProgram", ValueKind::Text, kBothPrograms, kNoProgram, kPlain, kValue, &P::paintProgram},
    {"PassPhrase", ValueKind::Text, kBothPrograms, kNoProgram, kPlain, kValue, &P::passPhrase},
}};

// Names compare ignoring ASCII case, so "redref" finds RedRef.
bool SameName(std::string_view a, std::string_view b) { return textcase::EqualsIgnoringAsciiCase(a, b); }

}  // namespace

std::span<const SettingInfo> SettingTable() { return kTable; }

// A linear search over the 23 rows where the first match wins; no two names in the table differ
// only in case.
const SettingInfo* FindSetting(std::string_view name) {
  for (const SettingInfo& info : kTable)
    if (SameName(info.name, name)) return &info;
  return nullptr;
}

std::string FormatSetting(const SettingInfo& info, const ProgramSettings& from) {
  return std::visit(
      [&](auto member) -> std::string {
        // `member` is the alternative held by the variant, and T is the type it points at, so each
        // branch below is chosen at compile time.
        const auto& value = from.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) return FormatFloat(value);
        else if constexpr (std::is_same_v<T, int>) return FormatInt(value);
        else return value;
      },
      info.member);
}

void ApplySettingText(const SettingInfo& info, std::string_view text, ProgramSettings& to) {
  std::visit(
      [&](auto member) {
        auto& value = to.*member;
        using T = std::decay_t<decltype(value)>;
        // A number that does not parse becomes 0 instead of keeping the old value or taking the
        // default: a RedRef of "abc" reads as 0.
        if constexpr (std::is_same_v<T, float>) value = ParseFloat(text);
        else if constexpr (std::is_same_v<T, int>) value = ParseInt(text);
        else value = std::string(text);
      },
      info.member);
  // PhotoMessage is then folded to 0 or 1, so "5" and "-3" become 1 and "x" becomes 0. std::get
  // needs a ZeroOrOne row to name an int member and throws bad_variant_access otherwise.
  if (info.rule == ReadRule::ZeroOrOne) {
    int& value = to.*std::get<int ProgramSettings::*>(info.member);
    value = value != 0 ? 1 : 0;
  }
}

void CopySetting(const SettingInfo& info, const ProgramSettings& from, ProgramSettings& to) {
  // Both objects have the same type, so the visited member pointer copies one value across
  // whatever its type. LoadValues uses this for values missing from the registry.
  std::visit([&](auto member) { to.*member = from.*member; }, info.member);
}

bool IsValidSettingText(const SettingInfo& info, std::string_view text) {
  switch (info.kind) {
    case ValueKind::Float: return IsFloatText(text);
    case ValueKind::Integer: return IsIntText(text);
    // Text is accepted unless it holds a zero byte, because SetStringValue would cut the value off
    // there.
    case ValueKind::Text: return text.find('\0') == std::string_view::npos;
  }
  // Reached only when kind holds a value outside the three enumerators.
  return false;
}

}  // namespace settings
