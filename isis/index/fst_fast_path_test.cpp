#include "isis/index/fst_fast_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "isis/index/key_extractor.h"
#include "isis/iso/iso2709.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

namespace fs = std::filesystem;

std::string Describe(const std::vector<KeyEntry>& keys) {
  std::string out;
  for (const KeyEntry& k : keys) {
    out += k.key + " " + std::to_string(k.posting.tag) + "." + std::to_string(k.posting.occ) + "." +
           std::to_string(k.posting.cnt) + "\n";
  }
  return out;
}

// The inline keys of the full inversion, sorted and unique, as key entries.
std::vector<KeyEntry> InlineKeysOf(const KeyExtractor& fst, const Record& record,
                                   pft::Environment& env) {
  std::vector<InlineKeyEntry> cut;
  fst.ExtractUnsorted(record, env, &cut);
  std::sort(cut.begin(), cut.end());
  cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
  std::vector<KeyEntry> keys;
  for (const InlineKeyEntry& k : cut) {
    keys.push_back({std::string(k.key.view()), k.posting(static_cast<uint32_t>(record.mfn))});
  }
  return keys;
}

// Both ways of running `fst` give `record` the same keys, and so do the
// inline keys of the full inversion.
void ExpectSameKeys(const KeyExtractor& fst, const Record& record, const std::string& where) {
  pft::MemoryEnvironment env;
  const std::string keys = Describe(fst.Extract(record, env));
  EXPECT_EQ(keys, Describe(fst.ExtractInterpreted(record, env)))
      << where << ", record " << record.mfn;
  EXPECT_EQ(keys, Describe(InlineKeysOf(fst, record, env))) << where << ", record " << record.mfn;
}

// Records with what plain lines trip over: repeated fields with and
// without the selected subfields, empty occurrences, subfield codes in
// upper case, CP850 accents in both cases, words past 30 characters,
// stopwords, terms in < >, blanks around values, text before the first
// subfield, a trailing delimiter.
std::vector<Record> TrickyRecords() {
  std::vector<Record> records(4);
  Record& r = records[0];
  r.mfn = 1;
  r.add(1, "  0042 ");
  r.add(100,
        "^aGarc\xA1"
        "a M\xA0rquez, Gabriel^d1927-2014");
  r.add(245, "^aEl ni\xA4o y LA mar^bcuentos de la \x90poca^n2^p<Primera> parte");
  r.add(245, "^aSegundo t\xA1tulo");
  r.add(650, "^aHistoria^xSiglo XX^yArgentina");
  r.add(650, "^AMAY\xA8SCULAS^XOTRA");
  r.add(650, "^xSolo la subdivisi\xA2n");
  r.add(650, "");
  r.add(650,
        "texto previo^aPoes\xA1"
        "a^");
  r.add(700, "^aAutorsinapellidoconunnombremuylargoquepasa de treinta");
  r.add(700, "^a   Blancos alrededor   ");
  r.add(110, "2#^aUniversidad de Buenos Aires^bFacultad");
  r.add(110, "1#^aOtra entidad");
  r.add(902, "1");
  r.add(520, "Una nota <con t\x82rmino> y <otro t\x82rmino largo que pasa de los treinta> /barra/");
  records[1].mfn = 2;  // no fields at all
  records[2].mfn = 3;
  records[2].add(245, "^aTitulo solo");
  records[2].add(902, "2");
  records[3] = records[0];
  records[3].mfn = 4;
  records[3].status = RecordStatus::Deleted;
  return records;
}

// So many occurrences that the interpreter's step limit stops a group over
// them: the direct run must leave such a record to the interpreter.
Record HugeRecord() {
  Record big;
  big.mfn = 5;
  for (int i = 0; i < 3000; ++i) big.add(650, "^aTema " + std::to_string(i) + "^xSub");
  return big;
}

struct LineCase {
  const char* format;
  bool direct;  // run without the interpreter
};

