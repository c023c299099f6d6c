#include "isis/index/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "isis/index/index_builder.h"
#include "isis/index/index_damage_test_util.h"
#include "isis/index/index_test_util.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::KeysOf;
using Mfns = std::vector<uint32_t>;

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = testing::OpenOrDie(dir_.file("db"));
    ASSERT_TRUE(file_);
    const std::vector<std::vector<std::string>> records = {
        {},
        {"0:GARCIA, ANA", "T:HISTORIA ARGENTINA", "P:AGUA", "P:POTABLE", "TIPO:LIBRO"},
        {"0:GARCIA MARQUEZ", "P:AGUA", "TIPO:VIDEO"},
        {"T:HISTORIA DEL ARTE", "P:POTABLE", "TIPO:LIBRO", "D:VACIOS"},
        {"VENCIDOS", "20040412"},
        {"P:AGUA", "P:POTABLE", "TIPO:VIDEO", "A+B"},
    };
    for (uint32_t mfn = 1; mfn < records.size(); ++mfn) {
      ASSERT_TRUE(file_->Update(mfn, KeysOf(records[mfn])).ok());
    }
  }
  testsupport::TempDir dir_;
  std::unique_ptr<InvertedFile> file_;
};

TEST_F(SearchTest, Algebra) {
  struct Case {
    std::string expression;
    Mfns hits;
  } cases[] = {
      {"0:GARCIA$  + T:HISTORIA$ ", {1, 2, 3}},
      {"(P:AGUA* P:POTABLE) * TIPO:LIBRO", {1}},
      {"P:AGUA* P:* P:POTABLE", {}},  // "P:" alone is a key nobody has
      {"D:VACIOS", {3}},
      {"VENCIDOS", {4}},
      {"20040412", {4}},
      {"T:HISTORIA ARGENTINA", {1}},
      {"t:historia argentina", {1}},
      {"p:\xa0gua", {1, 2, 5}},  // á folds to A
      {"P:AGUA ^ TIPO:VIDEO", {1}},
      {"P:AGUA + P:POTABLE * TIPO:LIBRO", {1, 2, 3, 5}},  // * before +
      {"P:AGUA ^ TIPO:VIDEO + D:VACIOS", {1, 3}},
      {"P:AGUA ^ (TIPO:VIDEO + D:VACIOS)", {1}},
      {"TIPO:LIBRO ^ P:AGUA * P:POTABLE", {3}},  // left to right: (LIBRO ^ AGUA) * POTABLE
      {"0:GARCIA, ANA", {1}},
      {"\"A+B\"", {5}},
      {"A+B", {}},  // unquoted, + is the operator
      {"P:$", {1, 2, 3, 5}},
      {"NADA", {}},
      {"((VENCIDOS))", {4}},
  };
  for (const Case& c : cases) {
    Mfns hits;
    Status st = Search(*file_, c.expression, &hits);
    EXPECT_TRUE(st.ok()) << c.expression << " " << st.ToString();
    EXPECT_EQ(hits, c.hits) << c.expression;
  }
}

TEST_F(SearchTest, MalformedExpressionsGiveNoHits) {
  std::string deep =
      std::string(kMaxSearchDepth + 1, '(') + "VENCIDOS" + std::string(kMaxSearchDepth + 1, ')');
  std::string many = "VENCIDOS";
  for (int i = 0; i < kMaxSearchTerms; ++i) many += "+VENCIDOS";
  for (const std::string& e :
       {std::string(""), std::string("   "), std::string("(VENCIDOS"), std::string("VENCIDOS)"),
        std::string("* VENCIDOS"), std::string("VENCIDOS *"), std::string("VENCIDOS ++ D:VACIOS"),
        std::string("()"), std::string("$"), std::string("  $ "), std::string("\"VENCIDOS"), deep,
        many}) {
    Mfns hits{99};
    Status st = Search(*file_, e, &hits);
    EXPECT_EQ(st.code(), StatusCode::kSearchSyntax) << e;
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(st.message().empty());
  }
  std::string ok_depth =
      std::string(kMaxSearchDepth, '(') + "VENCIDOS" + std::string(kMaxSearchDepth, ')');
  Mfns hits;
  EXPECT_TRUE(Search(*file_, ok_depth, &hits).ok());
  EXPECT_EQ(hits, Mfns{4});
}

