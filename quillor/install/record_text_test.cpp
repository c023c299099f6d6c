#include "quillor/install/record_text.h"

#include <gtest/gtest.h>

namespace quillor::install {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

const sys_days kToday = sys_days{2024y / 3 / 1};

TEST(RecordTextTest, BlocksCommentsAndLineEnds) {
  std::vector<isis::Record> records;
  std::string error;
  const std::string text =
      "# catálogo\r\n245\t10^aCuentos de la selva\r\n859\t^a000001\r\n\r\n\r\n"
      "# segundo\n8\t##^aespañol\n   \n20\t{HOY-1} (vencido)";
  ASSERT_TRUE(ParseRecordText(text, kToday, &records, &error)) << error;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].mfn, 1);
  ASSERT_EQ(records[0].fields.size(), 2u);
  EXPECT_EQ(records[0].fields[0].tag, 245);
  EXPECT_EQ(records[0].fields[0].value, "10^aCuentos de la selva");
  EXPECT_EQ(*records[1].occurrence(8, 1), "##^aespañol");
  EXPECT_EQ(*records[2].occurrence(20, 1), "20240229 (vencido)");
  EXPECT_EQ(records[2].mfn, 3);
}

TEST(RecordTextTest, DatesAcrossMonthsAndYears) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"{HOY}", "20240301"},      {"{HOY+31}", "20240401"},
      {"{HOY-61}", "20231231"},   {"a{HOY}b{HOY+1}c", "a20240301b20240302c"},
      {"sin fecha", "sin fecha"},
  };
  for (const Case& c : cases) {
    std::string value = c.in;
    ASSERT_TRUE(ExpandDates(value, kToday)) << c.in;
    EXPECT_EQ(value, c.out) << c.in;
  }
}

TEST(RecordTextTest, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"245 sin tabulador", "línea 1:"},
      {"245\tbien\nabc\tmal", "línea 2:"},
      {"0\tcero", "línea 1:"},
      {"40000\tgrande", "línea 1:"},
      {"\tsin etiqueta", "línea 1:"},
      {"1\t", "línea 1:"},
      {"# c\n\n50\t{HOY+x}", "línea 3:"},
      {"50\t{HOY-5", "línea 1:"},
      {"50\t{HOY+}", "línea 1:"},
  };
  for (const Case& c : cases) {
    std::vector<isis::Record> records{isis::Record{}};
    std::string error;
    EXPECT_FALSE(ParseRecordText(c.text, kToday, &records, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    EXPECT_EQ(records.size(), 1u) << "output left as it was";
  }
}

}  // namespace
}  // namespace quillor::install
