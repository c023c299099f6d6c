#include "engine/database_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/kill_point.h"
#include "engine/database_hold.h"
#include "engine/terms.h"
#include "engine/test_fixture.h"
#include "isis/index/inverted_file.h"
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

// Zeroes the stamp of a master file, as other ISIS software leaves it.
void ClearStamp(const std::string& path) {
  std::fstream mst(path + ".mst", std::ios::in | std::ios::out | std::ios::binary);
  mst.seekp(isis::kCtlStamp);
  mst.write(std::string(8, '\0').data(), 8);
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

// A database made by other software has no stamp, and its index answers for it: reorganised,
// it still has none, and its index still answers.
TEST_F(DatabaseCopyTest, ReorganisingADatabaseWithoutStampKeepsItsIndex) {
  MakeWorn();
  ClearStamp(path());
  ASSERT_TRUE(CopyDatabase(path(), path(), {.keep_stamp = true}).ok());
  EXPECT_EQ(isis::MasterFile::StampOf(path()), 0u);
  Reopen();
  EXPECT_EQ(Hits("TITULO"), 29);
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
// record it had, sound, and no half copy in its place or beside it. A failure once the
// replacement was decided (its manifest written) completes it at once.
TEST_F(DatabaseCopyTest, AFailureAtAnyStepLeavesTheDatabaseWhole) {
  MakeWorn();
  const std::string before = Contents(path());
  for (isis::Fault fault : {isis::Fault::kNoSpace, isis::Fault::kShortWrite}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(isis::FaultName(fault)) + " at step " + std::to_string(step));
      isis::FaultyFileSystem files(fault, step);
      const isis::Status st = CopyDatabase(path(), path(), {.files = &files, .keep_stamp = true});
      EXPECT_TRUE(st.ok() || files.fired()) << st.ToString();
      EXPECT_EQ(Contents(path()), before);
      EXPECT_FALSE(std::filesystem::exists(isis::TemporaryCopyPath(path()) + ".mst"));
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

// The terms of the database's inverted file, each with its MFNs, as a new opening reads them;
// "refused: ..." when it does not open (damaged, or made for another master file).
std::string IndexDump(const std::string& path) {
  std::unique_ptr<isis::index::InvertedFile> file;
  isis::Status st = isis::index::InvertedFile::Open(path, &file);
  if (!st.ok()) return "refused: " + st.ToString();
  std::string text;
  isis::index::TermRead read;
  for (st = file->Read("", &read); st.ok() && read.outcome != read.kNoTermAfter;
       st = file->Next(read.term, &read)) {
    std::vector<uint32_t> mfns;
    EXPECT_TRUE(file->TermMfns(read.term, &mfns).ok());
    text += read.term + ":";
    for (uint32_t mfn : mfns) text += " " + std::to_string(mfn);
    text += "\n";
  }
  EXPECT_TRUE(st.ok()) << st.ToString();
  return text;
}

// Restores: the database in use, written through the engine, and a backup of it made before
// MFN 3 was given another record and two records were added.
class RestoreTest : public DatabaseCopyTest {
 protected:
  void SetUp() override {
    DatabaseCopyTest::SetUp();
    for (int i = 1; i <= 12; ++i) {
      AddRecord(
          {{"100", "Autor " + std::to_string(i)}, {"245", "^aRespaldo " + std::to_string(i)}});
    }
    DeleteRecord(area_, 5);
    std::filesystem::create_directories(dir_.path() / "respaldo");
    ASSERT_TRUE(CopyDatabase(path(), backup_).ok());
    ReadRecord(area_, 3);
    ClearRecord(area_);
    AddField(area_, "100", "Otro autor");
    WriteRecord(area_);
    AddRecord({{"100", "Nuevo"}, {"245", "^aPosterior"}});
    AddRecord({{"100", "Nuevo"}, {"245", "^aUltimo"}});
    ASSERT_TRUE(CopyDatabase(path(), current_).ok());
    // As the program closes its own work area on the database first.
    IsisSpaDelete(area_.space);
    area_.space = IsisSpaNew(EngineApp);
    ASSERT_EQ(IndexDump(path()), ExpectedIndex(path()));
  }

  // The inverted file a full inversion makes from the database's records now.
  std::string ExpectedIndex(const std::string& path) const {
    const std::filesystem::path folder = dir_.path() / "referencia";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string reference = (folder / "bib").string();
    for (const char* ext : {".mst", ".xrf", ".fst"}) {
      std::filesystem::copy_file(path + ext, reference + ext);
    }
    EXPECT_TRUE(RebuildIndex(reference).ok());
    return IndexDump(reference);
  }

  isis::Status Restore(const std::string& source, RestoreResult* result = nullptr,
                       isis::FileSystem* files = nullptr) {
    std::unique_ptr<DatabaseHold> hold;
    isis::Status st = DatabaseHold::Take(path(), &hold);
    if (!st.ok()) return st;
    return RestoreDatabase(source, *hold, {.files = files}, result);
  }

  // Puts the database back as it was before the restore under test.
  void Reset() { ASSERT_TRUE(Restore(current_).ok()); }

  bool LeftOvers() const {
    return std::filesystem::exists(isis::TemporaryCopyPath(path()) + ".mst") ||
           std::filesystem::exists(isis::TemporaryCopyPath(path()) + ".xrf");
  }

  const std::string backup_ = dir_.path().string() + "/respaldo/bib";
  const std::string current_ = dir_.path().string() + "/respaldo/actual";
};

// The master file becomes the backup's and the inverted file is made from its records, whether
// the database had a stamp, had none (made by other software) or was missing.
TEST_F(RestoreTest, TheRecordsAndTheirIndexComeFromTheBackup) {
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"stamped", [] {}},
      {"stamp-less", [&] { ClearStamp(path()); }},
      {"missing",
       [&] {
         std::filesystem::remove(path() + ".mst");
         std::filesystem::remove(path() + ".xrf");
       }},
  };
  const std::string backed_up = Contents(backup_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.before();
    RestoreResult result;
    ASSERT_TRUE(Restore(backup_, &result).ok());
    EXPECT_EQ(Contents(path()), backed_up);
    EXPECT_EQ(IndexDump(path()), ExpectedIndex(path()));
    EXPECT_NE(IndexDump(path()).find("RESPALDO: 1 2 3 4 6 7 8 9 10 11 12\n"), std::string::npos);
    EXPECT_EQ(IndexDump(path()).find("POSTERIOR"), std::string::npos);
    EXPECT_GT(result.keys, 20);
    EXPECT_FALSE(LeftOvers());
  }
}

// A copy that fails at any write step, while the keys are being extracted or after, leaves the
// records and the inverted file as they were, and no half copy; so in a database without
// stamp (made by other software), where the copy goes in before the index.
TEST_F(RestoreTest, AFailureOfTheCopyLeavesTheDatabaseAndItsIndexAsTheyWere) {
  const std::string before = Contents(path());
  const std::string before_index = IndexDump(path());
  const std::string backed_up = Contents(backup_);
  struct Case {
    const char* name;
    bool stamped;
    isis::Fault fault;
  } cases[] = {{"stamped", true, isis::Fault::kNoSpace},
               {"stamped", true, isis::Fault::kShortWrite},
               {"stamp-less", false, isis::Fault::kNoSpace}};
  for (const Case& c : cases) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(c.name) + ", " + isis::FaultName(c.fault) + " at step " +
                   std::to_string(step));
      if (!c.stamped) ClearStamp(path());
      isis::FaultyFileSystem files(c.fault, step);
      RestoreResult result;
      const isis::Status st = Restore(backup_, &result, &files);
      if (st.ok()) {  // a failure after the replacement was decided completes it
        EXPECT_EQ(Contents(path()), backed_up);
        EXPECT_EQ(IndexDump(path()), ExpectedIndex(path()));
        Reset();
      } else {
        EXPECT_FALSE(result.replaced);
        EXPECT_TRUE(result.index_sound);
        EXPECT_EQ(Contents(path()), before);
        EXPECT_EQ(IndexDump(path()), before_index);
      }
      EXPECT_FALSE(LeftOvers());
      if (!files.fired()) break;
    }
  }
}