TEST_F(SearchTest, SyntaxErrorsGiveTheirPosition) {
  struct Case {
    const char* expression;
    size_t position;
  } cases[] = {
      {"VENCIDOS)", 8}, {"(VENCIDOS", 9}, {"VENCIDOS * ", 11}, {"A ++ B", 3}, {"\"AB", 3},
  };
  for (const Case& c : cases) {
    SearchExpression expr;
    Status st = SearchExpression::Parse(c.expression, &expr);
    EXPECT_EQ(st.code(), StatusCode::kSearchSyntax) << c.expression;
    EXPECT_EQ(st.position(), c.position) << c.expression << ": " << st.message();
  }
}

// Records whose keys carry the tag, occurrence and word number of each
// posting, for the operators that compare them.
class PositionalSearchTest : public ::testing::Test {
 protected:
  struct Word {
    const char* key;
    uint16_t tag, occ, cnt;
  };
  void SetUp() override {
    file_ = testing::OpenOrDie(dir_.file("db"));
    ASSERT_TRUE(file_);
    const std::vector<std::vector<Word>> records = {
        {},
        {{"WATER", 24, 1, 1}, {"BALANCE", 24, 1, 2}},                         // adjacent
        {{"WATER", 24, 1, 1}, {"OF", 24, 1, 2}, {"BALANCE", 24, 1, 3}},       // one word between
        {{"BALANCE", 24, 1, 1}, {"WATER", 24, 1, 2}},                         // the other order
        {{"WATER", 69, 1, 1}, {"SOIL", 69, 2, 1}},                            // one field, two occs
        {{"WATER", 24, 1, 1}, {"SOIL", 69, 1, 1}},                            // two fields
        {{"WATER", 69, 1, 1}, {"AND", 69, 1, 2}, {"SOIL", 69, 1, 3}},         // one occurrence
        {{"WATER", 24, 1, 1}, {"BALANCE", 24, 1, 4}, {"PRECIOS", 24, 2, 1}},  // two between
        {{"U.S.A.", 24, 1, 1}, {"PRECIO$", 24, 1, 2}, {"WATER", 24, 1, 3}},
    };
    for (uint32_t mfn = 1; mfn < records.size(); ++mfn) {
      std::vector<KeyEntry> keys;
      for (const Word& w : records[mfn]) keys.push_back({w.key, {0, w.tag, w.occ, w.cnt}});
      ASSERT_TRUE(file_->Update(mfn, keys).ok());
    }
  }
  testsupport::TempDir dir_;
  std::unique_ptr<InvertedFile> file_;
};

// The operators as the CDS/ISIS reference manual's search language chapter
// defines them (field level and proximity operators, operand qualifier,
// operator precedence), on its WATER/SOIL/BALANCE examples.
TEST_F(PositionalSearchTest, FieldAndProximityOperators) {
  struct Case {
    const char* expression;
    Mfns hits;
  } cases[] = {
      {"WATER * BALANCE", {1, 2, 3, 7}},
      {"WATER * SOIL", {4, 5, 6}},
      {"WATER (G) SOIL", {4, 6}},  // same field, any occurrence
      {"WATER (F) SOIL", {6}},     // same occurrence
      {"water (f) soil", {6}},
      {"WATER(G)SOIL", {4, 6}},
      {"WATER . BALANCE", {1}},  // adjacent, in this order
      {"WATER .. BALANCE", {1, 2}},
      {"WATER ... BALANCE", {1, 2, 7}},
      {"BALANCE . WATER", {3}},
      {"WATER $ BALANCE", {1}},  // exactly: adjacent
      {"WATER $$ BALANCE", {2}},
      {"WATER $$$ BALANCE", {7}},
      {"WAT$ . BAL$", {1}},             // truncated terms
      {"WATER . OF . BALANCE", {2}},    // the left result keeps both words
      {"WATER (G) SOIL (F) AND", {6}},  // (F) binds tighter than (G)
      {"SOIL + WATER . BALANCE", {1, 4, 5, 6}},
      {"(WATER ^ SOIL) (G) BALANCE", {1, 2, 3, 7}},
      {"(WATER + SOIL) (F) AND", {6}},
      {"WATER/(69)", {4, 6}},
      {"WATER /( 24 , 69 )", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"WAT$/(69)", {4, 6}},
      {"WATER/(69) (F) SOIL", {6}},
      {"WATER/(24) * SOIL", {5}},
      {"WATER/(70)", {}},
      {"U.S.A.", {8}},  // periods inside a word are text
      {"U.S.A. .. WATER", {8}},
      {"\"PRECIO$\"", {8}},  // a quoted "$" is text
      {"PRECIO$", {7, 8}},
      {"\"WATER . BALANCE\"", {}},  // one literal term
  };
  for (const Case& c : cases) {
    Mfns hits;
    Status st = Search(*file_, c.expression, &hits);
    EXPECT_TRUE(st.ok()) << c.expression << " " << st.ToString();
    EXPECT_EQ(hits, c.hits) << c.expression;
  }
}

