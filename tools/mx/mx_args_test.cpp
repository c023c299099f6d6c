#include <gtest/gtest.h>

#include "testing/testsupport.h"
#include "tools/mx/mx.h"

namespace {

// Under every locale: tr_TR's C library lowers "I" to itself.
class MxArgsUnderLocale : public testsupport::UnderEachLocale {};

TEST_P(MxArgsUnderLocale, ParsesDatabaseOptionsAndFlags) {
  mx::Args args;
  ASSERT_TRUE(mx::ParseArgs({"/data/cds", "FROM=3", "pft=v24/", "-all", "now", "+control",
                             "bool=agua and (fuego)", "k1=a=b", "FIXED=1", "VERIFY"},
                            {"now", "verify"}, &args)
                  .ok());
  EXPECT_EQ(args.db, "/data/cds");
  EXPECT_EQ(args.Get("from"), "3");  // keys are case-insensitive
  EXPECT_EQ(args.Get("pft"), "v24/");
  EXPECT_EQ(args.Get("bool"), "agua and (fuego)");
  EXPECT_EQ(args.Get("k1"), "a=b");  // split at the first "="
  EXPECT_TRUE(args.Has("-all"));
  EXPECT_TRUE(args.Has("now"));
  EXPECT_TRUE(args.Has("+control"));
  EXPECT_FALSE(args.Get("to").has_value());
  EXPECT_EQ(args.Get("fixed"), "1");
  EXPECT_TRUE(args.Has("verify"));
}

QUILLOR_UNDER_EACH_LOCALE(MxArgsUnderLocale);

TEST(MxArgs, Refusals) {
  struct Case {
    std::vector<std::string> argv;
    const char* why;
  } cases[] = {
      {{"cds", "other"}, "two databases"},
      {{""}, "empty argument"},
  };
  for (const Case& c : cases) {
    mx::Args args;
    mx::Status st = mx::ParseArgs(c.argv, {}, &args);
    EXPECT_EQ(st.kind(), mx::Status::Kind::kUsage) << c.why;
  }
}

TEST(MxArgs, PathsWithEqualSignsAreDatabasesAndDbKeyNamesOne) {
  mx::Args args;
  ASSERT_TRUE(mx::ParseArgs({"./x=y/cds"}, {}, &args).ok());
  EXPECT_EQ(args.db, "./x=y/cds");
  ASSERT_TRUE(mx::ParseArgs({"db=cds", "count=1"}, {}, &args).ok());
  EXPECT_EQ(args.db, "cds");
}

TEST(MxArgs, IntegerValues) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {{"0", true, 0},   {"42", true, 42}, {"-1", false, 7},
               {"4x", false, 7}, {"", false, 7},   {"99999999999999999999", false, 7}};
  for (const Case& c : cases) {
    mx::Args args;
    args.options.emplace_back("count", c.text);
    int64_t value = 7;
    EXPECT_EQ(args.GetInt("count", 0, &value).ok(), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
