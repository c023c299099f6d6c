// Statements and functions of the CISIS formatting language beyond the
// classic CDS/ISIS ones: select, format variables, replace(), proc() ...
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::pft {
namespace {

Record Sample() {
  Record r;
  r.mfn = 4;
  r.add(10, "^aParis^bUnesco^c1965");
  r.add(20, "Plant");
  r.add(70, "Magalhaes, A.C.");
  r.add(70, "Franco, C.M.");
  r.add(70, "Bosian, G.");
  r.add(80, "12");
  r.add(80, "7.5");
  r.add(80, "x");
  r.add(80, "-3");
  return r;
}

struct Case {
  const char* format;
  const char* expected;
};

std::string Formatted(const std::string& source, const Record& record, Environment& env) {
  Format format;
  Status st = Format::Compile(source, &format);
  EXPECT_TRUE(st.ok()) << source << ": " << st.message() << " at " << st.position();
  std::string out;
  RunOptions options;
  options.newline = "\n";
  st = format.Run(record, env, out, kNoLimit, options);
  EXPECT_TRUE(st.ok()) << source << ": " << st.message();
  return out;
}

void ExpectCases(const std::vector<Case>& cases, const Record& record = Sample()) {
  MemoryEnvironment env;
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.format, record, env), c.expected) << c.format;
}

struct BadCase {
  const char* format;
  size_t position;
};

void ExpectSyntaxErrors(const std::vector<BadCase>& cases) {
  for (const BadCase& c : cases) {
    Format format;
    Status st = Format::Compile(c.format, &format);
    EXPECT_EQ(st.code(), StatusCode::kFormatError) << c.format;
    EXPECT_EQ(st.position(), c.position) << c.format << ": " << st.message();
  }
}

// CISIS Formatting Language manual, "SELECT" (numeric and string selectors).
TEST(PftSelectTest, PicksTheFirstMatchingCase) {
  ExpectCases({
      {"select nocc(v70) case 1: 'one' case 3: 'three' elsecase 'many' endsel", "three"},
      {"select nocc(v20) case 1: 'one' case 1: 'again' endsel", "one"},
      {"select nocc(v99) case 1: 'one' elsecase 'none' endsel", "none"},
      {"select nocc(v99) case 1: 'one' endsel,'.'", "."},
      {"select v20 case 'Tree': 't' case 'Plant': 'p',v20 endsel", "pPlant"},
      {"SELECT s(v10^a) CASE 'Paris': 'FR' ELSECASE 'other' ENDSEL", "FR"},
      {"select v10^b case 'unesco': 'lower' elsecase 'exact' endsel", "exact"},
      {"select val(v80[2])*2 case 15: 'fifteen' endsel", "fifteen"},
      {"(select iocc case 2: v70 endsel)", "Franco, C.M."},
      {"select nocc(v70) case 3: select v20 case 'Plant': 'nested' endsel endsel", "nested"},
      {"if p(v20) then select 1 case 1: 'in if' endsel fi", "in if"},
  });
}

TEST(PftSelectTest, MalformedSelects) {
  ExpectSyntaxErrors({
      {"select v20 case 'a' 'x' endsel", 24},
      {"select v20 case 'a': 'x'", 24},
      {"case 1: 'x'", 0},
      {"select v20 elsecase 'x' case 'a': 'y' endsel", 24},
      {"'a' endsel", 4},
  });
}

// CISIS Formatting Language manual, "Format variables" (e1..e9, s1..s9).
TEST(PftVariablesTest, AssignAndRead) {
  ExpectCases({
      {"e1:=nocc(v70),f(e1,1,0)", "3"},
      {"e1:=2,e2:=e1*10+1,f(e2,1,0)", "21"},
      {"e1:=val(v80[1]),if e1>10 then 'big' fi", "big"},
      {"s1:=(v10^a),s1,'/',s1", "Paris/Paris"},
      {"s1:=(v20,'s'),if s1='Plants' then 'same' fi", "same"},
      {"s2:=(v70+|; |),s2", "Magalhaes, A.C.; Franco, C.M.; Bosian, G."},
      {"e3:=0,(if p(v70) then e3:=e3+1 fi),f(e3,1,0)", "3"},
      {"s1:=(''),(s1:=(s1,v70^*.1)),s1", "MFB"},
      {"f(e9,1,0),s9,'|'", "0|"},
      {"E1:=4,f(e1,1,0)", "4"},
      {"select e1 case 0: 'unset' endsel", "unset"},
  });
}

TEST(PftVariablesTest, MalformedVariables) {
  ExpectSyntaxErrors({
      {"e0:=1", 0},
      {"e10:=1", 0},
      {"s1:=v20", 4},
      {"e1:='a'", 4},
  });
}