TEST_F(PositionalSearchTest, MalformedOperatorsAreSyntaxErrors) {
  struct Case {
    const char* expression;
    size_t position;
  } cases[] = {
      {"WATER .", 7},        {". WATER", 0},          {"WATER $", 7},
      {"WATER (X) SOIL", 6}, {"WATER (G)", 9},        {"(G) WATER", 0},
      {"WATER/(", 7},        {"WATER/()", 7},         {"WATER/(24", 9},
      {"WATER/(24;69)", 9},  {"WATER/(70000)", 12},   {"(WATER + SOIL)/(24)", 14},
      {"#1 * WATER", 0},     {"WATER . (F) SOIL", 8},
  };
  for (const Case& c : cases) {
    Mfns hits{99};
    Status st = Search(*file_, c.expression, &hits);
    EXPECT_EQ(st.code(), StatusCode::kSearchSyntax) << c.expression;
    EXPECT_EQ(st.position(), c.position) << c.expression << ": " << st.message();
    EXPECT_TRUE(hits.empty()) << c.expression;
  }
}

// The positional operators and qualifiers read postings term by term: a
// damaged inverted file is their error, never "no hits".
TEST(SearchDamageTest, PositionalSearchesThatMeetTheDamageFail) {
  using testing::Damage;
  struct Case {
    Damage damage;
    std::vector<const char*> expressions;
  } cases[] = {
      {Damage::kShortPosting, {"GOOD (F) BAD", "BAD/(1)", "B$/(1)", "GOOD . B$", "AAA * BAD/(1)"}},
      {Damage::kLongPosting, {"GOOD (G) BAD", "BAD $ GOOD", "B$/(1,2)"}},
      {Damage::kSplitPostings, {"BAD (F) GOOD", "GOOD/(1) + BAD/(1)"}},
      {Damage::kLongTerm, {"B$/(1)", "GOOD (G) B$"}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string db = dir.file("db");
    {
      auto file = testing::OpenOrDie(db);
      ASSERT_TRUE(file);
      ASSERT_TRUE(file->Update(2, KeysOf({"AAA", "GOOD"})).ok());
      ASSERT_TRUE(file->Update(3, KeysOf({"GOOD"})).ok());
    }
    ASSERT_TRUE(testing::DamageIndex(db, c.damage)) << testing::DamageName(c.damage);
    auto file = testing::OpenOrDie(db);
    ASSERT_TRUE(file);
    for (const char* e : c.expressions) {
      Mfns hits{99};
      EXPECT_EQ(Search(*file, e, &hits).code(), StatusCode::kIndexError)
          << testing::DamageName(c.damage) << ": " << e;
      EXPECT_TRUE(hits.empty()) << e;
    }
    Mfns hits;
    EXPECT_TRUE(Search(*file, "AAA (F) GOOD", &hits).ok());  // before the damage
    EXPECT_EQ(hits, Mfns{2});
  }
}

// The sample CDS database indexed with its own FST (70: authors whole, 24:
// title words, 69: keywords between < >).
class CdsSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    auto folder = testsupport::CopyTestData("isis/cds", dir_->path());
    std::string db = (folder / "cds").string();
    std::unique_ptr<MasterFile> mst;
    ASSERT_TRUE(MasterFile::Open(db, OpenMode::kReadOnly, &mst).ok());
    KeyExtractor fst;
    Status st = KeyExtractor::Load("@" + db + ".fst", db, &fst);
    ASSERT_TRUE(st.ok()) << st.ToString();
    file_ = testing::OpenOrDie(db).release();
    pft::MemoryEnvironment env;
    IndexBuilder builder(*file_);
    ASSERT_TRUE(builder.Begin().ok());
    ASSERT_TRUE(builder.Link(*mst, fst, env).ok());
    ASSERT_TRUE(builder.Load().ok());
  }
  static void TearDownTestSuite() {
    delete file_;
    delete dir_;
  }
  static Mfns Hits(const std::string& expression) {
    Mfns hits;
    Status st = Search(*file_, expression, &hits);
    EXPECT_TRUE(st.ok()) << expression << " " << st.ToString();
    return hits;
  }
  static bool Has(const Mfns& hits, uint32_t mfn) {
    return std::binary_search(hits.begin(), hits.end(), mfn);
  }
  static bool Within(const Mfns& inner, const Mfns& outer) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
  }
  static inline testsupport::TempDir* dir_ = nullptr;
  static inline InvertedFile* file_ = nullptr;
};

