// Malformed formats, limits, and formats loaded from files.
#include <gtest/gtest.h>

#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::pft {
namespace {

TEST(PftErrorsTest, SyntaxErrorsGivePositionAndKeepTheOldFormat) {
  struct Case {
    const char* source;
    size_t position;
  };
  const Case cases[] = {
      {"v10,'abc", 4},  // unterminated literal
      {"v10,\"abc", 4},
      {"v10,|abc", 4},
      {"v10,(v20", 8},     // group not closed
      {"(v10,(v20))", 5},  // nested group
      {"v10,)", 4},
      {"if p(v10) 'x' fi", 10},  // then missing
      {"if p(v10) then 'x'", 18},
      {"if then 'x' fi", 3},
      {"v10^", 4},
      {"v10[0]", 4},
      {"v10[2..", 7},
      {"zork(v1)", 0},
      {"mid(v10,1)", 9},
      {"f(,1,0)", 2},
      {"ref(1)", 5},
      {"p(v10)", 0},
      {"v10,fi", 4},
      {"'a'+'b'", 3},
      {"@", 0},
      {"@nosuchfile.pft", 0},
      {"v10,@nosuchfile.pft", 4},
      {"x", 0},
      {"v123456", 1},
  };
  for (const Case& c : cases) {
    Format format;
    ASSERT_TRUE(Format::Compile("'kept'", &format).ok());
    Status st = Format::Compile(c.source, &format);
    EXPECT_FALSE(st.ok()) << c.source;
    EXPECT_FALSE(st.message().empty()) << c.source;
    EXPECT_EQ(st.position(), c.position) << c.source << ": " << st.message();
    EXPECT_EQ(format.source(), "'kept'");
  }
}

TEST(PftErrorsTest, DeepNestingIsRefused) {
  std::string deep_if;
  for (int i = 0; i < 500; ++i) deep_if += "if p(v1) then ";
  for (int i = 0; i < 500; ++i) deep_if += " fi";
  std::string deep_parens =
      "if " + std::string(5000, '(') + "p(v1)" + std::string(5000, ')') + " then 'x' fi";
  std::string deep_numbers = "f(" + std::string(5000, '-') + "1,1,0)";
  std::string deep_s;
  for (int i = 0; i < 500; ++i) deep_s += "s(";
  deep_s += "v1" + std::string(500, ')');
  for (const std::string& source : {deep_if, deep_parens, deep_numbers, deep_s}) {
    Format format;
    EXPECT_FALSE(Format::Compile(source, &format).ok()) << source.substr(0, 40);
  }
}

TEST(PftErrorsTest, OutputIsCutAtTheLimit) {
  Format format;
  ASSERT_TRUE(Format::Compile("(v1,'-')", &format).ok());
  Record r;
  for (int i = 0; i < 1000; ++i) r.add(1, "0123456789");
  MemoryEnvironment env;
  std::string out;
  ASSERT_TRUE(format.Run(r, env, out, 32000).ok());
  EXPECT_EQ(out.size(), 11000u);
  ASSERT_TRUE(format.Run(r, env, out, 25).ok());
  EXPECT_EQ(out, "0123456789-0123456789-012");
  ASSERT_TRUE(format.Run(r, env, out, 0).ok());
  EXPECT_EQ(out, "");
}

TEST(PftErrorsTest, OutputWithoutLimitStillHasABound) {
  // 200 selectors x 1000 occurrences x 1000 bytes would be 200 MB.
  std::string source;
  for (int i = 0; i < 200; ++i) source += "v1,";
  Format format;
  ASSERT_TRUE(Format::Compile(source, &format).ok());
  Record r;
  for (int i = 0; i < 1000; ++i) r.add(1, std::string(1000, 'x'));
  MemoryEnvironment env;
  std::string out;
  ASSERT_TRUE(format.Run(r, env, out).ok());
  EXPECT_EQ(out.size(), kMaxOutput);
}

TEST(PftErrorsTest, RunawayWorkStopsWithAnError) {
  // Every ref reads the same record again: the work grows as 200^depth.
  std::string source = "if p(v2) then 'x' fi";
  for (int i = 0; i < 5; ++i) source = "(ref(1," + source + "),d1)";
  Format format;
  ASSERT_TRUE(Format::Compile(source, &format).ok()) << source;
  Record r;
  r.mfn = 1;
  for (int i = 0; i < 200; ++i) r.add(1, "a");
  MemoryEnvironment env;
  env.AddRecord("", r);
  std::string out = "old";
  Status st = format.Run(r, env, out, 100);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(out, "");
}

// The step and output bounds hold for select, variables, replace(), proc()
// and newline() as for the classic items.
TEST(PftErrorsTest, NewerStatementsStayWithinTheBounds) {
  Record r;
  r.mfn = 1;
  for (int i = 0; i < 200; ++i) r.add(1, "a");
  MemoryEnvironment env;
  env.AddRecord("", r);
  auto nested = [](std::string inner) {
    for (int i = 0; i < 5; ++i) inner = "(ref(1," + inner + "),d1)";
    return inner;
  };
  for (const std::string& runaway :
       {nested("select nocc(v1) case 1: 'x' endsel"), nested("e1:=e1+1"),
        nested("s1:=(replace(s1,'a','aa'))"), nested("proc('d2')")}) {
    Format format;
    ASSERT_TRUE(Format::Compile(runaway, &format).ok()) << runaway;
    std::string out = "old";
    EXPECT_EQ(format.Run(r, env, out, 100).code(), StatusCode::kFormatError) << runaway;
    EXPECT_EQ(out, "");
  }
  Record big;
  for (int i = 0; i < 1000; ++i) big.add(1, std::string(1000, 'x'));
  std::string lines = "newline(v1[1]),(d1,";
  for (int i = 0; i < 200; ++i) lines += "#,";
  lines += ")";
  Format format;
  ASSERT_TRUE(Format::Compile(lines, &format).ok());
  std::string out;
  ASSERT_TRUE(format.Run(big, env, out).ok());
  EXPECT_EQ(out.size(), kMaxOutput);
}

// A ref to a large record costs steps by its size, so that reading it again
// and again ends in an error rather than a run that seems to hang.
TEST(PftErrorsTest, RereadingLargeRecordsCountsTheirSize) {
  Record r;
  r.mfn = 1;
  for (int i = 0; i < 1000; ++i) r.add(1, std::string(1000, 'x'));
  MemoryEnvironment env;
  env.AddRecord("", r);
  std::string source = "if p(v2) then 'x' fi";
  for (int i = 0; i < 2; ++i) source = "(ref(1," + source + "),d1)";
  Format format;
  ASSERT_TRUE(Format::Compile(source, &format).ok());
  std::string out;
  EXPECT_EQ(format.Run(r, env, out, 100).code(), StatusCode::kFormatError);
}

TEST(PftFilesTest, LoadsFilesWithoutCommentsAndIncludes) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(
      dir.path() / "Main.PFT",
      "/* labelled display */\r\n'T: ',v1, /* the title */\r\n@part.pft\r\n");
  testsupport::WriteFileBytes(dir.path() / "part.pft", "' A: ',v2\r\n");
  Record r;
  r.add(1, "title");
  r.add(2, "author");
  MemoryEnvironment env;
  std::string out;