// CISIS Formatting Language manual, "PROC" (field update commands d, a).
TEST(PftProcTest, ChangesTheRecordBeingFormatted) {
  ExpectCases({
      {"proc('d70'),v20,v70", "Plant"},
      {"proc('a90/new/'),v90", "new"},
      {"v20,proc('d20a20#Tree#'),'/',v20", "Plant/Tree"},
      {"proc('a90|',v20,'|'),(v90)", "Plant"},
      {"(proc('a91/',v70^*.1,'/')),(v91)", "MFB"},
      {"proc('d*'),v10,v20,f(nocc(v70),1,0)", "0"},
      {"ref(mfn,proc('d20')),v20", "Plant"},
  });
}

TEST(PftProcTest, TheCallersRecordStaysUnchanged) {
  MemoryEnvironment env;
  Record r = Sample();
  EXPECT_EQ(Formatted("proc('d70a70/x/'),v70", r, env), "x");
  EXPECT_EQ(Formatted("v70[1]", r, env), "Magalhaes, A.C.");
}

TEST(PftProcTest, MalformedCommandsAndRunawayGrowthFail) {
  MemoryEnvironment env;
  Record r = Sample();
  r.add(1, std::string(100000, 'x'));
  for (int i = 0; i < 100; ++i) r.add(2, "pass");
  for (const char* source : {"proc('x70')", "proc('a70/unterminated')",
                             "s1:=(v1),(if p(v2) then proc('a1/',s1,s1,'/') fi)"}) {
    Format format;
    ASSERT_TRUE(Format::Compile(source, &format).ok()) << source;
    std::string out = "old";
    Status st = format.Run(r, env, out);
    EXPECT_EQ(st.code(), StatusCode::kFormatError) << source;
    EXPECT_EQ(out, "") << source;
  }
}

TEST(PftDatabaseTest, ArrowNamesTheDatabase) {
  MemoryEnvironment env;
  Record other;
  other.mfn = 2;
  other.add(1, "from other");
  env.AddRecord("other", other);
  env.SetPostings("other", "KEY", {2, 5});
  Record r = Sample();
  EXPECT_EQ(Formatted("ref->other(2,v1)", r, env), "from other");
  EXPECT_EQ(Formatted("REF->other(2,v1)", r, env), "from other");
  EXPECT_EQ(Formatted("ref->other(l->other('KEY'),v1,'/',f(npost(['other']'KEY'),1,0))", r, env),
            "from other/5");
  EXPECT_EQ(Formatted("f(l->other('NONE'),1,0),f(l->nowhere('KEY'),1,0)", r, env), "00");
  ExpectSyntaxErrors({{"ref->(2,v1)", 5}, {"l->('KEY')", 3}});
}

// Backquotes delimit a literal that may hold the other quotes.
TEST(PftLiteralsTest, Backquotes) {
  ExpectCases({
      {"`it's `,v20", "it's Plant"},
      {"v20,`\"|'`", "Plant\"|'"},
      {"if v20=`Plant` then `yes` fi", "yes"},
      {"(v70^*.1,`-`)", "M-F-B-"},
  });
  ExpectSyntaxErrors({{"v20,`open", 4}});
}

TEST(PftOutputTest, NewlineAndLineWidth) {
  Record r = Sample();
  r.add(30, "one two three four");
  ExpectCases(
      {
          {"newline('<br>'),'a'/'b'#'c'", "a<br>b<br>c"},
          {"'a'/newline(''),'b'/'c'", "a\nbc"},
          {"newline(v20),'a'#'b'", "aPlantb"},
          {"lw(12),v30", "one two\nthree four"},
          {"lw(12),lw(0),v30", "one two three four"},
          {"lw(5+7),v30/lw(0)v30", "one two\nthree four\none two three four"},
      },
      r);
}

TEST(PftGroupsTest, BreakAndContinue) {
  ExpectCases({
      {"(if iocc=2 then break fi,v70/)", "Magalhaes, A.C.\n"},
      {"(if iocc=2 then continue fi,v70+|; |)", "Magalhaes, A.C.; Bosian, G."},
      {"(v70^*.1,select iocc case 1: continue case 2: break endsel,'.')", "MF"},
      {"(v80,if val(v80)<0 then break fi,'+'),'|'", "12+7.5+x+-3|"},
      {"(s1:=(v70^*.1),if s1='F' then break fi,s1),'|'", "M|"},
  });
  ExpectSyntaxErrors({{"break", 0}, {"v1,continue", 3}, {"(ref(1,break))", 7}});
}

