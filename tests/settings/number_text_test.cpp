// Text forms of numeric settings: written as "%f" / "%d", read as atof / atoi read.
#include "settings/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

using namespace settings;

// Leading whitespace and one sign are accepted, and "1e" keeps its 1. "nan", "inf", hex forms and
// the out-of-range "1e999" all give 0. "0,5" stops at the comma and gives 0.
TEST(NumberTextTest, FloatsReadTheirLeadingNumberElseZero) {
  struct Case { const char* text; float value; };
  const Case cases[] = {
      {"0.325000", 0.325f}, {"12", 12.0f},    {"  -1.5", -1.5f}, {"+2.25", 2.25f},  {".5", 0.5f},
      {"3abc", 3.0f},       {"1e2", 100.0f},  {"1e", 1.0f},      {"abc", 0.0f},     {"", 0.0f},
      {"-", 0.0f},          {"+-5", 0.0f},    {".", 0.0f},       {"nan", 0.0f},     {"inf", 0.0f},
      {"0x1p3", 0.0f},      {"1e999", 0.0f},  {"\t7", 7.0f},     {"0,5", 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

// Reading stops at the first non-digit, so "12.7" gives 12 and "0.5e1" gives 0. Values past the
// int range are clamped to the int limits.
TEST(NumberTextTest, IntegersReadTheirLeadingDigitsElseZero) {
  struct Case { const char* text; int value; };
  const Case cases[] = {
      {"90", 90},  {" 5", 5},  {"-3", -3},  {"12.7", 12}, {"0.5e1", 0},   {"abc", 0},
      {"", 0},     {"+4x", 4}, {"- 4", 0},  {"99999999999", std::numeric_limits<int>::max()},
      {"-99999999999", std::numeric_limits<int>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, FormatsAsPrintfInTheCLocale) {
  EXPECT_EQ(FormatFloat(0.325f), "0.325000");
  EXPECT_EQ(FormatFloat(12.0f), "12.000000");
  EXPECT_EQ(FormatFloat(-0.0005f), "-0.000500");
  EXPECT_EQ(FormatInt(-7), "-7");
  // A program running in a comma locale still writes and reads points.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    // Reached only when a German locale is installed. Afterwards LC_NUMERIC is set to "C", not to
    // whatever locale was in use before.
    EXPECT_EQ(FormatFloat(0.75f), "0.750000");
    EXPECT_EQ(ParseFloat("0.75"), 0.75f);
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(NumberTextTest, EnteredValuesMustBeWholeNumbers) {
  // The whole text must be a number: a leading space, trailing characters and empty text are all
  // refused. IsIntText also refuses a number outside the int range.
  EXPECT_TRUE(IsFloatText("0.3"));
  EXPECT_TRUE(IsFloatText("-12"));
  EXPECT_FALSE(IsFloatText("0.3x"));
  EXPECT_FALSE(IsFloatText(" 1"));
  EXPECT_FALSE(IsFloatText("abc"));
  EXPECT_FALSE(IsFloatText(""));
  EXPECT_TRUE(IsIntText("85"));
  EXPECT_FALSE(IsIntText("8.5"));
  EXPECT_FALSE(IsIntText("99999999999"));
}

}  // namespace
