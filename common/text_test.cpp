#include "common/text.h"

#include <gtest/gtest.h>

#include "testing/testsupport.h"

namespace {

TEST(ReplaceAll, NeverSearchesTheReplacement) {
  struct Case {
    std::string text, search, replacement, expected;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"}, {"a-b-c", "-", "", "abc"}, {"abab", "ab", "b", "bb"},
      {"xyz", "q", "r", "xyz"},     {"", "a", "b", ""},        {"aXbX", "X", "XX", "aXXbXX"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.search, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.search;
  }
  std::string text = "abc";
  ReplaceAll(text, "", "x");  // an empty search would never end
  EXPECT_EQ(text, "abc");
}

TEST(WordAt, Cases) {
  EXPECT_EQ(WordAt("7 días", 1), "7");
  EXPECT_EQ(WordAt("7", 1), "7");
  EXPECT_EQ(WordAt("ab", 3), "");
  EXPECT_EQ(WordAt("uno dos tres", 5), "dos");
  EXPECT_EQ(WordAt("uno dos", 4), "");
  EXPECT_EQ(WordAt("uno", 0), "uno");
}

TEST(PathHelpers, BothSeparators) {
  struct Case {
    std::string path, folder, name, after_backslash;
  } cases[] = {
      {"C:\\A\\marc", "C:\\A\\", "marc", "marc"},
      {"marc", "", "marc", "marc"},
      {"C:\\A\\", "C:\\A\\", "", "C:\\A\\"},
      {"/home/q/marc/marc", "/home/q/marc/", "marc", "marc"},
      {"\\marc/x\\y", "\\marc/x\\", "y", "y"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(AfterLastBackslash(c.path), c.after_backslash) << c.path;
  }
}

TEST(AfterLastBlank, Cases) {
  EXPECT_EQ(AfterLastBlank("Juan Pérez"), "Pérez");
  EXPECT_EQ(AfterLastBlank("solo"), "solo");
  EXPECT_EQ(AfterLastBlank("con blanco "), "con blanco ");
  EXPECT_EQ(AfterLastBlank("a b c"), "c");
}

TEST(Lines, LineOfAndCountLines) {
  const std::string two = "uno\r\ndos";
  EXPECT_EQ(LineOf(two, 1), "uno");
  EXPECT_EQ(LineOf(two, 2), "dos");
  EXPECT_EQ(LineOf(two, 3), "");
  EXPECT_EQ(LineOf(two, 0), "");
  EXPECT_EQ(LineOf("a\r\n\r\nc", 2), "");
  EXPECT_EQ(LineOf("a\r\n\r\nc", 3), "c");

  struct Case {
    std::string text;
    int lines;
  } cases[] = {
      {"", 0}, {"A", 1}, {"A\r\nB", 2}, {"A\r\n", 2}, {"A\r\n\r\nB", 2}, {"\r\n", 1}, {"A\nB", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountLines(c.text), c.lines) << c.text;
}

TEST(Subfields, ValueNthAndCount) {
  EXPECT_EQ(CountSubfields("^a^b^c"), 3);
  EXPECT_EQ(NthSubfield("^a^b^c", 2), "^b");
  EXPECT_EQ(SubfieldValue("^a^b^c", 'b'), "");
  EXPECT_EQ(SubfieldValue("10^aTítulo^bresto", 'b'), "resto");
  EXPECT_EQ(SubfieldValue("10^aTítulo^bresto", 'a'), "Título");
  EXPECT_EQ(SubfieldValue("^aX^ay", 'a'), "X");
  EXPECT_EQ(SubfieldValue("^aX", 'A'), "");
  EXPECT_EQ(NthSubfield("##^aUno^bDos", 1), "^aUno");
  EXPECT_EQ(NthSubfield("##^aUno^bDos", 2), "^bDos");
  EXPECT_EQ(NthSubfield("##^aUno^bDos", 3), "");
  EXPECT_EQ(NthSubfield("sin marcas", 1), "");
  // A "^" right after a mark is a code, not a mark.
  EXPECT_EQ(CountSubfields("^^x^a"), 2);
  EXPECT_EQ(NthSubfield("^^x^ay", 1), "^^x");
  EXPECT_EQ(NthSubfield("^^x^ay", 2), "^ay");
  EXPECT_EQ(CountSubfields("abc^"), 1);
  EXPECT_EQ(NthSubfield("abc^", 1), "^");
}

TEST(AddSubfieldToLine, Cases) {
  struct Case {
    std::string text;
    int line;
    std::string expected;
  } cases[] = {
      {"", 3, "^xv"},
      {"A", 1, "A^xv"},
      {"A\r\nB", 1, "A^xv\r\nB"},
      {"A\r\nB", 2, "A\r\nB^xv"},
      {"A", 3, "A\r\n\r\n^xv"},
      {"A\r\n", 2, "A\r\n^xv"},
      {"A\r\n", 3, "A\r\n\r\n^xv"},
      {"A\r\n\r\n", 3, "A\r\n\r\n^xv\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddSubfieldToLine(c.text, "v", c.line, 'x'), c.expected) << c.text << " " << c.line;
  }
}

TEST(Keys, NormalizeKeyAndFoldCapitals) {
  // CP1252 bytes: "Peña ¿Quién?"
  EXPECT_EQ(NormalizeKey("Pe\xF1"
                         "a \xBFQui\xE9n?"),
            "PENA \xA8QUIEN?");
  EXPECT_EQ(NormalizeKey("\xE1\xE4\xE9\xEB\xED\xEF\xF3\xF6\xFA\xFC\xE7\xF1"), "AAEEIIOOUUCN");
  EXPECT_EQ(NormalizeKey("\xA1"
                         "1\xAA"
                         "2\xBA"),
            "\xAD"
            "1|2\xA7");
  // Accented letters outside the table are upper-cased but not folded.
  EXPECT_EQ(NormalizeKey("\xE0\xE8\xE2"), "\xC0\xC8\xC2");
  EXPECT_EQ(NormalizeKey("t:historia$"), "T:HISTORIA$");

  EXPECT_EQ(FoldCapitals("\xD1\xF1\xC1\xE1\xC9\xCD\xD3\xDA\xDC\xC7"),
            "N\xF1"
            "A\xE1"
            "EIOUUC");
  EXPECT_EQ(FoldCapitals("\xBF\xA1\xAA\xBA"), "\xBF\xA1\xAA\xBA");
}

TEST(ReadWithoutComments, CommentRules) {
  testsupport::TempDir dir;
  struct Case {
    std::string file, expected;
  } cases[] = {
      {"sin comentarios\r\n", "sin comentarios\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"uno /* nota */ dos\n", "uno  dos\r\n"},
      {"a/*x*/b/*y*/c\n", "ab\r\n"},  // the text after a second closed comment is dropped
      {"a/*x*/b/*y\nz*/c/*w*/d\n", "ab\r\nc/*w*/d\r\n"},
      {"a /* abre\nmedio\ncierra */ fin\n", "a \r\n\r\n fin\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string path = dir.file("f.pft");
    testsupport::WriteFileBytes(path, c.file);
    EXPECT_EQ(ReadWithoutComments(path), c.expected) << c.file;
  }
  EXPECT_EQ(ReadWithoutComments(dir.file("missing.pft")), "");
}

TEST(DateStamp, DayMonthYear) {
  using namespace std::chrono;
  EXPECT_EQ(DateStamp(year_month_day{year(2004), month(3), day(5)}), "05032004");
  EXPECT_EQ(DateStamp(year_month_day{year(1999), month(12), day(31)}), "31121999");
  EXPECT_EQ(DateStamp().size(), 8u);
}

}  // namespace
