#include "isis/masterfile/master_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "isis/masterfile/verify.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testsupport::TempDir;

Record MakeRecord(int64_t mfn, std::initializer_list<Field> fields) {
  Record r;
  r.mfn = mfn;
  r.fields = fields;
  return r;
}

void ExpectSameFields(const Record& a, const Record& b) {
  ASSERT_EQ(a.fields.size(), b.fields.size()) << "mfn " << a.mfn;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    EXPECT_EQ(a.fields[i].tag, b.fields[i].tag);
    EXPECT_EQ(a.fields[i].value, b.fields[i].value);
  }
}

void ExpectSound(const std::string& path) {
  VerifyReport report;
  ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
  for (const std::string& p : report.problems) ADD_FAILURE() << p;
}

class MasterFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MasterFile::Create(path_, &mf_).ok()); }
  Record ReadOk(int64_t mfn) {
    Record r;
    Status st = mf_->Read(mfn, r);
    EXPECT_TRUE(st.ok()) << st.ToString();
    return r;
  }

  TempDir dir_;
  std::string path_ = dir_.file("cat");
  std::unique_ptr<MasterFile> mf_;
};

TEST_F(MasterFileTest, EmptyDatabase) {
  ControlRecord control;
  ASSERT_TRUE(mf_->Control(&control).ok());
  EXPECT_EQ(control.next_mfn, 1);
  EXPECT_EQ(NextFreePosition(control), 64);
  EXPECT_EQ(std::filesystem::file_size(path_ + ".mst"), 512u);
  EXPECT_EQ(std::filesystem::file_size(path_ + ".xrf"), 512u);
  Record r;
  EXPECT_EQ(mf_->Read(1, r).code(), StatusCode::kNoRecord);
  ExpectSound(path_);
}

TEST_F(MasterFileTest, NewRecordsTakeTheNextMfnAndReadBack) {
  Record a = MakeRecord(0, {{245, "10^aCien años"}, {650, "#4^aNOVELA"}, {650, "#4^aCHILE"}});
  Record b = MakeRecord(99, {{1, "x"}});  // beyond the next MFN: also new
  ASSERT_TRUE(mf_->Write(a).ok());
  ASSERT_TRUE(mf_->Write(b).ok());
  EXPECT_EQ(a.mfn, 1);
  EXPECT_EQ(b.mfn, 2);
  EXPECT_EQ(mf_->NextMfn(), 3);
  ExpectSameFields(ReadOk(1), a);
  ExpectSameFields(ReadOk(2), b);
  EXPECT_EQ(std::filesystem::file_size(path_ + ".mst") % 512, 0u);
  ExpectSound(path_);
}

TEST_F(MasterFileTest, UpdateAppendsANewVersionAndKeepsTheMfn) {
  Record r = MakeRecord(0, {{24, "first"}});
  ASSERT_TRUE(mf_->Write(r).ok());
  r.fields = {{24, "second, longer than the first"}, {70, "autor"}};
  ASSERT_TRUE(mf_->Write(r).ok());
  EXPECT_EQ(r.mfn, 1);
  EXPECT_EQ(mf_->NextMfn(), 2);
  ExpectSameFields(ReadOk(1), r);
  r.fields = {};  // a record may lose every field
  ASSERT_TRUE(mf_->Write(r).ok());
  EXPECT_TRUE(ReadOk(1).fields.empty());
  ExpectSound(path_);
}

TEST_F(MasterFileTest, LogicalDeleteAndUndelete) {
  Record r = MakeRecord(0, {{24, "kept while deleted"}});
  ASSERT_TRUE(mf_->Write(r).ok());
  r.status = RecordStatus::Deleted;
  ASSERT_TRUE(mf_->Write(r).ok());
  Record back = ReadOk(1);
  EXPECT_TRUE(back.deleted());
  ExpectSameFields(back, r);
  RecordCounts counts;
  ASSERT_TRUE(mf_->Count(&counts).ok());
  EXPECT_EQ(counts.deleted, 1);
  EXPECT_EQ(counts.active, 0);

  back.status = RecordStatus::Active;
  ASSERT_TRUE(mf_->Write(back).ok());
  EXPECT_FALSE(ReadOk(1).deleted());
  ExpectSound(path_);
}

