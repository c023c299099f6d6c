// What a write leaves behind when its process dies or its index update fails,
// and two desks changing the same records at once.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/terms.h"
#include "engine/test_fixture.h"
#include "isis/masterfile/verify.h"

namespace engine::testing {
namespace {

// Replaces field `tag` of the buffer by `value`.
void SetField(WorkArea& area, int tag, const std::string& value) {
  ASSERT_EQ(IsisRecFieldUpdate(area.space, 0, ("d" + std::to_string(tag)).c_str()), 0);
  ASSERT_EQ(AddField(area, std::to_string(tag), value), 0);
}

// The child processes' work. The tests start this binary again with
// ENGINE_TEST_ROLE set; it then does that work on the database
// ENGINE_TEST_FOLDER/bib before any test runs, and exits: 0 when done.
//   "name NAME"      a new record with field 100 = NAME
//   "rename MFN NAME" record MFN loaded to change, field 100 = NAME
//   "count N"        N times: the next of records 1 to 100 loaded to change
//                    (waiting while the other desk holds it), field 900 + 1
[[noreturn]] void ChildWork(const std::string& role, const std::string& folder) {
  SetMessageSink([](const std::string&) {});
  EngineApp = IsisAppNew();
  WorkArea area;
  area.space = IsisSpaNew(EngineApp);
  area.folder = folder + "/";
  area.name = "bib";
  if (!OpenDatabase(area)) std::_Exit(2);
  std::istringstream words(role);
  std::string verb;
  words >> verb;
  if (verb == "name" || verb == "rename") {
    int32_t mfn = 0;
    if (verb == "rename") words >> mfn;
    std::string name;
    words >> name;
    if (mfn == 0) {
      NewRecord(area);
    } else if (!ReadRecordToChange(area, mfn)) {
      std::_Exit(3);
    }
    SetField(area, 100, name);
    WriteRecord(area);
  } else if (verb == "count") {
    int n = 0;
    words >> n;
    for (int i = 0; i < n; ++i) {
      const int32_t mfn = 1 + i % 100;
      while (!ReadRecordToChange(area, mfn)) {
        if (LastRc != ISIS_ERR_REC_LOCKED) std::_Exit(3);
        sched_yield();
      }
      SetField(area, 900, std::to_string(std::stoi(GetField(area, 900, 1)) + 1));
      WriteRecord(area);
      if (LastRc != 0) std::_Exit(4);
    }
  }
  std::_Exit(0);
}

[[maybe_unused]] const bool kChild = [] {
  const char* role = std::getenv("ENGINE_TEST_ROLE");
  if (role) ChildWork(role, std::getenv("ENGINE_TEST_FOLDER"));
  return false;
}();

// Starts this binary as a child doing `role`, with the environment `extra`.
pid_t StartChild(const std::string& role, const std::string& folder,
                 const std::map<std::string, std::string>& extra = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("ENGINE_TEST_ROLE", role.c_str(), 1);
  setenv("ENGINE_TEST_FOLDER", folder.c_str(), 1);
  for (const auto& [name, value] : extra) setenv(name.c_str(), value.c_str(), 1);
  execl("/proc/self/exe", "engine_test", static_cast<char*>(nullptr));
  _exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class Durability : public EngineTest {
 protected:
  std::string folder() const { return dir_.path().string(); }

  std::vector<int64_t> Pending() {
    isis::VerifyReport report;
    EXPECT_TRUE(isis::VerifyMasterFile(area_.path(), &report).ok());
    EXPECT_TRUE(report.sound());
    return report.pending;
  }

  // The MFNs the index gives for `name` (field 100).
  std::vector<int32_t> Indexed(const std::string& name) {
    std::vector<int32_t> mfns;
    for (int n = 1; FindRecordByKeyAt(area_, name, n) > 0; ++n) mfns.push_back(CurrentMfn);
    return mfns;
  }
};

// A writer killed between storing a record and committing its postings, or
// just after committing them: the next opening indexes what it left pending.
TEST_F(Durability, AWriterKilledBeforeItsIndexUpdateLeavesTheRecordToBeIndexed) {
  struct Case {
    const char* kill_at;
    const char* role;
    std::vector<int32_t> found;  // under the new name
  } cases[] = {
      {"write-record:stored", "name NUEVO", {2}},
      {"write-record:stored", "rename 1 NUEVO", {1}},
      {"index-update:committed", "name NUEVO", {2}},
      {"index-update:committed", "rename 1 NUEVO", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kill_at) + ", " + c.role);
    testsupport::TempDir dir;
    area_.folder = dir.path().string() + "/";
    MakeDatabase(area_.path(), kFst, "v100");
    ASSERT_TRUE(OpenDatabase(area_));
    AddRecord({{"100", "ANTIGUO"}});

    const int status =
        WaitFor(StartChild(c.role, dir.path().string(), {{"QUILLOR_KILL_AT", c.kill_at}}));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(Pending().empty());

    ASSERT_TRUE(OpenDatabase(area_));
    EXPECT_EQ(Indexed("NUEVO"), c.found);
    const bool renamed = std::string(c.role).starts_with("rename");
    EXPECT_EQ(Indexed("ANTIGUO"), renamed ? std::vector<int32_t>{} : std::vector<int32_t>{1});
    EXPECT_TRUE(Pending().empty());
  }
}

// A failed index update after the record was stored: the record stays marked
// until an opening with a working index setup indexes it. In the QRB mode a
// write leaves the index alone and marks nothing.
TEST_F(Durability, AFailedIndexUpdateLeavesTheRecordMarkedAndTheQrbModeMarksNothing) {
  const std::string fst = area_.path() + ".fst";
  std::rename(fst.c_str(), (fst + ".away").c_str());  // the FST is read at every update
  NewRecord(area_);
  SetField(area_, 100, "PENDIENTE");
  WriteRecord(area_);
  EXPECT_NE(LastRc, 0);
  const int32_t mfn = CurrentMfn;
  EXPECT_EQ(Pending(), std::vector<int64_t>{mfn});
  EXPECT_EQ(Indexed("PENDIENTE"), std::vector<int32_t>{});

  std::rename((fst + ".away").c_str(), fst.c_str());
  Options().index_on_write = false;  // the QRB mode opens without indexing it
  ASSERT_TRUE(OpenDatabase(area_));
  EXPECT_EQ(Indexed("PENDIENTE"), std::vector<int32_t>{});
  AddRecord({{"100", "SIN INDICE"}});
  EXPECT_EQ(Pending(), std::vector<int64_t>{mfn});
  EXPECT_EQ(Indexed("SIN INDICE"), std::vector<int32_t>{});

  Options().index_on_write = true;
  ASSERT_TRUE(OpenDatabase(area_));
  EXPECT_EQ(Indexed("PENDIENTE"), std::vector<int32_t>{mfn});
  EXPECT_TRUE(Pending().empty());
}

// A regeneration indexes every record: the marks of those it read go.
TEST_F(Durability, RegeneratingTakesOffTheMarksOfWhatItIndexed) {
  const std::string fst = area_.path() + ".fst";
  std::rename(fst.c_str(), (fst + ".away").c_str());
  for (const char* name : {"UNO", "DOS"}) {
    NewRecord(area_);
    SetField(area_, 100, name);
    WriteRecord(area_);
  }
  EXPECT_EQ(Pending(), (std::vector<int64_t>{1, 2}));

  std::rename((fst + ".away").c_str(), fst.c_str());
  RebuildInvertedFile(area_);
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(Indexed("DOS"), std::vector<int32_t>{2});
}

// A record loaded to change in one area is refused to another until the
// write, or the leaving of the record, releases it; the refused desk writes
// nothing.
TEST_F(Durability, ARecordBeingChangedIsRefusedToAnotherDesk) {
  AddRecord({{"100", "UNO"}});
  WorkArea other = WorkAreas[1];
  other.folder = area_.folder;
  other.name = area_.name;
  ASSERT_TRUE(OpenDatabase(other));
  ReadRecord(other, 1);

  ASSERT_TRUE(ReadRecordToChange(area_, 1));
  EXPECT_FALSE(ReadRecordToChange(other, 1));
  EXPECT_EQ(LastRc, ISIS_ERR_REC_LOCKED);
  EXPECT_EQ(GetField(other, 100, 1), "UNO");  // the buffer as it was
  DeleteRecord(other, 1);
  EXPECT_EQ(LastRc, ISIS_ERR_REC_LOCKED);
  EXPECT_EQ(messages_, std::vector<std::string>(2, kRecordInUseMessage));
  SetField(area_, 100, "DOS");
  WriteRecord(area_);

  ASSERT_TRUE(ReadRecordToChange(other, 1));
  EXPECT_EQ(GetField(other, 100, 1), "DOS");
  EXPECT_FALSE(IsDeleted(other));
  EXPECT_FALSE(ReadRecordToChange(area_, 1));
  LeaveRecord(other, 1);
  EXPECT_TRUE(ReadRecordToChange(area_, 1));
  EXPECT_FALSE(ReadRecordToChange(area_, 99));  // no such record: its lock is released
  EXPECT_EQ(LastRc, ISIS_ERR_NO_RECORD);
  EXPECT_EQ(IsisRecLock(other.space, 99), 0);
}

// Two processes each add 1 to a counter of the same records, loading each to
// change it: every increment is there.
TEST_F(Durability, TwoDesksChangingTheSameRecordsLoseNoUpdate) {
  for (int i = 0; i < 100; ++i) AddRecord({{"900", "0"}});
  const pid_t first = StartChild("count 1000", folder());
  const pid_t second = StartChild("count 1000", folder());
  for (pid_t pid : {first, second}) {
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (int32_t mfn = 1; mfn <= 100; ++mfn) {
    ReadRecord(area_, mfn);
    EXPECT_EQ(GetField(area_, 900, 1), "20") << "mfn " << mfn;
  }
  EXPECT_TRUE(Pending().empty());
}

}  // namespace
}  // namespace engine::testing