const LineCase kLines[] = {
    {"v245^a", true},
    {"v100", true},
    {"(v650^a/)", true},
    {"(v650^a,v650^x/)", true},
    {"(v650^a,' ',v650^x/)", true},
    {"v245^a,v245^b", true},
    {"v245^a,' ',v245^b,' ',v245^n,' ',v245^p", true},
    {"|T:|v245^a", true},
    {"(|5:|v650^a/)", true},
    {"(|0:|v700^a/)", true},
    {"(v650^a+|; |)", true},
    {"(\"<\"v650^x\">\"/)", true},
    {"v650^x|, |", true},
    {"v650[2..3]^a", true},
    {"(v650[2..]^a/)", true},
    {"v650[LAST]^a", true},
    {"(v650[LAST]^a,'.'),(v650[3..4]^x,'.')", true},
    {"(v650^*/)", true},
    {"v245[1]^a*3.5", true},
    {"v245^z", true},
    {"v999", true},
    {"v520", true},
    {"v1", true},
    {"mhu,v245^a", true},
    {"mhu,(v650/)", true},
    {"mdl,(v650/)", true},
    {"mpu,v100^a", true},
    {"d245\"TIENE\",n245\"NO TIENE\"", true},
    {"(d700|AUTOR|/)", true},
    {"v245^a/#v100^a%", true},
    {"(v650^a#)%", true},
    {"x2,v245^a,c20,v100^a,c5,v902", true},
    {"s(v245^a,'-',v100^a)", true},
    {"('.',if p(v650^a) then '<5:',v650^a,'>' fi/)", true},
    {"('.',if v110.1='2' and p(v110^a) then '<B:',v110^a,'>' fi/)", true},
    {"if p(v97^e) then 'A:',v97^e fi", true},
    {"if a(v245^z) or not p(v902) then 'D:VACIOS' fi", true},
    {"'TIPO:',if v902='1' then 'LIBRO' else 'OTRO' fi", true},
    {"if v650:'poes' then 'P' fi,if v245^a<'M' then 'M' fi,if v245>=v100 then 'G' fi", true},
    {"if s(v245^z)<>'' then 'Z' else 'NOZ' fi", true},
    {"(v650^a/),(v700^a/)", true},
    {"'X:',@inc.pft", true},
    // Left to the interpreter.
    {"@inc.pft", false},
    {"f(val(v1),3,0)", false},
    {"mfn", false},
    {"ref(1,v245)", false},
    {"v245(2,4)", false},
    {"if val(v902) > 1 then 'MAS' fi", false},
    {"mid(v245^a,1,3)", false},
    {"(if iocc=2 then v650^a fi/)", false},
};

const int kTechniques[] = {0, 1, 2, 3, 4, 8};

// Every line of the table, under each technique, gives the same keys both
// ways on every tricky record; the plain lines run directly.
TEST(DirectFormatTest, GivesTheInterpretersKeysForEachLineShape) {
  testsupport::TempDir dir;
  std::string db = dir.file("bib");
  testsupport::WriteFileBytes(db + ".stw", "EL\nLA\nY\nDE\nLOS\n");
  testsupport::WriteFileBytes(dir.file("inc.pft"), "v245^a,' ',(v650^a/)");
  std::vector<Record> records = TrickyRecords();
  for (const LineCase& c : kLines) {
    for (int technique : kTechniques) {
      std::string format = technique >= 5 ? std::string("'P:',") + c.format : c.format;
      std::string line = "7 " + std::to_string(technique) + " " + format;
      KeyExtractor fst;
      Status st = KeyExtractor::Load(line, db, &fst);
      ASSERT_TRUE(st.ok()) << line << ": " << st.ToString();
      EXPECT_EQ(fst.direct(0), c.direct) << line;
      for (const Record& r : records) ExpectSameKeys(fst, r, line);
    }
  }
}

// The direct output is the interpreter's byte for byte (keys alone would
// hide blanks and line breaks that a later change of technique shows).
TEST(DirectFormatTest, WritesTheInterpretersOutput) {
  std::vector<Record> records = TrickyRecords();
  records.push_back(HugeRecord());
  pft::RunOptions options;
  options.newline = "\n";
  pft::MemoryEnvironment env;
  for (const LineCase& c : kLines) {
    auto direct = DirectFormat::Recognise(c.format, {});
    if (!direct) continue;
    pft::Format format;
    ASSERT_TRUE(pft::Format::Compile(c.format, &format).ok()) << c.format;
    for (const Record& r : records) {
      std::string expected, got;
      bool ran = direct->Run(r, got);
      if (!format.Run(r, env, expected, pft::kNoLimit, options).ok()) {
        EXPECT_FALSE(ran) << c.format << " ran where the interpreter fails, record " << r.mfn;
        continue;
      }
      if (ran) {
        EXPECT_EQ(got, expected) << c.format << ", record " << r.mfn;
      }
    }
  }
}

TEST(DirectFormatTest, LeavesFormatsThatDoNotCompile) {
  for (const char* bad : {"v245^", "(v1,(v2))", "'open", "if p(v1) then"}) {
    EXPECT_FALSE(DirectFormat::Recognise(bad, {})) << bad;
  }
}

