// Numbers and letter cases read and written under the locales a desktop may
// set: the results never change with the user's language.
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/ascii.h"
#include "testing/testsupport.h"

namespace {

class LocaleFreeText : public testsupport::UnderEachLocale {};

TEST_P(LocaleFreeText, ParseLeadingDecimal) {
  struct Case {
    std::string_view text;
    double value;
    size_t length;
  } cases[] = {
      {"12.5", 12.5, 4}, {"-.5", -0.5, 3},  {"+3.25x", 3.25, 5}, {"12.", 12, 3}, {"7", 7, 1},
      {"1.2.3", 1.2, 3}, {"0012,5", 12, 4}, {"-0", 0, 2},        {"5e3", 5, 1},  {".75 m", 0.75, 3},
  };
  for (const Case& c : cases) {
    size_t length = 0;
    std::optional<double> v = ParseLeadingDecimal(c.text, &length);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  for (std::string_view none : {"", "-", "+.", ".", "abc", " 1", "--1", "inf", "nan"}) {
    EXPECT_FALSE(ParseLeadingDecimal(none).has_value()) << none;
  }
}

TEST_P(LocaleFreeText, ParseLeadingDecimalBeyondDouble) {
  EXPECT_EQ(*ParseLeadingDecimal(std::string(400, '9')), HUGE_VAL);
  EXPECT_EQ(*ParseLeadingDecimal("-" + std::string(400, '9')), -HUGE_VAL);
  EXPECT_EQ(*ParseLeadingDecimal("0." + std::string(400, '0') + "1"), 0.0);
}

TEST_P(LocaleFreeText, WrittenWithAPoint) {
  struct Case {
    std::string written, expected;
  } cases[] = {
      {FixedText(3.5, 1), "3.5"},
      {FixedText(-2.25, 3), "-2.250"},
      {FixedText(1234567.0, 0), "1234567"},
      {FixedText(1e300, 2).substr(0, 4), "1000"},
      {FixedText(HUGE_VAL, 2), "inf"},
      {ExponentText(12.5, 6), "1.250000E+01"},
      {ExponentText(-0.00125, 2), "-1.25E-03"},
      {ExponentText(HUGE_VAL, 6), "INF"},
      {GeneralText(12.5), "12.5"},
      {GeneralText(0.1), "0.1"},
      {GeneralText(1e20), "1e+20"},
      {GeneralText(1234567.0), "1.23457e+06"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
  EXPECT_EQ(FixedText(1e300, 2).size(), 301u + 3u);
}

TEST_P(LocaleFreeText, AsciiCase) {
  EXPECT_EQ(AsciiLowered("IF Then ELSE fi"), "if then else fi");
  EXPECT_EQ(AsciiLowered("I\xC9\xD1"), "i\xC9\xD1");  // accented bytes stay
  EXPECT_EQ(AsciiUpper('i'), 'I');
  EXPECT_EQ(AsciiLower('I'), 'i');
  EXPECT_TRUE(EqualsIgnoringAsciiCase("MARC.MST", "marc.mst"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Indice", "iNDICE"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xE9", "\xC9"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("BIBLIO.Mst", ".mst"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("LISTADO.PDF", ".pdf"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase("pdf", ".pdf"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase("listado.pdf.rtf", ".pdf"));
  for (int c = 0x80; c < 0x100; ++c) {
    EXPECT_FALSE(IsAsciiAlpha(static_cast<char>(c))) << c;
  }
}

QUILLOR_UNDER_EACH_LOCALE(LocaleFreeText);

}  // namespace
