#include "isis/api/dump_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace isis {
namespace {

using Fields = std::vector<Field>;

// Fields as comparable pairs.
std::vector<std::pair<int, std::string>> Pairs(const Fields& fields) {
  std::vector<std::pair<int, std::string>> out;
  for (const Field& f : fields) out.emplace_back(f.tag, f.value);
  return out;
}

TEST(DumpForm, WritesOneElementPerOccurrence) {
  const Fields fields = {{245, "^aTitle.^bsub"}, {650, "A & B <x>"}, {1, std::string("a\0b", 3)}};
  EXPECT_EQ(DumpFields(fields),
            "<245>^aTitle.^bsub</245>\n<650>A &amp; B &lt;x></650>\n<1>a&#0;b</1>\n");
  EXPECT_EQ(DumpFields({}), "");
}

TEST(DumpForm, RoundTripsRandomRecords) {
  // Texts drawn from the characters that could confuse the form: delimiters,
  // line breaks, markup, references, and every other byte now and then.
  const std::string tricky[] = {"<",  ">",    "&",    "</245>", "&lt;", "&#0;", "\r\n", "\n",
                                "^a", "\xDE", "\xB7", "|",      " ",    "</",   "<1>"};
  std::mt19937 rng(12345);
  for (int round = 0; round < 500; ++round) {
    Fields fields;
    const int count = static_cast<int>(rng() % 8);
    for (int i = 0; i < count; ++i) {
      std::string value;
      const int pieces = static_cast<int>(rng() % 10);
      for (int p = 0; p < pieces; ++p) {
        if (rng() % 3 == 0) {
          value += static_cast<char>(rng() % 256);
        } else {
          value += tricky[rng() % std::size(tricky)];
        }
      }
      fields.push_back({static_cast<int>(rng() % 999) + 1, value});
    }
    const std::string dump = DumpFields(fields);
    std::optional<Fields> back = ParseDump(dump);
    ASSERT_TRUE(back.has_value()) << dump;
    EXPECT_EQ(Pairs(*back), Pairs(fields)) << dump;
  }
}

TEST(DumpForm, ReadsWhatFormatsWrite) {
  struct Case {
    const char* text;
    Fields expected;
  };
  const Case cases[] = {
      {"", {}},
      {"  \r\n", {}},
      {"<245>^aA <The> title</245>", {{245, "^aA <The> title"}}},
      {"<020>x</20>\r\n<100>y</100>", {{20, "x"}, {100, "y"}}},
      {"<1>Smith & Sons &amp; &gt; &#65;</1>", {{1, "Smith & Sons & > A"}}},
      {"<1>a</2></1>", {{1, "a</2>"}}},
      {"<1></1>", {{1, ""}}},
  };
  for (const Case& c : cases) {
    std::optional<Fields> fields = ParseDump(c.text);
    ASSERT_TRUE(fields.has_value()) << c.text;
    EXPECT_EQ(Pairs(*fields), Pairs(c.expected)) << c.text;
  }
}

TEST(DumpForm, RejectsMalformedText) {
  const char* malformed[] = {"x<1>a</1>",        "<1>a",     "<1>a</2>",
                             "<a>x</a>",         "<0>x</0>", "<1>a</1>junk",
                             "<99999>x</99999>", "<1",       "<>x</>"};
  for (const char* text : malformed) EXPECT_FALSE(ParseDump(text).has_value()) << text;
}

TEST(DumpForm, CutKeepsWholeElements) {
  const std::string dump = DumpFields({{1, "aaaa"}, {2, "b\nb</"}, {3, "cc"}});
  // "<1>aaaa</1>\n" is 12 bytes; "<2>b\nb&lt;/</2>\n" 16 more.
  EXPECT_EQ(CutDump(dump, 1000), dump);
  EXPECT_EQ(CutDump(dump, 12), "<1>aaaa</1>\n");
  EXPECT_EQ(CutDump(dump, 27), "<1>aaaa</1>\n");
  EXPECT_EQ(CutDump(dump, 28), "<1>aaaa</1>\n<2>b\nb&lt;/</2>\n");
  EXPECT_EQ(CutDump(dump, 5), "<1>aa");  // not even one element fits
  EXPECT_EQ(CutDump(dump, 0), "");
  EXPECT_TRUE(ParseDump(CutDump(dump, 30)).has_value());
}

}  // namespace
}  // namespace isis
