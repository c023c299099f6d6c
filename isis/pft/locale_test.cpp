// Formats give the same output whatever locale the program runs under: the
// desktop sets the user's (a decimal comma under es_ES, a dotted capital "İ"
// under tr_TR), and a format must read "2.5" and "IF" as it always does.
#include <gtest/gtest.h>

#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::pft {
namespace {

class FormatUnderLocale : public testsupport::UnderEachLocale {};

TEST_P(FormatUnderLocale, NumbersKeywordsAndCodesReadAlike) {
  Record record;
  record.mfn = 7;
  record.add(5, "12.5 cm");
  record.add(20, "Plant");
  record.add(40, "^iIsbn^jx");
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"f(val('12.5'),1,1)", "12.5"},
      {"f(val(v5)*2,1,0)", "25"},
      {"f(val('-.5'),1,2)", "-0.50"},
      {"f(val('3,5'),1,1)", "3.0"},
      {"f(3.5,1,1)", "3.5"},
      {"f(2.25,7,3)", "  2.250"},
      {"f(1234.5)", "    1.234500E+03"},
      {"val('0.25')", "0.25"},
      {"if 2.5 > 2 then 'gt' else 'le' fi", "gt"},
      {"if val(v5) < 12.6 then 'lt' fi", "lt"},
      {"IF p(v20) THEN 'yes' FI", "yes"},
      {"If a(v99) Then 'absent' Fi", "absent"},
      {"F(INSTR(v20,'ant'),1,0)", "3"},
      {"v40^I", "Isbn"},
      {"V40^J", "x"},
      {"MFN(3)", "007"},
  };
  MemoryEnvironment env;
  for (const Case& c : cases) {
    Format format;
    Status st = Format::Compile(c.format, &format);
    ASSERT_TRUE(st.ok()) << c.format << ": " << st.message();
    std::string out;
    ASSERT_TRUE(format.Run(record, env, out, kNoLimit, {}).ok()) << c.format;
    EXPECT_EQ(out, c.expected) << "format: " << c.format;
  }
}

QUILLOR_UNDER_EACH_LOCALE(FormatUnderLocale);

}  // namespace
}  // namespace isis::pft
