/*
 * Converts numeric settings to and from text without the C locale. Formatting uses std::to_chars.
 * Parsing first strips blanks and one sign by hand, then passes the rest to std::from_chars or a
 * digit loop. ParseFloat and ParseInt read only a leading number and fall back to 0, as atof and
 * atoi do. IsFloatText and IsIntText share the same helpers but also require that no blank leads
 * the text and that the number fills all of it.
 */
#include "settings/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace settings {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips blanks and one sign; returns true for a minus.
bool TakeSign(std::string_view* text) {
  while (!text->empty() && IsBlank(text->front())) text->remove_prefix(1);
  if (text->empty() || (text->front() != '+' && text->front() != '-')) return false;
  const bool negative = text->front() == '-';
  text->remove_prefix(1);
  return negative;
}

// Parses the leading float; `used` receives the characters taken from `text`.
bool LeadingFloat(std::string_view text, double* value, std::size_t* used) {
  const std::size_t whole = text.size();
  const bool negative = TakeSign(&text);
  // Only decimal digits start a number: no "inf", "nan" or hexadecimal forms.
  if (text.empty() || !(IsDigit(text[0]) || (text[0] == '.' && text.size() > 1 && IsDigit(text[1]))))
    return false;
  double parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed,
                                         std::chars_format::general);
  // from_chars gets the text after the sign and the sign is applied afterwards. The negated
  // comparison also refuses NaN, and a value beyond float's range such as "1e39" is refused, so it
  // reads as 0 rather than infinity.
  if (ec != std::errc() || !(std::fabs(parsed) <= std::numeric_limits<float>::max())) return false;
  *value = negative ? -parsed : parsed;
  *used = whole - text.size() + static_cast<std::size_t>(end - text.data());
  return true;
}

bool LeadingInt(std::string_view text, long long* value, std::size_t* used) {
  const std::size_t whole = text.size();
  const bool negative = TakeSign(&text);
  std::size_t digits = 0;
  long long v = 0;
  // Accumulation stops at int max + 1, so a long run of digits cannot overflow long long, and a
  // negative number can still reach int min exactly.
  constexpr long long kCap = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  while (digits < text.size() && IsDigit(text[digits])) {
    if (v < kCap) v = v * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return false;
  // One more digit after reaching the cap can push v past it, for example 214748364 followed by
  // 79. Capping again gives every over-long number the same value, and ParseInt then clamps it.
  if (v > kCap) v = kCap;
  *value = negative ? -v : v;
  *used = whole - text.size() + digits;
  return true;
}

}  // namespace

std::string FormatFloat(float value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                       std::chars_format::fixed, 6);
  // Six decimals in fixed form; the text of zero is used only if to_chars reports an error.
  return ec == std::errc() ? std::string(buf, end) : std::string("0.000000");
}

std::string FormatInt(int value) { return std::to_string(value); }

float ParseFloat(std::string_view text) {
  double value = 0;
  std::size_t used = 0;
  return LeadingFloat(text, &value, &used) ? static_cast<float>(value) : 0.0f;
}

int ParseInt(std::string_view text) {
  long long value = 0;
  std::size_t used = 0;
  if (!LeadingInt(text, &value, &used)) return 0;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool IsFloatText(std::string_view text) {
  double value = 0;
  std::size_t used = 0;
  // The blank check is needed because LeadingFloat skips leading blanks on its own. Trailing
  // characters leave `used` short of the size, so "1.5x" is refused.
  return !text.empty() && !IsBlank(text[0]) && LeadingFloat(text, &value, &used) && used == text.size();
}

bool IsIntText(std::string_view text) {
  long long value = 0;
  std::size_t used = 0;
  return !text.empty() && !IsBlank(text[0]) && LeadingInt(text, &value, &used) &&
         used == text.size() && value >= std::numeric_limits<int>::min() &&
         value <= std::numeric_limits<int>::max();
}

}  // namespace settings
