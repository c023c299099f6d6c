#include "ui/qt/cp1252.h"

#include <gtest/gtest.h>

namespace ui::qt {
namespace {

TEST(Cp1252Test, ConvertsBothWays) {
  struct Case {
    std::string cp1252;
    QString unicode;
  } cases[] = {
      {"", ""},
      {"MFN 12", "MFN 12"},
      {"Pe\xF1"
       "a \xBFQui\xE9n?",
       QString::fromUtf8("Peña ¿Quién?")},
      {"\x80 \x93"
       "cita\x94 \x85",
       QString::fromUtf8("€ “cita” …")},
      {"\xC1\xC9\xCD\xD3\xDA\xDC\xE7\xAA\xBA", QString::fromUtf8("ÁÉÍÓÚÜçªº")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromCp1252(c.cp1252), c.unicode) << c.cp1252;
    EXPECT_EQ(ToCp1252(c.unicode), c.cp1252) << c.cp1252;
  }
}

TEST(Cp1252Test, CharactersOutsideTheCodePageGetReplacements) {
  EXPECT_EQ(ToCp1252(QString::fromUtf8("Łódź 日")),
            "L\xF3"
            "dz ?");
  EXPECT_EQ(FromCp1252("\x81"), QString(QChar(0xFFFD)));
}

}  // namespace
}  // namespace ui::qt