TEST_F(CdsSearchTest, OperatorsOnTheSampleDatabase) {
  // Record 4: title "<An> Electric hygrometer apparatus for measuring
  // water-vapour loss from plants in the field", keyword <water balance>.
  struct Case {
    const char* expression;
    uint32_t mfn;
    bool found;
  } cases[] = {
      {"ELECTRIC $ HYGROMETER", 4, true},
      {"HYGROMETER . ELECTRIC", 4, false},
      {"ELECTRIC $$ APPARATUS", 4, true},
      {"ELECTRIC $ APPARATUS", 4, false},
      {"ELECTRIC .. APPARATUS", 4, true},
      {"ELECTRIC (F) PLANTS", 4, true},
      {"WATER BALANCE/(69)", 4, true},
      {"WATER BALANCE/(24)", 4, false},
      {"HYGROMETER/(24)", 4, true},
      {"HYGROMETER/(69,70)", 4, false},
      {"HYGROMETERS/(69)", 4, true},
      {"HYGROM$/(69)", 4, true},
      {"HYGROMETER (G) HYGROMETERS", 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Has(Hits(c.expression), c.mfn), c.found) << c.expression;
  }
}

TEST_F(CdsSearchTest, EachOperatorNarrowsTheOneAbove) {
  for (const char* pair : {"PLANT|CHAMBER", "WATER|PLANTS", "EAST|PAKISTAN", "HUMID|TROPICAL",
                           "DELTAS|HUMID", "SOIL$|PAKISTAN"}) {
    std::string a(pair, std::strchr(pair, '|')), b(std::strchr(pair, '|') + 1);
    Mfns all = Hits(a + " * " + b), field = Hits(a + " (G) " + b),
         occurrence = Hits(a + " (F) " + b), near = Hits(a + " ... " + b),
         adjacent = Hits(a + " . " + b), exact = Hits(a + " $$$ " + b);
    EXPECT_TRUE(Within(field, all)) << pair;
    EXPECT_TRUE(Within(occurrence, field)) << pair;
    EXPECT_TRUE(Within(near, occurrence)) << pair;
    EXPECT_TRUE(Within(adjacent, near)) << pair;
    EXPECT_TRUE(Within(exact, near)) << pair;
    // Same field means same tag: the union over the FST's tags.
    Mfns by_tag;
    for (const char* tag : {"24", "69", "70"}) {
      Mfns one = Hits(a + "/(" + tag + ") (G) " + b + "/(" + tag + ")"), both;
      std::set_union(by_tag.begin(), by_tag.end(), one.begin(), one.end(),
                     std::back_inserter(both));
      by_tag = both;
    }
    EXPECT_EQ(field, by_tag) << pair;
  }
}

}  // namespace
}  // namespace isis::index
