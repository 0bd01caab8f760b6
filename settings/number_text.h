// The text forms of numeric settings. Independent of the C locale on purpose: Qt
// programs switch LC_NUMERIC to the user's locale, which would write "0,325000".
#pragma once

#include <string>
#include <string_view>

namespace settings {

// "%f": six decimals ("0.325000").
std::string FormatFloat(float value);
// "%d".
std::string FormatInt(int value);

// The leading decimal number of `text` (leading blanks and one sign allowed, as atof
// reads it); text that does not begin with a number, or a number beyond float's
// range, reads as 0.
float ParseFloat(std::string_view text);
// The leading decimal integer (as atoi reads it), clamped to int's range; else 0.
int ParseInt(std::string_view text);

// True when the whole of `text` is a number of that kind (for entering values).
bool IsFloatText(std::string_view text);
bool IsIntText(std::string_view text);

}  // namespace settings