TEST_F(MasterFileTest, ReservedMfnReadsAsNoRecordUntilWritten) {
  int64_t reserved = 0;
  ASSERT_TRUE(mf_->Reserve(&reserved).ok());
  EXPECT_EQ(reserved, 1);
  EXPECT_EQ(mf_->NextMfn(), 2);
  Record r;
  EXPECT_EQ(mf_->Read(1, r).code(), StatusCode::kNoRecord);
  ExpectSound(path_);

  Record other = MakeRecord(0, {{1, "another writer"}});
  ASSERT_TRUE(mf_->Write(other).ok());
  EXPECT_EQ(other.mfn, 2);  // the reservation holds

  Record mine = MakeRecord(reserved, {{1, "mine"}});
  ASSERT_TRUE(mf_->Write(mine).ok());
  EXPECT_EQ(mine.mfn, 1);
  ExpectSameFields(ReadOk(1), mine);
}

TEST_F(MasterFileTest, ReadErrorsNeverGiveAnotherRecord) {
  Record r = MakeRecord(0, {{1, "one"}});
  ASSERT_TRUE(mf_->Write(r).ok());
  struct Case {
    int64_t mfn;
    StatusCode code;
  } cases[] = {{0, StatusCode::kInvalidArgument},
               {-5, StatusCode::kInvalidArgument},
               {2, StatusCode::kNoRecord},
               {128, StatusCode::kNoRecord},  // beyond the .xrf's first block
               {int64_t{1} << 40, StatusCode::kNoRecord}};
  for (const Case& c : cases) {
    Record out = MakeRecord(0, {{9, "stale"}});
    EXPECT_EQ(mf_->Read(c.mfn, out).code(), c.code) << c.mfn;
    EXPECT_TRUE(out.fields.empty()) << c.mfn;
  }
}

TEST_F(MasterFileTest, WriteAtKeepsMfnsAndLeavesGapsAbsent) {
  ASSERT_TRUE(mf_->WriteAt(MakeRecord(3, {{1, "three"}})).ok());
  ASSERT_TRUE(mf_->WriteAt(MakeRecord(300, {{1, "three hundred"}})).ok());  // third .xrf block
  EXPECT_EQ(mf_->NextMfn(), 301);
  EXPECT_EQ(ReadOk(300).fields[0].value, "three hundred");
  Record r;
  EXPECT_EQ(mf_->Read(1, r).code(), StatusCode::kNoRecord);
  EXPECT_EQ(mf_->Read(299, r).code(), StatusCode::kNoRecord);
  RecordCounts counts;
  ASSERT_TRUE(mf_->Count(&counts).ok());
  EXPECT_EQ(counts.active, 2);
  EXPECT_EQ(counts.absent, 298);
  EXPECT_EQ(std::filesystem::file_size(path_ + ".xrf"), 3 * 512u);
  ExpectSound(path_);
}