TEST(DirectFormatTest, LeavesBackquoteLiteralsToTheInterpreter) {
  for (const char* format : {"`AU=`,v70", "v70,`;`", "(v70/),if p(v1) then `x` fi"}) {
    EXPECT_FALSE(DirectFormat::Recognise(format, {})) << format;
  }
}

// ---- every FST of the installation and of the test data, on real records ----

std::vector<fs::path> FstFiles() {
  std::vector<fs::path> files;
  for (const fs::path& root : {fs::path(QUILLOR_SOURCE_DATA_DIR), testsupport::TestData("")}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".fst" || ext == ".FST") files.push_back(entry.path());
    }
  }
  return files;
}

struct RecordSet {
  std::string name;
  std::vector<Record> records;
};

void ReadMasterFile(const fs::path& db, std::vector<RecordSet>* sets) {
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(db.string(), OpenMode::kReadOnly, &mf).ok()) << db;
  RecordSet set{db.string(), {}};
  RecordScanner scanner(*mf);
  Record r;
  while (scanner.Next(r)) set.records.push_back(r);
  ASSERT_TRUE(scanner.status().ok()) << db;
  sets->push_back(std::move(set));
}

void ReadIsoFile(const fs::path& file, std::vector<RecordSet>* sets) {
  IsoReader reader;
  ASSERT_TRUE(reader.Open(file.string()).ok()) << file;
  RecordSet set{file.string(), {}};
  Record r;
  for (IsoReadResult res;
       (res = reader.Next(r)) != IsoReadResult::kEnded && res != IsoReadResult::kError;) {
    if (res == IsoReadResult::kRecord) {
      r.mfn = static_cast<int64_t>(set.records.size()) + 1;
      set.records.push_back(r);
    }
  }
  sets->push_back(std::move(set));
}

// The demo library of the build folder, made with the program when absent.
fs::path DemoLibrary(const testsupport::TempDir& dir) {
  fs::path built = QUILLOR_DEMO_LIBRARY;
  if (fs::exists(built / "marc")) return built;
  fs::path made = dir.file("demo");
  std::string command = std::string("\"") + QUILLOR_PROGRAM + "\" --init-demo \"" + made.string() +
                        "\" > /dev/null 2>&1";
  if (fs::exists(QUILLOR_PROGRAM) && std::system(command.c_str()) == 0) return made;
  return {};
}

std::vector<RecordSet> RealRecords(const testsupport::TempDir& dir) {
  std::vector<RecordSet> sets;
  // Master files are opened from copies: opening may write.
  for (const char* name : {"cds", "cdsffi", "lilacs"}) {
    fs::path copy = testsupport::CopyTestData(std::string("isis/") + name, dir.path());
    ReadMasterFile(copy / name, &sets);
  }
  ReadIsoFile(testsupport::TestData("isis/cds/cds.iso"), &sets);
  for (const auto& entry : fs::directory_iterator(testsupport::TestData("marc"))) {
    ReadIsoFile(entry.path(), &sets);
  }
  // A build of the engine alone (no quillor program) has no demo library.
  fs::path demo = DemoLibrary(dir);
  if (demo.empty()) {
    std::fprintf(stderr, "no demo library (%s) and no quillor to make one: left out\n",
                 QUILLOR_DEMO_LIBRARY);
    return sets;
  }
  for (const auto& entry : fs::recursive_directory_iterator(demo)) {
    if (entry.path().extension() == ".mst") {
      ReadMasterFile(entry.path().parent_path() / entry.path().stem(), &sets);
    }
  }
  return sets;
}

// Every FST against every set of real records (not only its own database:
// more shapes meet more kinds of record). `@name` inclusions and stopwords
// are found beside the FST, as for its own database.
TEST(DirectFormatTest, GivesTheInterpretersKeysForEveryFstOnRealRecords) {
  testsupport::TempDir dir;
  std::vector<RecordSet> sets = RealRecords(dir);
  std::vector<fs::path> fsts = FstFiles();
  ASSERT_FALSE(fsts.empty());
  size_t direct_lines = 0;
  for (const fs::path& file : fsts) {
    KeyExtractor fst;
    std::string db = (file.parent_path() / file.stem()).string();
    Status st = KeyExtractor::Load("@" + file.string(), db, &fst);
    ASSERT_TRUE(st.ok()) << st.ToString();
    for (size_t i = 0; i < fst.lines().size(); ++i) direct_lines += fst.direct(i);
    for (const RecordSet& set : sets) {
      for (const Record& r : set.records) ExpectSameKeys(fst, r, file.string() + " on " + set.name);
    }
  }
  EXPECT_GT(direct_lines, 0u);
}

}  // namespace
}  // namespace isis::index
