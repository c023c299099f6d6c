#include "common/codepage.h"

#include <gtest/gtest.h>

namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// Every byte of each page reaches the other page, and back when the character
// exists in both; the rest follow the documented replacements.
TEST(CodePage, OemAnsiEveryByte) {
  int oem_round_trips = 0, ansi_round_trips = 0;
  for (int b = 0; b < 256; ++b) {
    std::string ansi = OemToAnsi(Byte(b));
    ASSERT_EQ(ansi.size(), 1u);
    if (ToUnicode(static_cast<unsigned char>(ansi[0]), CodePage::Cp1252) ==
        ToUnicode(static_cast<unsigned char>(b), CodePage::Cp850)) {
      EXPECT_EQ(AnsiToOem(ansi), Byte(b)) << b;
      ++oem_round_trips;
    }
    std::string oem = AnsiToOem(Byte(b));
    ASSERT_EQ(oem.size(), 1u);
    if (ToUnicode(static_cast<unsigned char>(oem[0]), CodePage::Cp850) ==
        ToUnicode(static_cast<unsigned char>(b), CodePage::Cp1252)) {
      EXPECT_EQ(OemToAnsi(oem), Byte(b)) << b;
      ++ansi_round_trips;
    }
  }
  // ASCII, the 96 characters of A0..FF and ƒ exist in both pages.
  EXPECT_EQ(oem_round_trips, 128 + 96 + 1);
  EXPECT_EQ(ansi_round_trips, 128 + 96 + 1);
}

TEST(CodePage, KnownPairsAndReplacements) {
  struct Case {
    int oem, ansi;
  } pairs[] = {
      {0xA4, 0xF1},  // ñ
      {0xA5, 0xD1},  // Ñ
      {0xA8, 0xBF},  // ¿
      {0xAD, 0xA1},  // ¡
      {0xA6, 0xAA},  // ª
      {0xA7, 0xBA},  // º
      {0x82, 0xE9},  // é
      {0x9F, 0x83},  // ƒ
      {0xFF, 0xA0},  // no-break space
  };
  for (const Case& p : pairs) {
    EXPECT_EQ(OemToAnsi(Byte(p.oem)), Byte(p.ansi)) << p.oem;
    EXPECT_EQ(AnsiToOem(Byte(p.ansi)), Byte(p.oem)) << p.ansi;
  }
  EXPECT_EQ(OemToAnsi("\xC4\xB3\xDA\xB0\xD5\xF2"), "-|+#i_");
  EXPECT_EQ(AnsiToOem("\x80\x85\x93\x94\x96\x8A\x9C\x81"), "E.\"\"-So?");
  EXPECT_EQ(AnsiToOem("\x95"), "\xFA");  // • → ·
}

TEST(CodePage, Utf8RoundTripsEveryByte) {
  for (CodePage page : {CodePage::Cp850, CodePage::Cp1252, CodePage::Latin1}) {
    for (int b = 0; b < 256; ++b) {
      if (ToUnicode(static_cast<unsigned char>(b), page) == 0xFFFD) continue;
      std::string utf8 = ConvertText(Byte(b), page, CodePage::Utf8);
      EXPECT_EQ(ConvertText(utf8, CodePage::Utf8, page), Byte(b))
          << "page " << static_cast<int>(page) << " byte " << b;
    }
  }
  EXPECT_EQ(OemToUtf8("Espa\xA4"
                      "a"),
            "España");
  EXPECT_EQ(Utf8ToAnsi("¿Qué?"), "\xBFQu\xE9?");
}

TEST(CodePage, Utf8ComposesAndReplaces) {
  struct Case {
    std::string utf8, oem;
  } cases[] = {
      {"Jose\xCC\x81", "Jos\x82"},  // e + combining acute
      {"n\xCC\x83o", "\xA4o"},      // n + combining tilde
      {"Erd\xC5\x91s", "Erdos"},    // ő has no CP850 form
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz"},                               // Łódź
      {"o\xCC\x8B", "o"},                   // o + double acute: base only
      {"\xD0\x9C\xD0\xB8\xD1\x80", "???"},  // Cyrillic
      {"a\xFF"
       "b",
       "a?b"},               // malformed byte
      {"a\xE2\x82", "a??"},  // truncated sequence
      {"\xC0\xAF", "??"},    // overlong
      {"\xE2\x80\x9CHola\xE2\x80\x9D", "\"Hola\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToOem(c.utf8), c.oem) << c.utf8;
}

TEST(CodePage, Latin1ToOem) {
  EXPECT_EQ(Latin1ToOem("Salud p\xFA"
                        "blica"),
            "Salud p\xA3"
            "blica");
  for (int b = 0xA0; b < 256; ++b) {
    EXPECT_EQ(ConvertText(Latin1ToOem(Byte(b)), CodePage::Cp850, CodePage::Latin1), Byte(b));
  }
}

}  // namespace
