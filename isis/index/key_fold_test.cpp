#include "isis/index/key_fold.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/text.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

// Under every locale: keys fold by table, never by the C library's case rules
// (tr_TR raises "i" to itself).
class KeyFoldUnderLocale : public testsupport::UnderEachLocale {};

TEST_P(KeyFoldUnderLocale, MakesKeys) {
  struct Case {
    std::string text, key;
  } cases[] = {
      {"pe\xa4"
       "a",
       "PENA"},  // ñ
      {"\xa5"
       "AND\xe9",
       "NANDU"},                                         // Ñ, ú
      {"\xa0\xb5\x82\x90\xa1\xd6\xa2\xe0", "AAEEIIOO"},  // á Á é É í Í ó Ó
      {"\x87\x80\x81\x9a", "CCUU"},                      // ç Ç ü Ü
      {"  garc\xa1"
       "a  ",
       "GARCIA"},  // blanks trimmed
      {"\xa8"
       "qui\x82n?",
       "\xa8QUIEN?"},  // ¿ stays ¿
      {"indice ibid", "INDICE IBID"},
      {"", ""},
      {std::string(40, 'a'), std::string(30, 'A')},         // cut at 30
      {std::string(29, 'a') + " b", std::string(29, 'A')},  // no trailing blank after the cut
  };
  for (const Case& c : cases) EXPECT_EQ(MakeKey(c.text), c.key) << c.text;
}

QUILLOR_UNDER_EACH_LOCALE(KeyFoldUnderLocale);

// A search term typed in CP1252 reaches the engine as NormalizeKey gives it,
// converted to CP850 (except "¿", "¡" and "º", which NormalizeKey already
// turns into their CP850 bytes); the index folds stored CP850 text. Both must
// meet, and for the letters NormalizeKey folds the key must be its output.
TEST(KeyFoldTest, AgreesWithNormalizeKey) {
  const std::string already_oem = "\xbf\xa1\xba";  // CP1252 ¿ ¡ º
  for (int c = 0x20; c < 0x100; ++c) {
    std::string ansi(1, static_cast<char>(c));
    std::string normalized = NormalizeKey(ansi);
    std::string sent =
        already_oem.find(ansi) != std::string::npos ? normalized : AnsiToOem(normalized);
    std::string stored = AnsiToOem(ansi);
    EXPECT_EQ(MakeKey(sent), MakeKey(stored)) << "CP1252 byte " << c;
    if (sent.size() == 1 && static_cast<unsigned char>(sent[0]) < 0x80 &&
        static_cast<unsigned char>(stored[0]) >= 0x80) {
      EXPECT_EQ(MakeKey(stored), sent) << "CP1252 byte " << c;
    }
  }
}

TEST(KeyFoldTest, WordBytes) {
  for (char c : std::string("azAZ09\xa4\xa5\x82\x91")) EXPECT_TRUE(IsWordByte(c)) << int(c);
  for (char c : std::string(" ,.;-<>/^\xa8\xad")) EXPECT_FALSE(IsWordByte(c)) << int(c);
}

}  // namespace
}  // namespace isis::index
