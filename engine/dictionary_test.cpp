/*
 * Checks the dictionary listing, the title lookup and the two text helpers. SetUp adds records
 * whose fields land in the inverted file under the "MES:" and "I:" prefixes, plus a name that
 * sorts after them. The title test builds its own database whose FST makes whole titles into
 * terms. The suggestion and word-search tests need no database.
 */
#include "engine/dictionary.h"

#include "engine/test_fixture.h"

namespace engine::testing {
namespace {

using Strings = std::vector<std::string>;

class Dictionary : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Month keys "MES:...", inventory keys "I:..." before them and a name
    // "MESA" after them in the dictionary.
    for (const char* month : {"200402", "200401", "200510", "200402"}) AddRecord({{"30", month}});
    // Gives the term "I:7", which sorts before every "MES:" key, and the term "MESA", which sorts
    // after them.
    AddRecord({{"1", "7"}, {"100", "MESA"}});
  }
};

TEST_F(Dictionary, ListsThePrefixsTermsFromTheWordOnWithoutThePrefix) {
  // "2004" sorts before 200401, so the list starts at the first month. "200402" is itself a term,
  // so the list starts with it.
  EXPECT_EQ(DictionaryFrom(area_, "MES:", "2004"), (Strings{"200401", "200402", "200510"}));
  EXPECT_EQ(DictionaryFrom(area_, "MES:", "200402"), (Strings{"200402", "200510"}));
  EXPECT_EQ(DictionaryFrom(area_, "MES:", ""), (Strings{"200401", "200402", "200510"}));
  // "MES:3" sorts after every month key. The next term is MESA, which is not under the prefix, so
  // the list is empty rather than running on into other terms.
  EXPECT_EQ(DictionaryFrom(area_, "MES:", "3"), Strings{});  // the next term is another prefix's
  EXPECT_EQ(DictionaryFrom(area_, "I:", ""), Strings{"7"});
  EXPECT_EQ(DictionaryFrom(area_, "ZZ:", ""), Strings{});  // nothing follows
}

TEST_F(Dictionary, StopsAtTheLimit) {
  // A limit of 2 cuts the list after the first two terms in dictionary order.
  EXPECT_EQ(DictionaryFrom(area_, "MES:", "", KeyForm::kNormalized, 2),
            (Strings{"200401", "200402"}));
}

TEST_F(Dictionary, FindsTheWordWhateverItsCase) {
  // The lower-case word is normalised to the stored key. An empty prefix returns the whole term.
  EXPECT_EQ(DictionaryFrom(area_, "", "mesa"), Strings{"MESA"});
  EXPECT_EQ(DictionaryFrom(area_, "MES:", "2004", KeyForm::kAsGiven),
            (Strings{"200401", "200402", "200510"}));
}

TEST_F(EngineTest, FindsTheRecordsOfATitle) {
  // The fixture's FST makes words of 245^a; titles here are whole terms.
  const std::string path = dir_.path().string() + "/titles";
  // The FST line turns the whole 245^a into a "T:" term.
  MakeDatabase(path, "245 0 'T:',v245^a\r\n", "v245^a");
  WorkArea titles = WorkAreas[1];
  titles.folder = dir_.path().string() + "/";
  titles.name = "titles";
  ASSERT_TRUE(OpenDatabase(titles));
  for (const char* title :
       {"^aCuentos de la selva", "^aCuentos de amor", "^aCuentos de la selva"}) {
    NewRecord(titles);
    AddField(titles, "245", title);
    WriteRecord(titles);
  }
  // Case does not matter. Records 1 and 3 hold the same title, and record 2 shares only its
  // beginning.
  EXPECT_EQ(RecordsWithTitle(titles, "cuentos de la selva"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(RecordsWithTitle(titles, "Cuentos de"), std::vector<int32_t>{});  // whole titles only
  EXPECT_EQ(RecordsWithTitle(titles, ""), std::vector<int32_t>{});
  EXPECT_EQ(QuestionNamingTitleMatches("Desea incorporarlo?", {1, 3}),
            "La base ya tiene este t\xEDtulo (MFN 1, 3). Desea incorporarlo?");
  EXPECT_EQ(QuestionNamingTitleMatches("Desea incorporarlo?", {}), "Desea incorporarlo?");
}

TEST(ChosenSuggestion, ReplacesTheLastWord) {
  struct Case {
    const char* text;
    const char* last_word;
    const char* entry;
    const char* expected;
  };
  // In these cases, the entry's trailing blank is trimmed, a double blank or a backslash before
  // the last word is dropped, and the entry is cut at 28 characters ("XILOGRAFIAS DEL
  // RENACIMIENTO" is exactly 28).
  const Case cases[] = {
      {"ARB", "ARB", "ARBOL ", "ARBOL"},
      {"HISTORIA AR", "AR", "ARGENTINA", "HISTORIA ARGENTINA"},
      {"HISTORIA  AR", "AR", "ARGENTINA", "HISTORIA ARGENTINA"},
      {"C:\\AR", "AR", "ARGENTINA", "C: ARGENTINA"},
      // An earlier word that begins like the last one is kept.
      {"ARTE AR", "AR", "ARGENTINA", "ARTE ARGENTINA"},
      {"LA X", "X", "XILOGRAFIAS DEL RENACIMIENTO ITALIANO", "LA XILOGRAFIAS DEL RENACIMIENTO"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithChosenSuggestion(c.text, c.last_word, c.entry), c.expected) << c.text;
  }
}

TEST(WordSearch, AndsEveryWordAsATermOfThePrefix) {
  // With three blanks, the first two become one and two blanks are left. Each blank becomes "*
  // P:", so an empty term stands between them.
  const std::pair<const char*, const char*> cases[] = {
      {"AGUA", "P:AGUA"},
      {"AGUA POTABLE", "P:AGUA* P:POTABLE"},
      {"AGUA  POTABLE", "P:AGUA* P:POTABLE"},
      {"AGUA   POTABLE", "P:AGUA* P:* P:POTABLE"},  // an empty term, which finds nothing
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WordSearchExpression(text), expected);
}

}  // namespace
}  // namespace engine::testing