TEST_F(MasterFileTest, RefusedWritesChangeNothing) {
  Record ok = MakeRecord(0, {{1, "x"}});
  ASSERT_TRUE(mf_->Write(ok).ok());
  const std::string mst = testsupport::ReadFileBytes(path_ + ".mst");
  const std::string xrf = testsupport::ReadFileBytes(path_ + ".xrf");

  Record too_large = MakeRecord(0, {{1, std::string(40000, 'a')}});
  EXPECT_EQ(mf_->Write(too_large).code(), StatusCode::kTooLarge);
  Record bad_tag = MakeRecord(1, {{0, "x"}});
  EXPECT_EQ(mf_->Write(bad_tag).code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(mf_->WriteAt(MakeRecord(0, {{1, "x"}})).code(), StatusCode::kInvalidArgument);

  std::unique_ptr<MasterFile> reader;
  ASSERT_TRUE(MasterFile::Open(path_, OpenMode::kReadOnly, &reader).ok());
  EXPECT_EQ(reader->Write(ok).code(), StatusCode::kInvalidArgument);
  int64_t mfn = 0;
  EXPECT_EQ(reader->Reserve(&mfn).code(), StatusCode::kInvalidArgument);

  EXPECT_EQ(testsupport::ReadFileBytes(path_ + ".mst"), mst);
  EXPECT_EQ(testsupport::ReadFileBytes(path_ + ".xrf"), xrf);
}

TEST_F(MasterFileTest, FullMasterFileRefusesTheWrite) {
  // Pretend the file already reaches the last block its pointers address.
  ControlRecord control;
  ASSERT_TRUE(mf_->Control(&control).ok());
  control.next_block = static_cast<int32_t>(mf_->layout().MaxBlocks());
  control.next_offset = 500;
  std::string mst = testsupport::ReadFileBytes(path_ + ".mst");
  EncodeControl(control, reinterpret_cast<unsigned char*>(mst.data()));
  testsupport::WriteFileBytes(path_ + ".mst", mst);

  Record r = MakeRecord(0, {{1, std::string(100, 'a')}});
  EXPECT_EQ(mf_->Write(r).code(), StatusCode::kFull);
  EXPECT_EQ(testsupport::ReadFileBytes(path_ + ".mst"), mst);
}

TEST_F(MasterFileTest, RecordsOfMaximumLengthAndBlockBoundaries) {
  // Lengths chosen so that versions end on, just before and just after block
  // boundaries, and leaders that would cross one move to the next block.
  std::vector<Record> written;
  for (size_t len : {size_t{400}, size_t{3}, size_t{474}, size_t{0}, size_t{32766 - 24}, size_t{1},
                     size_t{493}, size_t{494}, size_t{495}}) {
    Record r = MakeRecord(0, {{10, std::string(len, 'z')}});
    ASSERT_TRUE(mf_->Write(r).ok()) << len;
    written.push_back(r);
  }
  for (const Record& r : written) ExpectSameFields(ReadOk(r.mfn), r);
  ExpectSound(path_);
}

TEST_F(MasterFileTest, BatchesFollowTheRulesOfSingleWrites) {
  Record first = MakeRecord(0, {{1, "first"}});
  ASSERT_TRUE(mf_->Write(first).ok());
  std::vector<Record> batch = {
      MakeRecord(0, {{1, "new a"}}),
      MakeRecord(1, {{1, "first, updated"}}),
      MakeRecord(0, {{1, std::string(700, 'b')}}),   // spans a block boundary
      MakeRecord(1, {{1, "first, updated again"}}),  // the later one wins
      MakeRecord(77, {{1, "beyond the next: new"}}),
  };
  batch[2].status = RecordStatus::Deleted;
  ASSERT_TRUE(mf_->Write(std::span<Record>(batch)).ok());
  std::vector<int64_t> mfns;
  for (const Record& r : batch) mfns.push_back(r.mfn);
  EXPECT_EQ(mfns, (std::vector<int64_t>{2, 1, 3, 1, 4}));
  EXPECT_EQ(mf_->NextMfn(), 5);
  EXPECT_EQ(ReadOk(1).fields[0].value, "first, updated again");
  EXPECT_TRUE(ReadOk(3).deleted());
  EXPECT_EQ(ReadOk(4).fields[0].value, "beyond the next: new");

  std::vector<Record> exact = {MakeRecord(10, {{1, "ten"}}), MakeRecord(9, {{1, "nine"}})};
  ASSERT_TRUE(mf_->WriteAt(std::span<const Record>(exact)).ok());
  EXPECT_EQ(mf_->NextMfn(), 11);
  EXPECT_EQ(ReadOk(9).fields[0].value, "nine");
  ExpectSound(path_);
}

TEST_F(MasterFileTest, ARefusedRecordRefusesTheWholeBatch) {
  const std::string mst = testsupport::ReadFileBytes(path_ + ".mst");
  const std::string xrf = testsupport::ReadFileBytes(path_ + ".xrf");
  std::vector<Record> batch = {MakeRecord(0, {{1, "fine"}}),
                               MakeRecord(0, {{1, std::string(40000, 'x')}})};
  EXPECT_EQ(mf_->Write(std::span<Record>(batch)).code(), StatusCode::kTooLarge);
  std::vector<Record> exact = {MakeRecord(5, {{1, "fine"}}), MakeRecord(0, {{1, "no mfn"}})};
  EXPECT_EQ(mf_->WriteAt(std::span<const Record>(exact)).code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(testsupport::ReadFileBytes(path_ + ".mst"), mst);
  EXPECT_EQ(testsupport::ReadFileBytes(path_ + ".xrf"), xrf);
}

TEST(MasterFileFiles, FoundWhateverTheCaseOfTheirNames) {
  TempDir dir;
  testsupport::CopyTestData("isis/cds", dir.path());
  std::filesystem::rename(dir.path() / "cds" / "cds.mst", dir.path() / "cds" / "CDS.MST");
  std::filesystem::rename(dir.path() / "cds" / "cds.xrf", dir.path() / "cds" / "Cds.Xrf");
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(dir.file("CDS/cds"), OpenMode::kReadWrite, &mf).ok());
  EXPECT_EQ(mf->NextMfn(), 151);
  EXPECT_EQ(std::filesystem::path(mf->mst_path()).filename(), "CDS.MST");

  // Creating over it replaces those files instead of adding lower-case ones.
  mf.reset();
  ASSERT_TRUE(MasterFile::Create(dir.file("cds/CDS"), &mf).ok());
  EXPECT_EQ(mf->NextMfn(), 1);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "cds")) {
    files += e.path().extension() == ".MST" || e.path().extension() == ".mst" ||
             e.path().extension() == ".Xrf" || e.path().extension() == ".xrf";
  }
  EXPECT_EQ(files, 2);
}

