#include "isis/index/search.h"

#include <gtest/gtest.h>

#include "isis/index/index_test_util.h"
#include "isis/index/inverted_file.h"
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

}  // namespace
}  // namespace isis::index
