#include "isis/pft/format.h"

#include <gtest/gtest.h>

#include "isis/pft/memory_environment.h"

namespace isis::pft {
namespace {

Record MakeRecord(int64_t mfn, std::initializer_list<std::pair<int, const char*>> fields) {
  Record r;
  r.mfn = mfn;
  for (const auto& [tag, value] : fields) r.add(tag, value);
  return r;
}

// A record with repeated fields, subfields and filing marks.
Record Sample() {
  return MakeRecord(3, {{10, "^aParis^bUnesco^c1965"},
                        {20, "<The> Plant"},
                        {70, "Magalhaes, A.C."},
                        {70, "Franco, C.M."},
                        {70, "Bosian, G."},
                        {50, "20040420"},
                        {69, "<plant physiology><moisture>"},
                        {30, "^ap. 211-224^billus."},
                        {5, "12.5 cm"},
                        {6,
                         "ma\xa4"
                         "ana \x82"
                         "t\x82"}});
}

struct Case {
  const char* format;
  const char* expected;
};

std::string Fmt(const std::string& source, const Record& record, MemoryEnvironment& env,
                RunOptions options = {}) {
  Format format;
  Status st = Format::Compile(source, &format);
  EXPECT_TRUE(st.ok()) << source << ": " << st.message() << " at " << st.position();
  std::string out;
  st = format.Run(record, env, out, kNoLimit, options);
  EXPECT_TRUE(st.ok()) << source << ": " << st.message();
  return out;
}

void ExpectCases(const std::vector<Case>& cases, const Record& record = Sample()) {
  MemoryEnvironment env;
  RunOptions options;
  options.newline = "\n";
  for (const Case& c : cases) {
    EXPECT_EQ(Fmt(c.format, record, env, options), c.expected) << "format: " << c.format;
  }
}

TEST(PftFieldsTest, Selectors) {
  ExpectCases({
      {"v20", "<The> Plant"},
      {"V20", "<The> Plant"},
      {"v10^b", "Unesco"},
      {"v10^B", "Unesco"},
      {"v10^*", "Paris"},
      {"v10^z", ""},
      {"v99", ""},
      {"v70", "Magalhaes, A.C.Franco, C.M.Bosian, G."},
      {"v70[2]", "Franco, C.M."},
      {"v70[2..3]", "Franco, C.M.Bosian, G."},
      {"v70[2..]", "Franco, C.M.Bosian, G."},
      {"v70[LAST]", "Bosian, G."},
      {"v70[last]", "Bosian, G."},
      {"v70[4]", ""},
      {"v50*6.2", "20"},
      {"v50*4.2", "04"},
      {"v50.4", "2004"},
      {"v50*6", "20"},
      {"v50*9", ""},
      {"v10^b*2.2", "es"},
      {"'[',v50.0,']'", "[]"},
  });
}

TEST(PftLiteralsTest, ConditionalRepeatableAndPlus) {
  ExpectCases({
      {"'x'", "x"},
      {"'x',v99", "x"},
      {"\"A: \"v20", "A: <The> Plant"},
      {"\"A: \"v99", ""},
      {"v20\" .\"", "<The> Plant ."},
      {"\"(\"v70\")\"", "(Magalhaes, A.C.Franco, C.M.Bosian, G.)"},
      {"v70|; |", "Magalhaes, A.C.; Franco, C.M.; Bosian, G.; "},
      {"v70+|; |", "Magalhaes, A.C.; Franco, C.M.; Bosian, G."},
      {"|; |v70", "; Magalhaes, A.C.; Franco, C.M.; Bosian, G."},
      {"|; |+v70", "Magalhaes, A.C.; Franco, C.M.; Bosian, G."},
      {"|<|v70|>|", "<Magalhaes, A.C.><Franco, C.M.><Bosian, G.>"},
      {"|x|v99|y|", ""},
      // A conditional literal separated by a comma still belongs to the next field.
      {"\"K: \",v50", "K: 20040420"},
      {"\"K: \",v99", ""},
      // Prefixes tie to the field that follows a comma, suffixes to the one before it.
      {"v10^a,| / |v10^b,|. |v10^z", "Paris / Unesco"},
      {"d70\"has authors\"", "has authors"},
      {"d99\"has 99\"", ""},
      {"n99\"no 99\"", "no 99"},
      {"n70\"no authors\"", ""},
  });
}

TEST(PftGroupsTest, RepeatOverOccurrences) {
  ExpectCases({
      {"(v70/)", "Magalhaes, A.C.\nFranco, C.M.\nBosian, G.\n"},
      {"(v70+|, |)", "Magalhaes, A.C., Franco, C.M., Bosian, G."},
      {"(|-|v70)", "-Magalhaes, A.C.-Franco, C.M.-Bosian, G."},
      {"(\"[\"v70\"]\")", "[Magalhaes, A.C.Franco, C.M.Bosian, G.]"},
      {"('<',v70,'>')", "<Magalhaes, A.C.><Franco, C.M.><Bosian, G.>"},
      {"('x',v99)", ""},
      {"(v70[2..],'.')", "Franco, C.M..Bosian, G.."},
      {"(f(iocc,1,0),v70,' ')", "1Magalhaes, A.C. 2Franco, C.M. 3Bosian, G. "},
      {"(if iocc=2 then v70 fi)", "Franco, C.M."},
      {"(if p(v70) then '+' fi)", "+++"},
      {"(v70,v10^a)", "Magalhaes, A.C.ParisFranco, C.M.Bosian, G."},
  });
}

TEST(PftModesTest, ProofHeadingData) {
  ExpectCases({
      {"v10", "^aParis^bUnesco^c1965"},
      {"mhl,v10", "Paris, Unesco, 1965"},
      {"mhl,'^a',v10", "^aParis, Unesco, 1965"},
      {"mhl,v30", "p. 211-224, illus."},
      {"mhl,v20", "The Plant"},
      {"mhl,v69", "plant physiology; moisture"},
      {"mhu,v20", "THE PLANT"},
      {"mpu,v20", "<THE> PLANT"},
      {"mpu,v6",
       "MA\xa5"
       "ANA \x90T\x90"},
      {"mpu,'lit',v6",
       "litMA\xa5"
       "ANA \x90T\x90"},
      {"mdl,v20", "The Plant.  "},
      {"mdl,v30", "p. 211-224, illus.  "},
      {"mdl,v70[1..2]", "Magalhaes, A.C.  Franco, C.M.  "},
      {"mdu,v10", "PARIS, UNESCO, 1965.  "},
      {"mhl,v10,mpl,v10", "Paris, Unesco, 1965^aParis^bUnesco^c1965"},
      {"MHL,v20", "The Plant"},
  });
}

// Subfield punctuation and the data-mode ending, as the CISIS Formatting
// Language manual describes the modes (section "Mode commands").
TEST(PftModesTest, SubfieldPunctuationAndDataEnding) {
  Record r = MakeRecord(1, {{1, "^aOne^bTwo^iThree^jFour^xFive^1Six"}, {2, "Title"}});
  ExpectCases(
      {
          {"mhl,v1", "One, Two, Three. Four. Five. Six"},
          {"mhl,v2,v1", "TitleOne, Two, Three. Four. Five. Six"},
          {"mhl,'x',v1", "xOne, Two, Three. Four. Five. Six"},
          {"mdl,v2", "Title.  "},
          {"mdl,v2,'/'", "Title.  /"},
          {"mdl,v2\" /\"", "Title /"},
          {"mdl,v2|; |", "Title; "},
          {"mdl,(v2+|; |)", "Title.  "},
          {"mdl,'(',v2,')'", "(Title.  )"},
          {"mdl,'(',v2\")\"", "(Title)"},
      },
      r);
}

TEST(PftSpacingTest, LinesAndColumns) {
  ExpectCases({
      {"'a'/'b'", "a\nb"},
      {"'a'//'b'", "a\nb"},
      {"/'a'", "a"},
      {"'a'##'b'", "a\n\nb"},
      {"'a'###%'b'", "a\nb"},
      {"'a'x3'b'", "a   b"},
      {"'ab'c5'c'", "ab  c"},
      {"'abcdef'c3'x'", "abcdef\n  x"},
      // The first indentation applies only at the start of a line.
      {"'K: ',v20(10,4)", "K: <The> Plant"},
      {"'K:'/v20(3,4)", "K:\n   <The> Plant"},
      {"v20(3,4)", "   <The> Plant"},
  });
}

TEST(PftSpacingTest, WrapsAtLineWidthWithIndentation) {
  MemoryEnvironment env;
  RunOptions options;
  options.newline = "\n";
  options.line_width = 20;
  Record r = MakeRecord(1, {{1, "one two three four five six seven"}});
  EXPECT_EQ(Fmt("'KEYWORDS: ',v1(10,10)", r, env, options),
            "KEYWORDS: one two\n          three four\n          five six\n          seven");
  EXPECT_EQ(Fmt("v1", r, env, options), "one two three four\nfive six seven");
}

TEST(PftFunctionsTest, StringAndNumericFunctions) {
  ExpectCases({
      {"mfn", "000003"},
      {"mfn(4)", "0003"},
      {"mfn(1)", "3"},
      {"f(val(v5),1,0)", "13"},
      {"f(val(v5),6,2)", " 12.50"},
      {"f(val(v5)*2+1,1,1)", "26.0"},
      {"f(val('x'),1,0)", "0"},
      {"f(val('-3.5'),1,1)", "-3.5"},
      {"f(nocc(v70),1,0)", "3"},
      {"f(nocc(v99),1,0)", "0"},
      {"f(size(v50),1,0)", "8"},
      {"f(instr(v20,'Plant'),1,0)", "7"},
      {"f(instr(v20,'zz'),1,0)", "0"},
      {"mid(v50,5,2)", "04"},
      {"mid(v50,7,10)", "20"},
      {"mid(v50,20,2)", ""},
      {"left(v50,4)", "2004"},
      {"right(v50,2)", "20"},
      {"right(v50,20)", "20040420"},
      {"s(v10^a,'-',v10^b)", "Paris-Unesco"},
      {"type(v50)", "N"},
      {"type('abc')", "A"},
      {"type('a1')", "X"},
      {"size(v50)", "8"},
      {"f(3/0,1,0)", "0"},
      {"f(-(2+3)*2,1,0)", "-10"},
  });
}

TEST(PftConditionsTest, ComparisonsAndLogic) {
  ExpectCases({
      {"if p(v70) then 'y' else 'n' fi", "y"},
      {"if p(v99) then 'y' else 'n' fi", "n"},
      {"if a(v99) then 'y' fi", "y"},
      {"if v50='20040420' then 'eq' fi", "eq"},
      {"if v50<>'20040420' then 'ne' else 'same' fi", "same"},
      {"if v50<'20050101' then 'before' fi", "before"},
      {"if v50>'2004' then 'gt' fi", "gt"},
      {"if v50>='20040420' and v50<='20040420' then 'ok' fi", "ok"},
      {"if v99>'' then 'has' else 'empty' fi", "empty"},
      {"if v20:'plant' then 'contains' fi", "contains"},
      {"if v20:'tree' then 'contains' else 'no' fi", "no"},
      {"if val(v5)>9 then 'num' fi", "num"},
      {"if val(v5)>100 then 'big' else 'small' fi", "small"},
      // Numbers compare as numbers, texts as texts.
      {"if val('9')<val('10') then 'n' fi", "n"},
      {"if '9'<'10' then 's' else 't' fi", "t"},
      {"if not p(v99) then 'np' fi", "np"},
      {"if p(v99) or p(v70) then 'or' fi", "or"},
      {"if p(v99) and p(v70) then 'and' else 'nand' fi", "nand"},
      {"if (p(v99) or p(v70)) and (v50:'2004') then 'paren' fi", "paren"},
      {"if (val(v5)+1)*2>20 then 'arith' fi", "arith"},
      {"if mfn=3 then 'three' fi", "three"},
      {"if s(v99,v98)='' and v50>'' then '. ', else ', ' fi", ". "},
      {"IF P(V70) THEN 'upper' FI", "upper"},
      {"if p(v70) then if p(v99) then 'a' else 'b' fi fi", "b"},
  });
}

TEST(PftDatabaseTest, RefLookupAndNpost) {
  MemoryEnvironment env;
  env.AddRecord("", MakeRecord(7, {{100, "Host, Author"}, {245, "Host title"}, {902, "m"}}));
  env.AddRecord("other", MakeRecord(2, {{1, "from other"}}));
  env.SetPostings("", "KEY", {5, 3});
  env.SetPostings("other", "K2", {9, 1});
  Record r = MakeRecord(1, {{901, "7"}, {1, "key"}});
  RunOptions options;
  EXPECT_EQ(Fmt("ref(val(v901),v245)", r, env), "Host title");
  EXPECT_EQ(Fmt("ref(7,mfn(2),' ',v902)", r, env), "07 m");
  EXPECT_EQ(Fmt("ref(['other']2,v1)", r, env), "from other");
  EXPECT_EQ(Fmt("ref(99,'never')", r, env), "");
  EXPECT_EQ(Fmt("ref(0,'never')", r, env), "");
  EXPECT_EQ(Fmt("ref(val(v901),mhl),v245", r, env), "");
  EXPECT_EQ(Fmt("f(l('KEY'),1,0)", r, env), "5");
  EXPECT_EQ(Fmt("f(l(['other']'K2'),1,0)", r, env), "9");
  EXPECT_EQ(Fmt("f(npost('KEY'),1,0)", r, env), "3");
  EXPECT_EQ(Fmt("f(l('ABSENT'),1,0)", r, env), "0");
  EXPECT_EQ(Fmt("ref(l('KEY')+2,v100)", r, env), "Host, Author");
  // The mode set inside ref ends with it.
  EXPECT_EQ(Fmt("ref(7,mhu,v100),v1", r, env), "HOST, AUTHORkey");
}

TEST(PftDateTest, CurrentDate) {
  MemoryEnvironment env;
  std::tm t{};
  t.tm_year = 2004 - 1900;
  t.tm_mon = 3;
  t.tm_mday = 12;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  env.SetNow(t);
  Record r;
  // CISIS Formatting Language manual, "DATE": weekday (0 = Sunday) and day of the year.
  EXPECT_EQ(Fmt("date", r, env), "20040412 090507 1 103");
  EXPECT_EQ(Fmt("date(DATETIME)", r, env), "12/04/2004 09:05:07");
  EXPECT_EQ(Fmt("date(dateonly)", r, env), "12/04/2004");
  EXPECT_EQ(Fmt("mid(date,1,8)", r, env), "20040412");
  struct Day {
    int year, month, day;
    const char* expected;
  };
  for (const Day& d : std::vector<Day>{{2000, 1, 1, "20000101 090507 6 001"},
                                       {2000, 12, 31, "20001231 090507 0 366"},
                                       {1900, 3, 1, "19000301 090507 4 060"},
                                       {2023, 3, 1, "20230301 090507 3 060"},
                                       {2024, 2, 29, "20240229 090507 4 060"}}) {
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    env.SetNow(t);
    EXPECT_EQ(Fmt("date", r, env), d.expected);
  }
}

}  // namespace
}  // namespace isis::pft
