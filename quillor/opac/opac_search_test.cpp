/*
 * Checks the rules that need no window: typed texts passed through SearchWords and OpacExpression
 * against the expected expressions, stopword loading by file name in any case, and the word the
 * dictionary lists from.
 */
#include "quillor/opac/opac_search.h"

#include <gtest/gtest.h>

#include "testing/testsupport.h"

namespace quillor::opac {
namespace {

TEST(OpacSearchTest, TypedTextsBecomeExpressions) {
  // Three stopwords, one per line, so "AGUA DE LA FUENTE" keeps only AGUA and FUENTE.
  const isis::index::Stopwords stopwords = isis::index::Stopwords::Parse("DE\nLA\nY\n");
  const struct {
    const char* text;
    const char* restriction;
    const char* expression;
  } cases[] = {
      {"AGUA  POTABLE", "TIPO:LIBRO", "(P:AGUA* P:POTABLE) * TIPO:LIBRO"},
      {"AGUA   POTABLE ", "", "P:AGUA* P:POTABLE"},
      {" AGUA", "", "P:AGUA"},
      {"AGUA DE LA FUENTE", "", "P:AGUA* P:FUENTE"},
      {"AGU$ (FUENTE) \"RIO\"", "", "P:AGU$* P:FUENTE* P:RIO"},
      {"A+B*C^D #3 X/(245) U.S.A.", "", "P:ABCD* P:3* P:X245* P:USA"},
      {"+ * ^", "TIPO:MAPA", ""},
      {"DE LA Y", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpacExpression(SearchWords(c.text, stopwords), c.restriction), c.expression)
        << c.text;
  }
}

TEST(OpacSearchTest, StopwordsComeFromTheDatabasesFileWhateverItsCase) {
  testsupport::TempDir dir;
  // The file name is upper case while the path asked for is lower case, so the load depends on the
  // case-blind lookup.
  testsupport::WriteFileBytes(dir.path() / "MARC.STW", "DE\nLA\n");
  const isis::index::Stopwords found = LoadStopwords(dir.file("marc"));
  EXPECT_EQ(SearchWords("CUENTOS DE LA SELVA", found),
            (std::vector<std::string>{"CUENTOS", "SELVA"}));
  // With no "otra.stw" the table is empty, and "DE" is searched like any other word.
  const isis::index::Stopwords none = LoadStopwords(dir.file("otra"));
  EXPECT_EQ(SearchWords("CUENTOS DE", none), (std::vector<std::string>{"CUENTOS", "DE"}));
}

TEST(OpacSearchTest, TheWordBeingTypedIsAfterTheLastBlank) {
  EXPECT_EQ(WordBeingTyped("HISTORIA AR"), "AR");
  EXPECT_EQ(WordBeingTyped("ARBOL"), "ARBOL");
  EXPECT_EQ(WordBeingTyped("HISTORIA "), "");
}

}  // namespace
}  // namespace quillor::opac
