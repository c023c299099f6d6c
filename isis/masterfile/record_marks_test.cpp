// The update-pending flag kept with each record's pointer, and record locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>

#include "isis/masterfile/faulty_file_system.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/master_file_test_util.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testing::Content;
using testing::SoundContent;

Record TextRecord(int64_t mfn, const std::string& text,
                  RecordStatus status = RecordStatus::Active) {
  Record r;
  r.mfn = mfn;
  r.status = status;
  r.add(1, text);
  return r;
}

std::vector<int64_t> Pending(const MasterFile& mf) {
  std::vector<int64_t> mfns;
  EXPECT_TRUE(mf.PendingMfns(&mfns).ok());
  return mfns;
}

int64_t PositionOf(const MasterFile& mf, int64_t mfn) {
  XrfPointer where;
  EXPECT_TRUE(mf.Locate(mfn, &where).ok());
  return where.position;
}

class PendingFlag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MasterFile::Create(path_, &mf_).ok());
    for (const char* text : {"one", "two", "three"}) {
      Record r = TextRecord(0, text);
      ASSERT_TRUE(mf_->Write(r).ok());
    }
  }

  testsupport::TempDir dir_;
  std::string path_ = dir_.file("db");
  std::unique_ptr<MasterFile> mf_;
};

TEST_F(PendingFlag, MarksTheVersionsWrittenWhileSetAndStaysOnDisk) {
  EXPECT_TRUE(Pending(*mf_).empty());
  mf_->SetMarksPending(true);
  Record update = TextRecord(1, "one again");
  Record deletion = TextRecord(3, "three", RecordStatus::Deleted);
  Record added = TextRecord(0, "four");
  for (Record* r : {&update, &deletion, &added}) ASSERT_TRUE(mf_->Write(*r).ok());
  mf_->SetMarksPending(false);
  Record unmarked = TextRecord(2, "two again");
  ASSERT_TRUE(mf_->Write(unmarked).ok());
  mf_.reset();

  // Marked records read as any other; a new handle sees the marks.
  const Content content = SoundContent(path_);
  EXPECT_EQ(content, (Content{{1, "one again"}, {2, "two again"}, {3, "three"}, {4, "four"}}));
  std::unique_ptr<MasterFile> reopened;
  ASSERT_TRUE(MasterFile::Open(path_, OpenMode::kReadOnly, &reopened).ok());
  EXPECT_EQ(Pending(*reopened), (std::vector<int64_t>{1, 3, 4}));
  VerifyReport report;
  ASSERT_TRUE(VerifyMasterFile(path_, &report).ok());
  EXPECT_EQ(report.pending, (std::vector<int64_t>{1, 3, 4}));
  Record r;
  ASSERT_TRUE(reopened->Read(3, r).ok());
  EXPECT_TRUE(r.deleted());
  RecordCounts counts;
  ASSERT_TRUE(reopened->Count(&counts).ok());
  EXPECT_EQ(counts.active, 3);
  EXPECT_EQ(counts.deleted, 1);
}

TEST_F(PendingFlag, ClearingTakesOffOnlyTheVersionThatWasIndexed) {
  mf_->SetMarksPending(true);
  Record first = TextRecord(2, "indexed version");
  ASSERT_TRUE(mf_->Write(first).ok());
  const int64_t indexed = PositionOf(*mf_, 2);
  Record second = TextRecord(2, "written meanwhile");  // by another desk
  ASSERT_TRUE(mf_->Write(second).ok());
  const int64_t current = PositionOf(*mf_, 2);

  ASSERT_TRUE(mf_->ClearPending(2, indexed).ok());
  EXPECT_EQ(Pending(*mf_), std::vector<int64_t>{2});
  ASSERT_TRUE(mf_->ClearPending(2, current).ok());
  EXPECT_TRUE(Pending(*mf_).empty());
  Record r;
  ASSERT_TRUE(mf_->Read(2, r).ok());
  EXPECT_EQ(r.fields[0].value, "written meanwhile");

  // A deleted record keeps its deletion when its mark goes.
  Record deletion = TextRecord(1, "one", RecordStatus::Deleted);
  ASSERT_TRUE(mf_->Write(deletion).ok());
  ASSERT_TRUE(mf_->ClearPending(1, PositionOf(*mf_, 1)).ok());
  EXPECT_TRUE(Pending(*mf_).empty());
  ASSERT_TRUE(mf_->Read(1, r).ok());
  EXPECT_TRUE(r.deleted());
}

