/*
 * Checks the date helpers and the dated table writer against a fixed day, 12 April 2004. It covers
 * the shown and listed forms of stored dates, the parsing of typed dates, the Today override and
 * its reset, and both the text transform and the failure behaviour of WriteDatedFst. The override
 * is cleared inside the test that sets it, so later tests see the local day.
 */
#include "quillor/circulation/dates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "quillor/circulation/dated_fst.h"
#include "quillor/install/installer.h"
#include "testing/testsupport.h"

namespace quillor::circulation {
namespace {

using namespace std::chrono_literals;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

constexpr std::chrono::sys_days kDay{2004y / 4 / 12};

TEST(DatesTest, ShownForms) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* listed;
  } cases[] = {
      {"20040420", "20/04/2004", "20/04/2004"},
      {"", "//", "  /  /    "},
      {"200404", "/04/2004", "/04/2004"},  // a damaged date shows what it has
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayDate(c.stored), c.shown) << c.stored;
    EXPECT_EQ(ListDate(c.stored), c.listed) << c.stored;
  }
}

TEST(DatesTest, TypedDates) {
  struct Case {
    const char* typed;
    const char* stored;  // "" when not a date
  } cases[] = {
      {"31/12/2004", "20041231"}, {"1/2/2005", "20050201"}, {"29/02/2004", "20040229"},
      {"29/02/2005", ""},         {"31/04/2004", ""},       {"12/31/2004", ""},
      {"hoy", ""},                {"", ""},                 {"1/2", ""},
      {"05/03/04", "20040305"},   {"5-3-1999", "19990305"}, {"1/1/20041", ""},
  };
  for (const Case& c : cases) {
    const auto day = ParseTypedDate(c.typed);
    EXPECT_EQ(day ? DateText(*day) : "", c.stored) << c.typed;
  }
}

TEST(DatesTest, TodayIsFixedByTestsAndDefaultsTheInstaller) {
  SetToday(kDay);
  EXPECT_EQ(TodayText(), "20040412");
  EXPECT_EQ(TodayPlus(20), "20040502");
  // The installer's default day is expected to equal the fixed day, so it follows Today().
  EXPECT_EQ(install::InitOptions{}.today, kDay);
  SetToday(std::nullopt);
  EXPECT_EQ(Today(), LocalToday());
  // 2004 is a leap year, so 28 February to 1 March is two days.
  EXPECT_EQ(DaysBetween("20040228", "20040301"), 2);
  EXPECT_EQ(DaysBetween("", "20040301"), 0);
}

TEST(DatedFstTest, EveryDateReplacedAndEveryLineEndsWithCrLf) {
  struct Case {
    const char* template_text;
    const char* table;
  } cases[] = {
      {"50 0 if v50<DATE and v60<DATE then 'X' fi\n60 0 'date'",
       "50 0 if v50<'20040412' and v60<'20040412' then 'X' fi\r\n60 0 'date'\r\n"},
      {"20 0 v20\r\n10 0 v10\r\n", "20 0 v20\r\n10 0 v10\r\n"},
      {"1 0 DATEDATE\r\n\r\n2 0 v2", "1 0 '20040412''20040412'\r\n\r\n2 0 v2\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DatedFstText(c.template_text, kDay), c.table);
}

TEST(DatedFstTest, AFailedRefreshLeavesTheTableInUse) {
  testsupport::TempDir dir;
  const std::filesystem::path ori = dir.path() / "p.ori", fst = dir.path() / "p.FST";
  WriteFileBytes(ori, "50 0 if v50<DATE then 'VENCIDOS' fi");
  std::string error;
  ASSERT_TRUE(WriteDatedFst(ori, fst, kDay, &error)) << error;
  const std::string in_use = ReadFileBytes(fst);

  std::filesystem::remove(ori);
  // With the template gone, a new day's table cannot be built, so the call fails and names the
  // template.
  EXPECT_FALSE(WriteDatedFst(ori, fst, kDay + std::chrono::days(1), &error));
  EXPECT_EQ(error, "No se puede leer el archivo " + ori.string() +
                       ": no se actualiz\xF3 el \xEDndice de pr\xE9stamos.");
  // A folder in the template's place also fails, and the first table stays byte for byte.
  std::filesystem::create_directory(ori);  // present but unreadable as a file
  EXPECT_FALSE(WriteDatedFst(ori, fst, kDay + std::chrono::days(1), &error));
  EXPECT_EQ(ReadFileBytes(fst), in_use);
  // Nothing is left beside the table.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace quillor::circulation