// CISIS Formatting Language manual, "REPLACE", "RSUM/RMAX/RMIN/RAVR" and
// "S" with offset and length.
TEST(PftFunctionsTest, ReplaceNumbersAndCuts) {
  ExpectCases({
      {"replace(v10,'^','/')", "/aParis/bUnesco/c1965"},
      {"replace(v20,'a','')", "Plnt"},
      {"replace(v20,'','x')", "Plant"},
      {"replace(v70[1],', ',' ')", "Magalhaes A.C."},
      {"replace('aaa','a','aa')", "aaaaaa"},
      {"f(rsum((v80,' ')),1,1)", "16.5"},
      {"f(rmax((v80,' ')),1,1)", "12.0"},
      {"f(rmin((v80,' ')),1,1)", "-3.0"},
      {"f(ravr((v80,' ')),1,3)", "5.500"},
      {"f(rsum('1,2;3 x4'),1,0)", "10"},
      {"f(rsum(v20),1,0),f(rmax(v20),1,0),f(ravr(''),1,0)", "000"},
      {"if rsum((v80,' '))>16 then 'sum' fi", "sum"},
      {"s(v10^a)*1.3", "ari"},
      {"s(v10^a)*3", "is"},
      {"s(v10^a).2", "Pa"},
      {"s(v10^a)*9.2,'|'", "|"},
      {"s(v70[1],v20)*11.8", "A.C.Plan"},
      {"if s(v20)*1.2='la' then 'cut' fi", "cut"},
  });
}

TEST(PftFunctionsTest, MstnameAndGetenv) {
  MemoryEnvironment env;
  env.SetMasterPath("/data/bases/cds");
  Record r = Sample();
  EXPECT_EQ(Formatted("mstname", r, env), "cds");
  MemoryEnvironment none;
  EXPECT_EQ(Formatted("mstname,'|'", r, none), "|");
  ::setenv("QUILLOR_PFT_GETENV", "value here", 1);
  EXPECT_EQ(Formatted("getenv('QUILLOR_PFT_GETENV')", r, env), "value here");
  EXPECT_EQ(Formatted("getenv('QUILLOR_PFT_', 'GETENV')", r, env), "value here");
  EXPECT_EQ(Formatted("getenv('QUILLOR_PFT_UNSET'),'|'", r, env), "|");
  ::unsetenv("QUILLOR_PFT_GETENV");
}

// cat() reads only files inside the database's folder.
TEST(PftFunctionsTest, CatReadsOnlyInsideTheDatabaseFolder) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "db" / "sub");
  auto write = [](const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  write(dir.path() / "db" / "note.txt", "inside");
  write(dir.path() / "db" / "sub" / "deep.txt", "deeper");
  write(dir.path() / "secret.txt", "outside");
  std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "db" / "link.txt");
  MemoryEnvironment env;
  env.SetMasterPath((dir.path() / "db" / "cds").string());
  Record r = Sample();
  for (const Case& c : std::vector<Case>{{"cat('note.txt')", "inside"},
                                         {"cat('sub/deep.txt')", "deeper"},
                                         {"cat('sub/../note.txt')", "inside"},
                                         {"cat('missing.txt'),'|'", "|"}}) {
    EXPECT_EQ(Formatted(c.format, r, env), c.expected) << c.format;
  }
  const std::string outside = (dir.path() / "secret.txt").string();
  for (const std::string& source :
       {std::string("cat('../secret.txt')"), "cat('" + outside + "')",
        std::string("cat('link.txt')"), std::string("cat('sub/../../secret.txt')"),
        std::string("cat('')")}) {
    Format format;
    ASSERT_TRUE(Format::Compile(source, &format).ok()) << source;
    std::string out;
    Status st = format.Run(r, env, out);
    EXPECT_EQ(st.code(), StatusCode::kFormatError) << source;
    EXPECT_NE(st.message().find("cat()"), std::string::npos) << source;
    EXPECT_EQ(out, "") << source;
  }
  MemoryEnvironment no_database;
  Format format;
  ASSERT_TRUE(Format::Compile("cat('note.txt')", &format).ok());
  std::string out;
  EXPECT_EQ(format.Run(r, no_database, out).code(), StatusCode::kFormatError);
}

// A format is data: it may neither change the environment nor run commands.
TEST(PftFunctionsTest, PutenvAndSystemAreRefused) {
  for (const char* source :
       {"putenv('PATH=/tmp')", "v20,system('rm -rf x')", "if p(v20) then SYSTEM('ls') fi"}) {
    Format format;
    Status st = Format::Compile(source, &format);
    EXPECT_EQ(st.code(), StatusCode::kFormatError) << source;
    EXPECT_NE(st.message().find("not allowed"), std::string::npos) << source;
  }
}

}  // namespace
}  // namespace isis::pft
