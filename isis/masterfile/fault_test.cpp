// Record writes on a file layer that fails at each write step in turn: the
// write reports the failure, and the database still opens, passes verify and
// holds every record acknowledged before; the next write works on it.
#include <gtest/gtest.h>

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

// 125 records: the .xrf's first block is nearly full, so new records extend it.
Content Acknowledged() {
  Content content;
  for (int64_t mfn = 1; mfn <= 125; ++mfn) content[mfn] = "record " + std::to_string(mfn);
  return content;
}

// An update of MFN 3 and four new records (126 to 129, across an .xrf block),
// long enough that their versions span several .mst blocks.
std::vector<Record> Batch() {
  std::vector<Record> batch;
  for (int64_t mfn : {3, 0, 0, 0, 0}) {
    Record r;
    r.mfn = mfn;
    r.add(1, "new " + std::to_string(batch.size()) + std::string(700, 'n'));
    batch.push_back(std::move(r));
  }
  return batch;
}

// After a failed batch, each of its records holds its old content or its new.
void ExpectAcknowledgedOrBatch(const Content& got, const Content& before) {
  const std::vector<Record> batch = Batch();
  for (const auto& [mfn, text] : before) {
    if (mfn == 3) {
      EXPECT_TRUE(got.at(3) == text || got.at(3) == batch[0].fields[0].value);
    } else {
      EXPECT_EQ(got.at(mfn), text) << "acknowledged mfn " << mfn;
    }
  }
  for (int64_t mfn = 126; mfn <= 129; ++mfn) {
    if (got.count(mfn)) {
      EXPECT_EQ(got.at(mfn), batch[static_cast<size_t>(mfn - 125)].fields[0].value);
    }
  }
  EXPECT_LE(got.size(), before.size() + 4);
}

struct FaultCase {
  Fault fault;
  bool sync;
  StatusCode code;
  const char* reason;
};

TEST(FaultInjection, ARecordWriteFailingAtEachStepLosesNothingAcknowledged) {
  const FaultCase cases[] = {
      {Fault::kShortWrite, false, StatusCode::kNoSpace, "No space left on device"},
      {Fault::kNoSpace, false, StatusCode::kNoSpace, "No space left on device"},
      {Fault::kIoError, false, StatusCode::kIoError, "Input/output error"},
      {Fault::kShortWrite, true, StatusCode::kNoSpace, "No space left on device"},
      {Fault::kIoError, true, StatusCode::kIoError, "Input/output error"},
  };
  testsupport::TempDir templates;
  const std::string original = templates.file("db");
  testing::WriteContent(original, Acknowledged());
  for (const FaultCase& c : cases) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(FaultName(c.fault)) + (c.sync ? ", synced" : "") + ", step " +
                   std::to_string(step));
      testsupport::TempDir dir;
      for (const char* ext : {".mst", ".xrf"}) {
        std::filesystem::copy_file(original + ext, dir.file("db") + ext);
      }
      const std::string path = dir.file("db");
      FaultyFileSystem files(c.fault, step);
      MasterFileOptions options;
      options.sync = c.sync;
      options.files = &files;
      std::unique_ptr<MasterFile> mf;
      ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &mf, options).ok());
      std::vector<Record> batch = Batch();
      Status st = mf->Write(std::span<Record>(batch));
      mf.reset();
      if (!files.fired()) {  // every step passed: the write is whole
        ASSERT_TRUE(st.ok()) << st.ToString();
        EXPECT_EQ(SoundContent(path).size(), 129u);
        EXPECT_GT(step, 3);
        break;
      }
      EXPECT_EQ(st.code(), c.code) << st.ToString();
      EXPECT_NE(st.message().find(c.reason), std::string::npos) << st.message();
      ExpectAcknowledgedOrBatch(SoundContent(path), Acknowledged());

      // The files left behind take the next write.
      ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &mf).ok());
      Record next;
      next.add(1, "after the fault");
      ASSERT_TRUE(mf->Write(next).ok());
      Content after = SoundContent(path);
      EXPECT_EQ(after[next.mfn], "after the fault");
      after.erase(next.mfn);
      ExpectAcknowledgedOrBatch(after, Acknowledged());
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace isis
