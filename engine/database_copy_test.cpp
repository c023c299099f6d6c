#include "engine/database_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/terms.h"
#include "engine/test_fixture.h"
#include "isis/masterfile/faulty_file_system.h"
#include "isis/masterfile/verify.h"

namespace engine {
namespace {

using testing::EngineTest;

// Every MFN below the next one, as "mfn status fields" lines: what a copy must keep.
std::string Contents(const std::string& path) {
  std::unique_ptr<isis::MasterFile> db;
  EXPECT_TRUE(isis::MasterFile::Open(path, isis::OpenMode::kReadOnly, &db).ok()) << path;
  if (!db) return "";
  std::string text = "next " + std::to_string(db->NextMfn()) + "\n";
  for (int64_t mfn = 1; mfn < db->NextMfn(); ++mfn) {
    isis::Record r;
    isis::Status st = db->Read(mfn, r);
    text += std::to_string(mfn) + (st.ok() ? (r.deleted() ? " deleted" : " active") : " absent");
    for (const isis::Field& f : r.fields) text += " " + std::to_string(f.tag) + "=" + f.value;
    text += "\n";
  }
  std::vector<int64_t> pending;
  EXPECT_TRUE(db->PendingMfns(&pending).ok());
  for (int64_t mfn : pending) text += "pending " + std::to_string(mfn) + "\n";
  return text;
}

int64_t MstSize(const std::string& path) {
  return static_cast<int64_t>(std::filesystem::file_size(path + ".mst"));
}

class DatabaseCopyTest : public EngineTest {
 protected:
  // A database worth reorganising: records rewritten several times, one deleted, one whose
  // index update never committed, and an MFN reserved at the end but never written.
  void MakeWorn() {
    for (int i = 1; i <= 30; ++i) AddRecord({{"100", "Autor " + std::to_string(i)}});
    for (int round = 0; round < 4; ++round) {
      for (int mfn = 1; mfn <= 30; ++mfn) {
        ReadRecord(area_, mfn);
        ClearRecord(area_);
        AddField(area_, "100", "Autor " + std::to_string(mfn));
        AddField(area_, "245", "^aTitulo " + std::to_string(mfn * 10 + round));
        WriteRecord(area_);
      }
    }
    DeleteRecord(area_, 7);
    std::unique_ptr<isis::MasterFile> db;
    ASSERT_TRUE(isis::MasterFile::Open(path(), isis::OpenMode::kReadWrite, &db).ok());
    db->SetMarksPending(true);
    isis::Record marked;
    ASSERT_TRUE(db->Read(12, marked).ok());
    ASSERT_TRUE(db->Write(marked).ok());
    int64_t reserved = 0;
    ASSERT_TRUE(db->Reserve(&reserved).ok());
  }
  std::string path() const { return area_.path(); }
  void Reopen() {
    IsisSpaDelete(area_.space);
    area_.space = IsisSpaNew(EngineApp);
    ASSERT_TRUE(OpenDatabase(area_));
  }
  int32_t Hits(std::string expression) { return SearchMfns(area_, expression); }
};

TEST_F(DatabaseCopyTest, ReorganisingInPlaceDropsOldVersionsAndKeepsRecordsMfnsAndIndex) {
  MakeWorn();
  const std::string before = Contents(path());
  const int64_t size_before = MstSize(path());
  CopyResult result;
  ASSERT_TRUE(CopyDatabase(path(), path(), {.keep_stamp = true}, &result).ok());
  EXPECT_EQ(Contents(path()), before);
  EXPECT_LT(MstSize(path()) * 3, size_before);
  EXPECT_EQ(result.next_mfn, 32);
  EXPECT_EQ(result.deleted, 1);
  isis::VerifyReport report;
  ASSERT_TRUE(isis::VerifyMasterFile(path(), &report).ok());
  EXPECT_TRUE(report.sound());
  EXPECT_TRUE(report.leftovers.empty());
  // The inverted file still belongs to the database: searches answer as before.
  Reopen();
  EXPECT_EQ(Hits("TITULO"), 29);
  EXPECT_EQ(Hits("133"), 1);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
}

TEST_F(DatabaseCopyTest, ACopyElsewhereIsANewDatabaseWithAStampOfItsOwn) {
  MakeWorn();
  const std::string copy = dir_.path().string() + "/copia";
  ASSERT_TRUE(CopyDatabase(path(), copy).ok());
  EXPECT_EQ(Contents(copy), Contents(path()));
  EXPECT_NE(isis::MasterFile::StampOf(copy), isis::MasterFile::StampOf(path()));
  EXPECT_NE(isis::MasterFile::StampOf(copy), 0u);
  // A second copy over the first replaces it whole.
  AddRecord({{"100", "Nuevo"}});
  ASSERT_TRUE(CopyDatabase(path(), copy).ok());
  EXPECT_EQ(Contents(copy), Contents(path()));
}

// A copy that fails at any write step (a full or failing disk) leaves the database with every
// record it had, sound, and no half copy in its place.
TEST_F(DatabaseCopyTest, AFailureAtAnyStepLeavesTheDatabaseWhole) {
  MakeWorn();
  const std::string before = Contents(path());
  for (isis::Fault fault : {isis::Fault::kNoSpace, isis::Fault::kShortWrite}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(isis::FaultName(fault)) + " at step " + std::to_string(step));
      isis::FaultyFileSystem files(fault, step);
      const isis::Status st = CopyDatabase(path(), path(), {.files = &files, .keep_stamp = true});
      EXPECT_EQ(st.ok(), !files.fired()) << st.ToString();
      EXPECT_EQ(Contents(path()), before);
      isis::VerifyReport report;
      ASSERT_TRUE(isis::VerifyMasterFile(path(), &report).ok());
      ASSERT_TRUE(report.sound());
      if (!files.fired()) break;
    }
  }
}

// A copy read back that does not give its source's records never takes its name.
TEST_F(DatabaseCopyTest, ACopyThatDiffersFromItsSourceIsDropped) {
  MakeWorn();
  std::unique_ptr<isis::MasterFile> source;
  ASSERT_TRUE(isis::MasterFile::Open(path(), isis::OpenMode::kReadOnly, &source).ok());
  const std::string dest = dir_.path().string() + "/copia";
  struct Case {
    const char* name;
    std::function<void(isis::Record&)> spoil;  // done to the copy of MFN 3
  };
  const Case cases[] = {
      {"changed field", [](isis::Record& r) { r.fields[0].value += "x"; }},
      {"status", [](isis::Record& r) { r.status = isis::RecordStatus::Deleted; }},
      {"extra field", [](isis::Record& r) { r.add(900, "de mas"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DatabaseCopy> copy;
    ASSERT_TRUE(DatabaseCopy::Begin(dest, {}, &copy).ok());
    isis::RecordScanner scanner(*source);
    isis::Record r;
    while (scanner.Next(r)) {
      if (r.mfn == 3) c.spoil(r);
      ASSERT_TRUE(copy->Put(r).ok());
    }
    EXPECT_EQ(copy->Finish(nullptr, source.get()).code(), isis::StatusCode::kCorrupt);
    EXPECT_FALSE(std::filesystem::exists(dest + ".mst"));
  }
}

TEST_F(DatabaseCopyTest, AMissingSourceCopiesNothing) {
  const std::string copy = dir_.path().string() + "/copia";
  const isis::Status st = CopyDatabase(dir_.path().string() + "/nada", copy);
  EXPECT_EQ(st.code(), isis::StatusCode::kNoDatabase);
  EXPECT_FALSE(std::filesystem::exists(copy + ".mst"));
}

}  // namespace
}  // namespace engine