TEST(MasterFileFiles, MissingDatabase) {
  TempDir dir;
  std::unique_ptr<MasterFile> mf;
  EXPECT_EQ(MasterFile::Open(dir.file("none"), OpenMode::kReadOnly, &mf).code(),
            StatusCode::kNoDatabase);
  testsupport::WriteFileBytes(dir.file("half.mst"), std::string(512, '\0'));
  EXPECT_EQ(MasterFile::Open(dir.file("half"), OpenMode::kReadOnly, &mf).code(),
            StatusCode::kNoDatabase);
  EXPECT_EQ(MasterFile::Open("", OpenMode::kReadOnly, &mf).code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(mf, nullptr);
}

TEST(MasterFileFiles, TwoHandlesInOneProcessSeeEachOthersWrites) {
  TempDir dir;
  std::unique_ptr<MasterFile> a, b;
  ASSERT_TRUE(MasterFile::Create(dir.file("db"), &a).ok());
  ASSERT_TRUE(MasterFile::Open(dir.file("db"), OpenMode::kReadWrite, &b).ok());
  for (int i = 0; i < 200; ++i) {
    Record r = MakeRecord(0, {{1, std::string("a").append(std::to_string(i))}});
    ASSERT_TRUE((i % 2 ? a : b)->Write(r).ok());
    EXPECT_EQ(r.mfn, i + 1);
  }
  Record r;
  ASSERT_TRUE(a->Read(200, r).ok());
  EXPECT_EQ(r.fields[0].value, "a199");
  ExpectSound(dir.file("db"));
}

TEST(MasterFileFiles, EmptyingTheDatabaseReachesHandlesOpenElsewhere) {
  TempDir dir;
  std::unique_ptr<MasterFile> other, emptied;
  ASSERT_TRUE(MasterFile::Create(dir.file("db"), &other).ok());
  for (int i = 0; i < 300; ++i) {
    Record r = MakeRecord(0, {{1, std::string(100, 'x')}});
    ASSERT_TRUE(other->Write(r).ok());
  }
  ASSERT_TRUE(MasterFile::Create(dir.file("db"), &emptied).ok());
  Record r;
  EXPECT_EQ(other->Read(5, r).code(), StatusCode::kNoRecord);
  // The handle opened before goes on writing into the emptied files.
  Record after = MakeRecord(0, {{1, "after"}});
  ASSERT_TRUE(other->Write(after).ok());
  EXPECT_EQ(after.mfn, 1);
  ASSERT_TRUE(emptied->Read(1, r).ok());
  EXPECT_EQ(r.fields[0].value, "after");
  ExpectSound(dir.file("db"));
}

TEST(RecordScanner, ReadsRecordsInMfnOrderWithinTheRange) {
  TempDir dir;
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Create(dir.file("db"), &mf).ok());
  for (int64_t mfn : {1, 2, 3, 5, 8, 200}) {
    Record r = MakeRecord(mfn, {{1, std::to_string(mfn)}});
    if (mfn == 3) r.status = RecordStatus::Deleted;
    ASSERT_TRUE(mf->WriteAt(r).ok());
  }
  Record update = MakeRecord(2, {{1, "2 updated"}});  // out of file order now
  ASSERT_TRUE(mf->Write(update).ok());

  struct Case {
    int64_t from, to;
    std::vector<int64_t> mfns;
  } cases[] = {
      {1, 0, {1, 2, 3, 5, 8, 200}}, {2, 5, {2, 3, 5}}, {6, 7, {}}, {201, 0, {}}, {0, 1, {1}}};
  for (const Case& c : cases) {
    RecordScanner scan(*mf, c.from, c.to);
    std::vector<int64_t> seen;
    Record r;
    while (scan.Next(r)) {
      seen.push_back(r.mfn);
      EXPECT_EQ(r.deleted(), r.mfn == 3);
      EXPECT_EQ(r.fields[0].value, r.mfn == 2 ? "2 updated" : std::to_string(r.mfn));
    }
    EXPECT_TRUE(scan.status().ok()) << scan.status().ToString();
    EXPECT_EQ(seen, c.mfns) << c.from << ".." << c.to;

    // Views give the same records without copying them.
    RecordScanner views(*mf, c.from, c.to);
    RecordView view;
    std::vector<int64_t> seen_views;
    while (views.Next(view)) {
      seen_views.push_back(view.mfn);
      Record read;
      ASSERT_TRUE(mf->Read(view.mfn, read).ok());
      Record copied;
      view.CopyTo(copied);
      EXPECT_EQ(copied.deleted(), read.deleted());
      ExpectSameFields(copied, read);
    }
    EXPECT_EQ(seen_views, c.mfns);
  }
}

}  // namespace
}  // namespace isis
