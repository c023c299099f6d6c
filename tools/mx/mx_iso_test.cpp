#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "isis/masterfile/master_file.h"
#include "testing/testsupport.h"
#include "tools/mx/mx.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::TestData;

struct MxResult {
  int code;
  std::string out, err;
};

MxResult RunMx(const std::vector<std::string>& argv) {
  std::ostringstream out, err;
  int code = mx::Run(argv, out, err);
  return {code, out.str(), err.str()};
}

std::vector<isis::Record> ReadAllRecords(const std::string& db) {
  std::unique_ptr<isis::MasterFile> mf;
  EXPECT_TRUE(isis::MasterFile::Open(db, isis::OpenMode::kReadOnly, &mf).ok()) << db;
  std::vector<isis::Record> records;
  if (!mf) return records;
  for (int64_t mfn = 1;; ++mfn) {
    isis::Record record;
    if (!mf->Read(mfn, record).ok()) break;
    records.push_back(record);
  }
  return records;
}

// cds.iso loaded by mx gives the cds database, and written back in the ISIS
// layout gives cds.iso again.
TEST(MxIso, CdsLoadsIntoTheCdsDatabaseAndWritesBack) {
  TempDir dir;
  std::string db = dir.file("cds");
  MxResult load =
      RunMx({"iso=" + TestData("isis/cds/cds.iso").string(), "create=" + db, "-all", "now"});
  ASSERT_EQ(load.code, 0) << load.err;
  EXPECT_EQ(load.out, "");

  std::filesystem::create_directories(dir.path() / "orig");
  std::filesystem::path original = testsupport::CopyTestData("isis/cds", dir.path() / "orig");
  std::vector<isis::Record> expected = ReadAllRecords((original / "cds").string());
  std::vector<isis::Record> loaded = ReadAllRecords(db);
  ASSERT_EQ(loaded.size(), 150u);
  ASSERT_EQ(loaded.size(), expected.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].mfn, expected[i].mfn);
    ASSERT_EQ(loaded[i].fields.size(), expected[i].fields.size()) << "mfn " << i + 1;
    for (size_t f = 0; f < loaded[i].fields.size(); ++f) {
      EXPECT_EQ(loaded[i].fields[f].tag, expected[i].fields[f].tag);
      EXPECT_EQ(loaded[i].fields[f].value, expected[i].fields[f].value);
    }
  }

  std::string iso = dir.file("out.iso");
  MxResult write = RunMx({db, "iso=" + iso, "isoformat=isis", "-all", "now"});
  ASSERT_EQ(write.code, 0) << write.err;
  EXPECT_EQ(ReadFileBytes(iso), ReadFileBytes(TestData("isis/cds/cds.iso")));
}

// A MARC file through a database and back, its leaders kept in a field.
TEST(MxIso, MarcThroughADatabaseKeepsEveryByte) {
  TempDir dir;
  std::string db = dir.file("marc");
  std::string source = TestData("marc/test.dat").string();
  ASSERT_EQ(RunMx({"iso=" + source, "create=" + db, "leadertag=3000", "-all", "now"}).code, 0);
  std::string iso = dir.file("out.dat");
  MxResult write = RunMx({db, "iso=" + iso, "leadertag=3000", "-all", "now"});
  ASSERT_EQ(write.code, 0) << write.err;
  EXPECT_EQ(ReadFileBytes(iso), ReadFileBytes(source));
}

TEST(MxIso, MalformedRecordsAreReportedAndSkipped) {
  TempDir dir;
  std::string db = dir.file("bad");
  MxResult load =
      RunMx({"iso=" + TestData("marc/bad_records.mrc").string(), "create=" + db, "-all", "now"});
  EXPECT_EQ(load.code, 0) << load.err;
  EXPECT_NE(load.err.find("record 2: base address 99937"), std::string::npos) << load.err;
  EXPECT_NE(load.err.find("record 7: record has no fields"), std::string::npos) << load.err;
  EXPECT_EQ(ReadAllRecords(db).size(), 2u);
}

TEST(MxIso, Refusals) {
  TempDir dir;
  struct Case {
    std::vector<std::string> argv;
    int code;
  } cases[] = {
      {{"iso=" + dir.file("missing.iso"), "create=" + dir.file("x")}, 1},
      {{"iso=" + TestData("isis/cds/cds.iso").string(), "isoformat=xml"}, 2},
      {{"iso=" + TestData("isis/cds/cds.iso").string(), "isocharset=ebcdic"}, 2},
      {{"iso=" + TestData("isis/cds/cds.iso").string(), "leadertag=0"}, 2},
      {{"iso="}, 2},
  };
  for (const Case& c : cases) {
    MxResult r = RunMx(c.argv);
    EXPECT_EQ(r.code, c.code) << c.argv[0] << " " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
