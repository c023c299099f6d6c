/*
 * Checks the copy helpers of copies.h against fixed cases: which subfields an 859 occurrence keeps
 * and in what order, the padding of typed inventory numbers, the next number proposed above a last
 * term and the copies, and the inventory taken from a term. The dictionary descent of
 * LastInventoryTerm is checked only against LastInventoryTermByWalk, on databases the engine
 * fixture builds.
 */
#include "quillor/holdings/copies.h"

#include <gtest/gtest.h>

#include "engine/test_fixture.h"

namespace quillor::holdings {
namespace {

TEST(CopiesTest, OccurrenceWritesTheNonEmptySubfieldsInOrder) {
  Ejemplar copy;
  copy.inventario = "000123";
  copy.volumen = "2";
  copy.clasificacion = "82-3";
  copy.disponibilidad = "domicilio";
  EXPECT_EQ(OccurrenceText(copy), "^a000123^c2^m82-3^ddomicilio");
  Ejemplar home;
  home.disponibilidad = "domicilio";
  EXPECT_EQ(OccurrenceText(home), "^ddomicilio");
  EXPECT_EQ(OccurrenceText({}), "");
  // Aggregate order follows the struct members, so each value equals its own subfield code and the
  // expected text shows the written order a b c h l m n d g f i.
  const Ejemplar all{"a", "b", "c", "h", "g", "f", "i", "l", "m", "n", "d"};
  EXPECT_EQ(OccurrenceText(all), "^aa^bb^cc^hh^ll^mm^nn^dd^gg^ff^ii");
}

TEST(CopiesTest, StoredInventoryPadsShortNumbersOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"42", "000042"},     {"1", "000001"},        {"12345", "012345"},
      {"000123", "000123"}, {"1234567", "1234567"}, {"12a", "12a"},
      {"-5", "-5"},         {"A-17", "A-17"},       {"", ""},
      {" 42", " 42"},
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(StoredInventory(typed), stored) << typed;
}

// First case: LeadingNumber gives 7, so the candidate is 000008; the copy 000005 leaves it, and
// 000009 lifts it to 000010. A copy such as A-17 reads as 0 and never lifts it.
TEST(CopiesTest, NextInventoryIsAboveTheLastTermAndEveryCopy) {
  struct Case {
    const char* last;
    std::vector<const char*> copies;
    const char* next;
  } cases[] = {
      {"000007   ", {"000005", "000009"}, "000010"},
      {"000123", {}, "000124"},
      {"123", {}, "000124"},
      {"", {}, "000001"},
      {"", {"A-17", "000003"}, "000004"},
      {"000050", {"000003"}, "000051"},
  };
  for (const Case& c : cases) {
    std::vector<Ejemplar> copies;
    for (const char* inventory : c.copies) {
      copies.emplace_back();
      copies.back().inventario = inventory;
    }
    EXPECT_EQ(ProximoInventario(c.last, copies), c.next) << c.last;
  }
}

class LastInventoryTest : public engine::testing::EngineTest {};

// The descent finds what the walk finds, on dictionaries shaped to trip it: terms around
// the prefix, one term a prefix of another, blanks and letters, a lone term, none.
TEST_F(LastInventoryTest, DescentFindsWhatTheWalkFinds) {
  const std::vector<std::vector<std::string>> dictionaries = {
      {},
      {"000001"},
      {"000001", "000002", "000010", "000009"},
      {"12", "123", "1234"},
      {"000001", "A-17", "B 2", "B"},
      {"999999", "9999990", "1 2 3"},
  };
  int made = 0;
  for (const auto& inventories : dictionaries) {
    // Each dictionary gets a fresh database, so no terms from earlier ones remain.
    area_.name = "inv" + std::to_string(++made);
    MakeDatabase(area_.path(), engine::testing::kFst, "v1");
    ASSERT_TRUE(engine::OpenDatabase(area_));
    AddRecord({{"100", "HUGO"}, {"245", "Z"}});  // terms before and after "I:"
    for (const std::string& inventory : inventories) AddRecord({{"1", inventory}});
    EXPECT_EQ(LastInventoryTerm(area_), LastInventoryTermByWalk(area_))
        << (inventories.empty() ? "(none)" : inventories.back());
  }
}

TEST(CopiesTest, InventoryOfATermTakesUpToNineCharacters) {
  // 31 characters go in, and the nine after I: keep three of the blanks.
  EXPECT_EQ(InventoryOfTerm("I:000123" + std::string(23, ' ')), "000123   ");
  EXPECT_EQ(InventoryOfTerm(""), "");
  EXPECT_EQ(InventoryOfTerm("I:12345678901"), "123456789");
}

}  // namespace
}  // namespace quillor::holdings