// Whatever step of a marked write fails, a version that became current is
// marked: a stored record never lacks both its postings and its mark.
TEST_F(PendingFlag, AFailedWriteLeavesNoCurrentVersionUnmarked) {
  mf_.reset();
  const Content before = SoundContent(path_);
  for (Fault fault : {Fault::kShortWrite, Fault::kNoSpace, Fault::kIoError}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(FaultName(fault)) + ", step " + std::to_string(step));
      testsupport::TempDir dir;
      const std::string path = dir.file("db");
      for (const char* ext : {".mst", ".xrf"}) std::filesystem::copy_file(path_ + ext, path + ext);
      FaultyFileSystem files(fault, step);
      MasterFileOptions options;
      options.files = &files;
      std::unique_ptr<MasterFile> mf;
      ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &mf, options).ok());
      mf->SetMarksPending(true);
      std::vector<Record> batch = {TextRecord(2, "two changed"), TextRecord(0, "four")};
      const Status st = mf->Write(std::span<Record>(batch));
      mf.reset();

      const Content after = SoundContent(path);
      ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok());
      const std::vector<int64_t> pending = Pending(*mf);
      for (const auto& [mfn, text] : after) {
        const bool changed = !before.contains(mfn) || before.at(mfn) != text;
        EXPECT_EQ(std::count(pending.begin(), pending.end(), mfn), changed ? 1 : 0)
            << "mfn " << mfn;
      }
      if (!files.fired()) {
        ASSERT_TRUE(st.ok()) << st.ToString();
        EXPECT_EQ(pending, (std::vector<int64_t>{2, 4}));
        break;
      }
      EXPECT_FALSE(st.ok());
    }
  }
}

// Record locks between two handles: in one process they exclude each other
// as two processes do (the two-process case is the access layer's test).
TEST(RecordLocks, AHeldRecordIsRefusedToOtherHandlesUntilReleased) {
  testsupport::TempDir dir;
  const std::string path = dir.file("db");
  std::unique_ptr<MasterFile> handles[2];
  ASSERT_TRUE(MasterFile::Create(path, &handles[0]).ok());
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &handles[1]).ok());
  enum Action { kLock, kUnlock, kClose };
  struct Step {
    int handle;
    Action action;
    int64_t mfn;
    StatusCode expected;
  } steps[] = {
      {0, kLock, 5, StatusCode::kOk},
      {0, kLock, 5, StatusCode::kOk},  // a handle may take its own lock again
      {1, kLock, 5, StatusCode::kLocked},
      {1, kLock, 6, StatusCode::kOk},    // the neighbour's entry is another lock
      {1, kLock, 128, StatusCode::kOk},  // beyond the .xrf: its entry is still locked
      {0, kLock, 6, StatusCode::kLocked},
      {0, kLock, 128, StatusCode::kLocked},
      {0, kUnlock, 5, StatusCode::kOk},
      {1, kLock, 5, StatusCode::kOk},
      {1, kClose, 0, StatusCode::kOk},  // a handle's locks go with it
      {0, kLock, 5, StatusCode::kOk},
      {0, kLock, 6, StatusCode::kOk},
      {0, kLock, 0, StatusCode::kInvalidArgument},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("handle " + std::to_string(s.handle) + " mfn " + std::to_string(s.mfn));
    MasterFile& mf = *handles[s.handle];
    switch (s.action) {
      case kLock:
        EXPECT_EQ(mf.LockRecord(s.mfn).code(), s.expected);
        break;
      case kUnlock:
        mf.UnlockRecord(s.mfn);
        break;
      case kClose:
        handles[s.handle].reset();
        break;
    }
  }
  std::unique_ptr<MasterFile> reader;
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &reader).ok());
  EXPECT_EQ(reader->LockRecord(7).code(), StatusCode::kInvalidArgument);
}

}  // namespace
}  // namespace isis
