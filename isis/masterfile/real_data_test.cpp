// The master files other ISIS software wrote, in each layout.
#include <gtest/gtest.h>

#include <sstream>

#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testsupport::TempDir;

// cds-dump.txt: "mfn=" N, then per field: tag, two blanks, AE value AF; CR LF.
std::vector<Record> ParseDump(const std::string& text) {
  std::vector<Record> records;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("mfn=", 0) == 0) {
      records.emplace_back();
      records.back().mfn = std::stoll(line.substr(4));
    } else if (!line.empty()) {
      size_t open = line.find('\xAE');
      EXPECT_FALSE(records.empty());
      EXPECT_NE(open, std::string::npos) << line;
      EXPECT_EQ(line.back(), '\xAF') << line;
      if (records.empty() || open == std::string::npos) continue;
      records.back().add(std::stoi(line.substr(0, open)),
                         line.substr(open + 1, line.size() - open - 2));
    }
  }
  return records;
}

std::string Path(const TempDir& dir, const std::string& name) {
  return (testsupport::CopyTestData("isis/" + name, dir.path()) / name).string();
}

TEST(RealData, CdsMatchesTheReferenceDumpFieldByField) {
  TempDir dir;
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(Path(dir, "cds"), OpenMode::kReadOnly, &mf).ok());
  EXPECT_EQ(mf->layout().kind, MstLayout::Kind::kStandard);
  std::vector<Record> expected =
      ParseDump(testsupport::ReadFileBytes(testsupport::TestData("isis/cds/cds-dump.txt")));
  ASSERT_EQ(expected.size(), 150u);
  EXPECT_EQ(mf->NextMfn(), 151);
  for (const Record& want : expected) {
    Record got;
    ASSERT_TRUE(mf->Read(want.mfn, got).ok()) << want.mfn;
    EXPECT_FALSE(got.deleted());
    ASSERT_EQ(got.fields.size(), want.fields.size()) << "mfn " << want.mfn;
    for (size_t i = 0; i < want.fields.size(); ++i) {
      EXPECT_EQ(got.fields[i].tag, want.fields[i].tag) << "mfn " << want.mfn << " field " << i;
      EXPECT_EQ(got.fields[i].value, want.fields[i].value) << "mfn " << want.mfn << " field " << i;
    }
  }
}

struct Variant {
  const char* name;
  MstLayout::Kind kind;
  int64_t records;
  // Spot checks, made by hand from the bytes of the files.
  int64_t mfn;
  int tag, occurrence;
  const char* value;
};

class RealVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(RealVariant, OpensDetectsTheLayoutAndEveryRecordReads) {
  const Variant& v = GetParam();
  TempDir dir;
  std::string path = Path(dir, v.name);
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok());
  EXPECT_EQ(mf->layout().kind, v.kind);
  EXPECT_EQ(mf->NextMfn(), v.records + 1);

  // Random access and the scanner agree on every record.
  RecordScanner scan(*mf);
  Record scanned, read;
  int64_t count = 0;
  while (scan.Next(scanned)) {
    ++count;
    ASSERT_TRUE(mf->Read(scanned.mfn, read).ok()) << scanned.mfn;
    ASSERT_EQ(read.fields.size(), scanned.fields.size());
    EXPECT_FALSE(read.fields.empty());
    for (size_t i = 0; i < read.fields.size(); ++i) {
      EXPECT_EQ(read.fields[i].value, scanned.fields[i].value);
    }
  }
  EXPECT_TRUE(scan.status().ok()) << scan.status().ToString();
  EXPECT_EQ(count, v.records);

  ASSERT_TRUE(mf->Read(v.mfn, read).ok());
  const std::string* value = read.occurrence(v.tag, v.occurrence);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, v.value);

  VerifyReport report;
  ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
  EXPECT_TRUE(report.sound()) << report.problems.front();
  EXPECT_EQ(report.active, v.records);
}

TEST_P(RealVariant, WritesKeepTheFileInItsLayout) {
  const Variant& v = GetParam();
  TempDir dir;
  std::string path = Path(dir, v.name);
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &mf).ok());
  Record changed;
  ASSERT_TRUE(mf->Read(v.mfn, changed).ok());
  changed.add(999,
              "a\xA4"
              "adido");
  ASSERT_TRUE(mf->Write(changed).ok());
  Record added;
  added.add(24, "nuevo");
  ASSERT_TRUE(mf->Write(added).ok());
  EXPECT_EQ(added.mfn, v.records + 1);

  mf.reset();
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok());
  EXPECT_EQ(mf->layout().kind, v.kind);
  Record back;
  ASSERT_TRUE(mf->Read(v.mfn, back).ok());
  EXPECT_EQ(*back.occurrence(999, 1),
            "a\xA4"
            "adido");
  EXPECT_EQ(*back.occurrence(v.tag, v.occurrence), v.value);
  ASSERT_TRUE(mf->Read(added.mfn, back).ok());
  EXPECT_EQ(*back.occurrence(24, 1), "nuevo");
  VerifyReport report;
  ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
  EXPECT_TRUE(report.sound()) << report.problems.front();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RealVariant,
    ::testing::Values(
        Variant{"cds", MstLayout::Kind::kStandard, 150, 2, 70, 1, "Bosian, G."},
        Variant{"cdsffi", MstLayout::Kind::kFfi, 156, 1, 24, 1,
                "Techniques for the measurement of transpiration of individual plants"},
        Variant{"cdsffi", MstLayout::Kind::kFfi, 156, 156, 24, 1,
                "Exerc\xED"
                "cio 12"},
        Variant{"lilacs", MstLayout::Kind::kExtendedLeader, 3225, 1, 10, 1, "Sch\xFCrch, Fernando"},
        Variant{"lilacs", MstLayout::Kind::kExtendedLeader, 3225, 3225, 3, 1, "BR1.1/7.02"}),
    [](const ::testing::TestParamInfo<Variant>& info) {
      return std::string(info.param.name) + "_mfn" + std::to_string(info.param.mfn);
    });

}  // namespace
}  // namespace isis
