#include <gtest/gtest.h>

#include <filesystem>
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

// A malformed record is reported and skipped but keeps its MFN, stored as a
// deleted record without fields, so that the records after it keep theirs;
// the load then fails, saying how many were skipped.
TEST(MxIso, MalformedRecordsKeepTheirMfnsAndFailTheLoad) {
  TempDir dir;
  std::string db = dir.file("bad");
  MxResult load =
      RunMx({"iso=" + TestData("marc/bad_records.mrc").string(), "create=" + db, "-all", "now"});
  EXPECT_EQ(load.code, 1) << load.err;
  EXPECT_NE(load.err.find("record 2: base address 99937"), std::string::npos) << load.err;
  EXPECT_NE(load.err.find("record 7: record has no fields"), std::string::npos) << load.err;
  EXPECT_NE(load.err.find("6 malformed record(s) skipped"), std::string::npos) << load.err;
  std::vector<isis::Record> records = ReadAllRecords(db);
  ASSERT_EQ(records.size(), 8u);
  for (const isis::Record& r : records) {
    const bool skipped = r.mfn >= 2 && r.mfn <= 7;
    EXPECT_EQ(r.deleted(), skipped) << "mfn " << r.mfn;
    EXPECT_EQ(r.fields.empty(), skipped) << "mfn " << r.mfn;
  }
}

// A file cut inside a record: the records before it load at their MFNs, the
// cut one is skipped, and the load fails.
TEST(MxIso, TruncatedFileFailsTheLoad) {
  TempDir dir;
  std::string iso = ReadFileBytes(TestData("isis/cds/cds.iso"));
  iso.resize(iso.size() / 2);
  testsupport::WriteFileBytes(dir.file("cut.iso"), iso);
  std::string db = dir.file("cut");
  MxResult load = RunMx({"iso=" + dir.file("cut.iso"), "create=" + db, "-all", "now"});
  EXPECT_EQ(load.code, 1) << load.err;
  EXPECT_NE(load.err.find("1 malformed record(s) skipped"), std::string::npos) << load.err;

  std::filesystem::create_directories(dir.path() / "orig");
  std::filesystem::path original = testsupport::CopyTestData("isis/cds", dir.path() / "orig");
  std::vector<isis::Record> expected = ReadAllRecords((original / "cds").string());
  std::vector<isis::Record> loaded = ReadAllRecords(db);
  ASSERT_GT(loaded.size(), 1u);
  EXPECT_TRUE(loaded.back().deleted());
  for (size_t i = 0; i + 1 < loaded.size(); ++i) {
    EXPECT_FALSE(loaded[i].deleted());
    EXPECT_EQ(loaded[i].fields.size(), expected[i].fields.size()) << "mfn " << i + 1;
  }
}

// An export that fails (no such database, a format that does not compile)
// leaves an earlier export as it was, and nothing beside it.
TEST(MxIso, AFailedExportLeavesTheEarlierFileAsItWas) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  std::string db = (testsupport::CopyTestData("isis/cds", dir.path() / "db") / "cds").string();
  std::string iso = dir.file("out.iso");
  ASSERT_EQ(RunMx({db, "iso=" + iso, "-all", "now"}).code, 0);
  const std::string before = ReadFileBytes(iso);
  struct Case {
    const char* name;
    std::vector<std::string> argv;
  } cases[] = {
      {"mistyped database", {dir.file("cdx"), "iso=" + iso, "-all", "now"}},
      {"format that does not compile", {db, "iso=" + iso, "pft=v1,'open", "-all", "now"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(RunMx(c.argv).code, 0);
    EXPECT_TRUE(ReadFileBytes(iso) == before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"out.iso"});
  }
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