// Keys that cannot be extracted (the FST is missing or wrong) replace nothing.
TEST_F(RestoreTest, AFailureOfTheIndexLeavesTheDatabaseAndItsIndexAsTheyWere) {
  const std::string before = Contents(path());
  const std::string before_index = IndexDump(path());
  const std::string fst = path() + ".fst";
  const std::string good_fst = testsupport::ReadFileBytes(fst);
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"missing FST", [&] { std::filesystem::remove(fst); }},
      {"malformed FST", [&] { testsupport::WriteFileBytes(fst, "100 0 v100,(\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    RestoreResult result;
    EXPECT_FALSE(Restore(backup_, &result).ok());
    EXPECT_FALSE(result.replaced);
    testsupport::WriteFileBytes(fst, good_fst);
    EXPECT_EQ(Contents(path()), before);
    EXPECT_EQ(IndexDump(path()), before_index);
    EXPECT_FALSE(LeftOvers());
  }
}

// Killed at any step of putting the two in place, the database holds its records or the
// backup's, and its inverted file answers for those records or is refused until regenerated:
// never does an index answer for records it was not made from.
TEST_F(RestoreTest, AKillWhileTheIndexAndTheRecordsArePutInPlaceNeverMixesThem) {
  const std::string before = Contents(path());
  const std::string backed_up = Contents(backup_);
  struct Case {
    const char* point;
    bool restored;  // the backup's records are in place after the kill
  } cases[] = {{"rebuild:ready", false},
               {"rebuild:renamed", false},
               {"pair-replace:source-synced", false},
               {"pair-replace:manifest-written", true},
               {"pair-replace:mst-renamed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ArmKillPoint(c.point);
      _exit(Restore(backup_).ok() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed there";
    EXPECT_EQ(Contents(path()), c.restored ? backed_up : before);
    const std::string index = IndexDump(path());
    if (c.restored) {
      EXPECT_EQ(index, ExpectedIndex(path()));
    } else {
      EXPECT_EQ(index.rfind("refused: ", 0), 0u) << index;
      ASSERT_TRUE(RebuildIndex(path()).ok());
    }
    Reset();
  }
}

}  // namespace
}  // namespace engine