  Format format;
  Status st = Format::Compile("@" + dir.file("main.pft"), &format);
  ASSERT_TRUE(st.ok()) << st.message();
  ASSERT_TRUE(format.Run(r, env, out).ok());
  EXPECT_EQ(out, "T: title A: author");

  // A relative name is looked up in the base folder, whatever its case.
  CompileOptions options;
  options.base_folder = dir.path().string();
  ASSERT_TRUE(Format::Compile("@MAIN.pft", &format, options).ok());
  ASSERT_TRUE(format.Run(r, env, out).ok());
  EXPECT_EQ(out, "T: title A: author");

  ASSERT_TRUE(Format::Compile("v2,' / ',@PART.PFT", &format, options).ok());
  ASSERT_TRUE(format.Run(r, env, out).ok());
  EXPECT_EQ(out, "author /  A: author");
}

TEST(PftFilesTest, ErrorsInsideIncludedFilesAndSelfInclusion) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "bad.pft", "v1,'open");
  testsupport::WriteFileBytes(dir.path() / "self.pft", "v1,@self.pft");
  CompileOptions options;
  options.base_folder = dir.path().string();
  Format format;
  Status st = Format::Compile("'a',@bad.pft", &format, options);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.position(), 4u);
  EXPECT_NE(st.message().find("bad.pft"), std::string::npos);
  EXPECT_FALSE(Format::Compile("@self.pft", &format, options).ok());
}

TEST(PftFilesTest, EmptyFormatProducesNothing) {
  Format format;
  EXPECT_TRUE(format.empty());
  ASSERT_TRUE(Format::Compile("", &format).ok());
  EXPECT_TRUE(format.empty());
  MemoryEnvironment env;
  Record r;
  r.add(1, "x");
  std::string out = "old";
  ASSERT_TRUE(format.Run(r, env, out).ok());
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace isis::pft
