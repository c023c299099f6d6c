#include "isis/index/fst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "isis/index/key_fold.h"

namespace isis::index {
namespace {

TEST(FstTest, ParsesLines) {
  std::vector<FstLine> lines;
  Status st = ParseFst(
      "70 0 MHU,(V70/)\r\n\r\n24  4  MHU,V24\n1 8 'P:',v24\n2 5 '/TI=/' , v24^a\n3 6 v69\n"
      "4 8 `KW='`,v69\n",
      &lines);
  ASSERT_TRUE(st.ok()) << st.ToString();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].id, 70);
  EXPECT_EQ(lines[0].technique, 0);
  EXPECT_EQ(lines[0].format, "MHU,(V70/)");
  EXPECT_EQ(lines[1].format, "MHU,V24");
  EXPECT_EQ(lines[2].prefix, "P:");
  EXPECT_EQ(lines[2].format, "v24");
  EXPECT_EQ(lines[3].prefix, "TI=");
  EXPECT_EQ(lines[3].format, "v24^a");
  EXPECT_EQ(lines[4].prefix, "");  // no literal: no prefix
  EXPECT_EQ(lines[4].format, "v69");
  EXPECT_EQ(lines[5].prefix, "KW='");  // backquotes: the prefix may hold a quote
  EXPECT_EQ(lines[5].format, "v69");
}

TEST(FstTest, RejectsMalformedLines) {
  struct Case {
    const char* text;
    size_t position;  // where the malformed line starts
  } cases[] = {{"x 0 v1", 0},
               {"10 9 v1", 0},
               {"10", 0},
               {"10 -1 v1", 0},
               {"70000 0 v1", 0},
               {"1 0 v1\n2 a v2", 7},
               {"1 0 v1\r\n\r\n2 a v2", 10}};
  for (const Case& c : cases) {
    std::vector<FstLine> lines;
    Status st = ParseFst(c.text, &lines);
    EXPECT_EQ(st.code(), StatusCode::kFstError) << c.text;
    EXPECT_NE(st.message().find("FST line"), std::string::npos) << c.text;
    EXPECT_EQ(st.position(), c.position) << c.text;
  }
}

std::vector<std::string> Keys(int technique, const std::string& prefix, const std::string& output,
                              const Stopwords& stw = {}) {
  FstLine line{5, technique, prefix, ""};
  std::vector<KeyEntry> entries;
  SplitKeys(line, output, stw, 9, &entries);
  std::vector<std::string> keys;
  for (const KeyEntry& e : entries) {
    keys.push_back(e.key + "@" + std::to_string(e.posting.occ) + "." +
                   std::to_string(e.posting.cnt));
    EXPECT_EQ(e.posting.mfn, 9u);
    EXPECT_EQ(e.posting.tag, 5);
  }
  return keys;
}

using V = std::vector<std::string>;

TEST(FstTest, Techniques) {
  Stopwords stw = Stopwords::Parse("THE\r\nof\n\n");
  EXPECT_EQ(Keys(0, "",
                 "Garc\xa1"
                 "a, Ana\n\nPeres, J.\n"),
            (V{"GARCIA, ANA@1.1", "PERES, J.@2.1"}));
  EXPECT_EQ(Keys(1, "", "^aParis^bUnesco^c-1965"), (V{"PARIS@1.1", "UNESCO@1.2", "-1965@1.3"}));
  EXPECT_EQ(Keys(1, "", "Lead^a^bLast"), (V{"LEAD@1.1", "LAST@1.2"}));
  EXPECT_EQ(Keys(2, "", "Paper on: <plant physiology><moisture> <x"),
            (V{"PLANT PHYSIOLOGY@1.1", "MOISTURE@1.2"}));
  EXPECT_EQ(Keys(3, "", "a /one/ b /two/ /"), (V{"ONE@1.1", "TWO@1.2"}));
  EXPECT_EQ(Keys(4, "", "The measurement of water-vapour\nloss", stw),
            (V{"MEASUREMENT@1.2", "WATER@1.4", "VAPOUR@1.5", "LOSS@2.1"}));
  EXPECT_EQ(Keys(8, "P:", "agua  potable of", stw), (V{"P:AGUA@1.1", "P:POTABLE@1.2"}));
  EXPECT_EQ(Keys(5, "S:", "^aUno^b ^cDos"), (V{"S:UNO@1.1", "S:DOS@1.2"}));
  EXPECT_EQ(Keys(6, "D:", "<vacios>"), (V{"D:VACIOS@1.1"}));
  EXPECT_EQ(Keys(4, "", std::string(35, 'x')), (V{std::string(30, 'X') + "@1.1"}));
  EXPECT_EQ(Keys(0, "", "   \n"), V{});
}

// Keys that share their first sixteen bytes or are prefixes of one another,
// NUL bytes included, equal keys with several postings, and repeats: the
// order is the entries' own and each entry is kept once.
TEST(FstTest, CanonicalizeSortsAndDropsDuplicates) {
  const std::string shared = "P:CONSTITUCIONAL";  // sixteen bytes
  const std::string pieces[] = {"",  "A", std::string(1, '\0'), "AB", "Z", std::string("A\0", 2),
                                "S", "ES"};
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<KeyEntry> e;
    const size_t n = rng() % 40;
    for (size_t i = 0; i < n; ++i) {
      std::string key = (rng() % 2 ? shared : "P:") + pieces[rng() % 8] + pieces[rng() % 8];
      e.push_back({key.substr(0, kMaxKeyLength),
                   {7, static_cast<uint16_t>(rng() % 2), 1, static_cast<uint16_t>(1 + rng() % 2)}});
    }
    std::vector<KeyEntry> expected = e;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    Canonicalize(&e);
    ASSERT_EQ(e, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace isis::index
