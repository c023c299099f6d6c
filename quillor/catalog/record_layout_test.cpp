/*
 * Google Test cases pin the exact strings the layout functions produce. Most of them are tables of
 * inputs and expected outputs, each labelled so that a failure names its case. The expected
 * strings record current behaviour, including the blanks that StatementOfResponsibility leaves
 * around commas.
 */
#include "quillor/catalog/record_layout.h"

#include <gtest/gtest.h>

namespace quillor::catalog {
namespace {

TEST(RecordLayoutTest, ControlNumberKeepsTheLastSixDigits) {
  EXPECT_EQ(ControlNumber(35), "QRB000035");
  EXPECT_EQ(ControlNumber(123456), "QRB123456");
  // 1234567 shows the truncation: 2234567 keeps only its last six digits.
  EXPECT_EQ(ControlNumber(1234567), "QRB234567");
}

// The result depends on the clock, so only its shape and a lower bound are checked.
TEST(RecordLayoutTest, LocalDateIsEightDigits) {
  const std::string today = LocalDate();
  ASSERT_EQ(today.size(), 8u);
  EXPECT_EQ(today.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_GE(today, "20240101");
}

// The cases cover each type mapping, a 440 overriding the level, a 609 filling its position, and a
// length beyond five digits.
TEST(RecordLayoutTest, Leader) {
  struct Case {
    LeaderInputs in;
    const char* leader;
  } cases[] = {
      {{1234, 1, false, false}, "01234nmm  2200000 a 4500"},
      {{1234, 4, true, false}, "01234nsc  2200000 a 4500"},
      {{50, 4, false, false}, "00050nss  2200000 a 4500"},
      {{50, 7, false, true}, "00050naa  22000005a 4500"},
      {{50, 3, false, false}, "00050nem  2200000 a 4500"},
      {{50, 5, false, false}, "00050nkm  2200000 a 4500"},
      {{50, 6, true, false}, "00050ncc  2200000 a 4500"},
      {{123456, 8, false, false}, "23456nmm  2200000 a 4500"},  // the last five digits
  };
  // Streaming the type identifies which row failed.
  for (const Case& c : cases) EXPECT_EQ(LeaderText(c.in), c.leader) << c.in.type;
}

// The rows cover dates of eight, six and four characters, missing and partial publication years,
// and a country and a language code that are too short.
TEST(RecordLayoutTest, FixedLengthData) {
  struct Case {
    FixedDataInputs in;
    const char* data;
  } cases[] = {
      {{"20230308", "2008", "ag Argentina", "spa"}, "230308s2008    ag |||||||||||000 | spa||"},
      {{"230308", "", "ag", "eng"}, "230308n        ||||||||||||||000 | eng||"},
      {{"2023", "c1990", "", "sp"}, "011101s1990    ||||||||||||||000 | spa||"},
      {{"", "199", "arg", "fre"}, "011101s199     arg|||||||||||000 | fre||"},
      {{"", "[19--]", "arg", "fre"}, "011101s[19-    arg|||||||||||000 | fre||"},
  };
  for (const Case& c : cases) {
    const std::string data = FixedLengthData(c.in);
    EXPECT_EQ(data, c.data) << c.in.date_of_publication;
    // Every row must also keep the fixed width of 40.
    EXPECT_EQ(data.size(), 40u);
  }
}

TEST(RecordLayoutTest, LanguageCodeTakesTheLastMatchingEntry) {
  // Two entries differ only in the case of the name, so an upper-case lookup must end on the later
  // code.
  const std::vector<shell::LanguageEntry> table = {
      {"spa", "", "espa\xF1ol"}, {"ger", "", "alem\xE1n"}, {"deu", "", "Alem\xE1n"}};
  EXPECT_EQ(LanguageCode("Espa\xF1ol", table), "spa");
  EXPECT_EQ(LanguageCode("ALEM\xC1N", table), "deu");
  EXPECT_EQ(LanguageCode("Quechua", table), "que");
  EXPECT_EQ(LanguageCode("", table), "spa");
  EXPECT_EQ(LanguageCode("ab", table), "spa");
}

TEST(RecordLayoutTest, StatementOfResponsibility) {
  // The table holds code, term and phrase, so a relator can be matched by its term ("ilustrador")
  // or by its code ("trl").
  const std::vector<shell::RelatorEntry> relators = {{"ill", "ilustrador", "ilustraciones de"},
                                                     {"trl", "traductor", "traducci\xF3n de"}};
  struct Case {
    const char* what;
    ResponsibilityInputs in;
    const char* statement;
  } cases[] = {
      {"main entry and an illustrator: a blank before the comma",
       {true, "P\xE9rez, Juan", "", "", false, "", {{"G\xF3mez, Ana", "ilustrador"}}},
       "Juan P\xE9rez , ilustraciones de Ana G\xF3mez"},
      {"two of one relator, then one without",
       {true,
        "P\xE9rez, Juan",
        "",
        "",
        false,
        "",
        {{"G\xF3mez, Ana", "ilustrador"}, {"Ruiz, Luis", "ilustrador"}, {"Sosa, Eva", ""}}},
       "Juan P\xE9rez , ilustraciones de Ana G\xF3mez,  y Luis Ruiz, Eva Sosa"},
      {"the second form is preferred, the numeration follows",
       {true, "Juan, XXIII", "XXIII", "Juan", false, "", {}},
       "Juan XXIII"},
      {"a relator missing from the table, by code too",
       {true,
        "Borges, Jorge Luis",
        "",
        "",
        false,
        "",
        {{"Bioy, Adolfo", "prologuista"}, {"Ocampo, Silvina", "trl"}}},
       "Jorge Luis Borges , prologuista de Adolfo Bioy, traducci\xF3n de Silvina Ocampo"},
      {"a corporate name", {false, "", "", "", true, "UNESCO", {}}, " UNESCO"},
      {"only the first three added entries",
       {false, "", "", "", false, "", {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}}},
       " , A, B, C"},
      {"nothing", {false, "", "", "", false, "", {}}, " "},
  };
  // c.what labels the failing row.
  for (const Case& c : cases)
    EXPECT_EQ(StatementOfResponsibility(c.in, relators), c.statement) << c.what;
}

}  // namespace
}  // namespace quillor::catalog
