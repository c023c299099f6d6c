/*
 * Checks the windowless desk rules against fixed inputs and their expected outputs, with one table
 * or list of cases per rule.
 */
#include "quillor/circulation/desk_rules.h"

#include <gtest/gtest.h>

namespace quillor::circulation {
namespace {

// The cases cover filling by leading value ("12a"), texts of six characters or more kept as they
// are, a letter first kept as it is, an empty text, and "-3" wrapping to 999997 through the
// modulo.
TEST(DeskRules, ZeroFillingOnlyShortNumbersThatSortAtOrBelowNine) {
  const std::pair<const char*, const char*> cases[] = {
      {"45", "000045"},     {"123", "000123"},   {"12a", "000012"}, {"123456", "123456"},
      {"1234567", "1234567"}, {"A12", "A12"},    {"", ""},          {"0", "000000"},
      {"-3", "999997"},
  };
  for (const auto& [typed, filled] : cases) EXPECT_EQ(ZeroFillInventory(typed), filled) << typed;
}

// The box takes a first word with text after it, but a renewal answer must be the bare number. So
// "7 d" is refused as an answer, while "7 días" passes in the box.
TEST(DeskRules, DaysOfTheBoxAndOfARenewal) {
  const std::pair<const char*, std::optional<int>> box[] = {
      {"7 d\xED" "as", 7}, {"el d\xED" "a", 0}, {"14", 14}, {"abc", std::nullopt},
      {"-3 d\xED" "as", std::nullopt}, {"", std::nullopt}, {"2.5", std::nullopt},
  };
  for (const auto& [text, days] : box) EXPECT_EQ(LoanDaysFromBox(text), days) << text;
  const std::pair<const char*, std::optional<int>> answers[] = {
      {"7", 7}, {" 0 ", 0}, {"abc", std::nullopt}, {"-3", std::nullopt}, {"7 d", std::nullopt},
  };
  for (const auto& [text, days] : answers) EXPECT_EQ(RenewalDays(text), days) << text;
}

// 20000 × 2 = 40000 is held to 32767. 3000000 × 3000 would overflow int unless it were multiplied
// wide, and it too is held to 32767.
TEST(DeskRules, SuspensionIsComputedWideAndHeldTo32767Days) {
  EXPECT_EQ(SuspensionLength(3, 2), 6);
  EXPECT_EQ(SuspensionLength(20000, 2), 32767);
  EXPECT_EQ(SuspensionLength(3000000, 3000), 32767);
  EXPECT_EQ(SuspensionLength(-4, 2), 0);
}

// The ^d subfield is ignored. Only a non-empty ^b adds "-" and the part.
TEST(DeskRules, ComposedInventoryAddsThePart) {
  EXPECT_EQ(ComposedInventory("^a000123^ddomicilio"), "000123");
  EXPECT_EQ(ComposedInventory("^a000123^b2^dsala"), "000123-2");
}

// The head opens with two blank lines and turns the yyyymmdd date into dd/mm/yy. Each ticket
// appends its own words to the head.
TEST(DeskRules, TicketTexts) {
  const std::string head = TicketHead("Escuela 12", "20250616", "Acosta, Benjam\xEDn");
  EXPECT_EQ(head, "\r\n\r\nEscuela 12\r\nFecha: 16/06/25\r\nAcosta, Benjam\xEDn\r\n");
  EXPECT_EQ(LoanTicket("H", "L"), "H lleva en pr\xE9stamo L");
  EXPECT_EQ(ReturnTicket("H", "Cantora", "000343"), "H devolvi\xF3 Cantora- inv: 000343");
  EXPECT_EQ(ReaderLoansTicket("H", {"a", "b"}), "H tiene en pr\xE9stamo: \r\na\r\nb\r\n");
}

}  // namespace
}  // namespace quillor::circulation
