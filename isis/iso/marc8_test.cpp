#include "isis/iso/marc8.h"

#include <gtest/gtest.h>

namespace isis {
namespace {

TEST(Marc8, ToUtf8) {
  struct Case {
    std::string marc8, utf8;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\xE2"
       "e",
       "e\xCC\x81"},  // acute before e → e + U+0301
      {"\xE3\xE2"
       "a",
       "a\xCC\x82\xCC\x81"},                                         // two marks keep their order
      {"\xA1\xB1\xB2", "\xC5\x81\xC5\x82\xC3\xB8"},                  // Ł ł ø
      {"\xC5\xC6\xC7\xC8", "\xC2\xBF\xC2\xA1\xC3\x9F\xE2\x82\xAC"},  // ¿ ¡ ß €
      {"\x88"
       "The\x89 end",
       "The end"},                                         // non-sorting markers dropped
      {"x\x1B(NAB\x1B(By", "x\xEF\xBF\xBD\xEF\xBF\xBDy"},  // Cyrillic set
      {"\x1B$1!!!\x1B(Bz", "\xEF\xBF\xBDz"},               // CJK: three bytes, one character
      {"H\x1B"
       "b2\x1BsO",
       "H\xE2\x82\x82O"},             // subscript two
      {"x\x1Bp2\x1Bs", "x\xC2\xB2"},  // superscript two
      {"end\xE2", "end\xCC\x81"},     // a mark with no letter stays alone
      {"\x1B", ""},                   // lone escape at the end
      {"\x1B$", ""},
      {"\xAF\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // unassigned bytes
  };
  for (const Case& c : cases) EXPECT_EQ(Marc8ToUtf8(c.marc8), c.utf8) << c.marc8;
}

TEST(Marc8, FromUtf8) {
  struct Case {
    std::string utf8, marc8;
  } cases[] = {
      {"Jos\xC3\xA9",
       "Jos\xE2"
       "e"},  // composed é → acute, e
      {"Jose\xCC\x81",
       "Jos\xE2"
       "e"},  // decomposed é
      {"\xE1\xBA\xA5",
       "\xE3\xE2"
       "a"},  // ấ: circumflex, then acute
      {"\xC3\xB1"
       "and\xC3\xBA",
       "\xE4n"
       "and\xE2u"},                       // ñ ú
      {"\xC5\x81\xC3\x93", "\xA1\xE2O"},  // Ł Ó
      {"\xD0\x9C", "?"},                  // Cyrillic has no MARC-8 form here
      {"\xC2\xBD", "?"},                  // ½
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToMarc8(c.utf8), c.marc8) << c.utf8;
}

TEST(Marc8, ToCodePageComposes) {
  struct Case {
    std::string marc8, cp850;
  } cases[] = {
      {"Jos\xE2"
       "e",
       "Jos\x82"},  // é
      {"\xE4n"
       "and\xE2u",
       "\xA4"
       "and\xA3"},            // ñandú
      {"\xE5o", "o"},         // ō: the macron has no CP850 form
      {"\xA1\xB2", "L\x9B"},  // Ł ø
      {"x\xE2", "x"},         // a trailing mark is dropped
      {"\x1B(N\x41", "?"},    // Cyrillic
  };
  for (const Case& c : cases) EXPECT_EQ(Marc8ToCodePage(c.marc8, CodePage::Cp850), c.cp850);
  EXPECT_EQ(Marc8ToCodePage("\xE2"
                            "e",
                            CodePage::Utf8),
            "e\xCC\x81");
}

TEST(Marc8, EveryAnselCharacterRoundTrips) {
  for (int b = 0xA1; b <= 0xFE; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = Marc8ToUtf8(one + "a");
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;  // unassigned
    EXPECT_EQ(Utf8ToMarc8(utf8), one + "a") << std::hex << b;
  }
}

}  // namespace
}  // namespace isis
