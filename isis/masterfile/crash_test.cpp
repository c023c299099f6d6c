// Processes killed while writing, and processes writing at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <span>
#include <thread>

#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testsupport::TempDir;

// The writer's operations are a fixed sequence, so the parent knows the
// operation that was in flight when the writer died. Operation i creates a
// record, or (every third) rewrites or deletes an earlier one, with a text
// long enough to make versions span blocks now and then.
struct Op {
  int64_t mfn;  // 0: new record
  bool deleted;
  std::string text;
};

Op OpAt(int64_t i) {
  std::mt19937_64 rng(static_cast<uint64_t>(i));
  Op op{0, false, "op " + std::to_string(i) + " " + std::string(rng() % 700, 'x')};
  if (i % 3 == 2) {
    op.mfn = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(i / 3 + 1));
    op.deleted = rng() % 4 == 0;
  }
  return op;
}

Record RecordFor(const Op& op) {
  Record r;
  r.mfn = op.mfn;
  r.status = op.deleted ? RecordStatus::Deleted : RecordStatus::Active;
  r.add(1, op.text);
  r.add(2, std::to_string(op.text.size()));
  return r;
}

// Runs operations from `first` on, in batches of one to kMaxBatch records,
// sending (operation, MFN) down `fd` for each operation of a batch once its
// write returns. Never returns.
constexpr int64_t kMaxBatch = 5;
// The size of the batch that starts with operation `first`.
int64_t BatchSize(int64_t first) { return 1 + first % kMaxBatch; }

[[noreturn]] void Writer(const std::string& path, int64_t first, int fd,
                         MasterFileOptions options = {}) {
  std::unique_ptr<MasterFile> mf;
  if (!MasterFile::Open(path, OpenMode::kReadWrite, &mf, std::move(options)).ok()) _exit(3);
  std::vector<Record> batch;
  for (int64_t i = first;;) {
    const int64_t size = BatchSize(i);
    const int64_t next_mfn = mf->NextMfn();
    batch.clear();
    for (int64_t k = 0; k < size; ++k) {
      batch.push_back(RecordFor(OpAt(i + k)));
      if (batch.back().mfn >= next_mfn) batch.back().mfn = 0;  // nothing to rewrite yet
    }
    if (!mf->Write(std::span<Record>(batch)).ok()) _exit(4);
    for (const Record& r : batch) {
      int64_t ack[2] = {i++, r.mfn};
      if (write(fd, ack, sizeof ack) != sizeof ack) _exit(5);
    }
  }
}

// What the database must hold: for each MFN the acknowledged content, or
// the content of the one operation in flight when the writer died.
class Ledger {
 public:
  void Acknowledge(int64_t op, int64_t mfn) {
    state_[mfn] = op;
    last_op_ = op;
  }
  int64_t next_op() const { return last_op_ + 1; }

  // The operations of the batch that was in flight, any of which may have
  // reached the disk.
  bool InFlight(const Record& got) const {
    for (int64_t op = next_op(); op < next_op() + kMaxBatch; ++op) {
      const Record r = RecordFor(OpAt(op));
      if (*got.occurrence(1, 1) == r.fields[0].value && got.deleted() == r.deleted()) return true;
    }
    return false;
  }

  void Check(const std::string& path) const {
    VerifyReport report;
    ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
    ASSERT_TRUE(report.sound()) << report.problems.front();
    std::unique_ptr<MasterFile> mf;
    ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok());
    for (const auto& [mfn, op] : state_) {
      Record got;
      ASSERT_TRUE(mf->Read(mfn, got).ok()) << "acknowledged mfn " << mfn << " lost";
      const Record want = RecordFor(OpAt(op));
      const bool is_acknowledged =
          *got.occurrence(1, 1) == want.fields[0].value && got.deleted() == want.deleted();
      EXPECT_TRUE(is_acknowledged || InFlight(got)) << "mfn " << mfn << " holds another record";
      EXPECT_EQ(*got.occurrence(2, 1), std::to_string(got.occurrence(1, 1)->size()));
    }
  }

  // Reads one acknowledgement; false when the writer's end closed first.
  bool ReadOne(int fd) {
    int64_t ack[2];
    if (read(fd, ack, sizeof ack) != sizeof ack) return false;
    Acknowledge(ack[0], ack[1]);
    return true;
  }
  // Reads acknowledgements until the writer's end of the pipe closes;
  // returns how many.
  int64_t Drain(int fd) {
    int64_t n = 0;
    while (ReadOne(fd)) ++n;
    return n;
  }

 private:
  std::map<int64_t, int64_t> state_;  // mfn -> last acknowledged operation
  int64_t last_op_ = -1;
};

TEST(CrashSafety, WriterKilledAtRandomPoints) {
  TempDir dir;
  const std::string path = dir.file("db");
  {
    std::unique_ptr<MasterFile> mf;
    ASSERT_TRUE(MasterFile::Create(path, &mf).ok());
  }
  Ledger ledger;
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(path, ledger.next_op(), fds[1]);
    }
    close(fds[1]);
    // The kill comes after the round's first acknowledged write, so that
    // every round counts: it always tests writes acknowledged before a kill.
    ASSERT_TRUE(ledger.ReadOne(fds[0])) << "round " << round << ": no write acknowledged";
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
    kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "writer failed with " << WEXITSTATUS(wstatus);
    ledger.Drain(fds[0]);
    close(fds[0]);
    ledger.Check(path);
    if (HasFatalFailure()) return;
  }
}

TEST(CrashSafety, WriterStoppedAfterEachStepOfAWrite) {
  for (WriteStep step : {WriteStep::kXrfExtended, WriteStep::kControlWritten,
                         WriteStep::kVersionWritten, WriteStep::kPointerWritten}) {
    TempDir dir;
    const std::string path = dir.file("db");
    {
      std::unique_ptr<MasterFile> mf;
      ASSERT_TRUE(MasterFile::Create(path, &mf).ok());
    }
    Ledger ledger;
    // Several stops, at the 1st, 127th (an .xrf block fills) and later writes
    // of each run, each run continuing the database the last one left.
    for (int stop_at : {1, 127, 40, 3}) {
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(fds[0]);
        MasterFileOptions options;
        int writes = 0;
        options.after_step = [&](WriteStep s) {
          if (s == WriteStep::kXrfExtended) ++writes;
          if (s == step && writes == stop_at) _exit(0);
        };
        Writer(path, ledger.next_op(), fds[1], options);
      }
      close(fds[1]);
      int wstatus = 0;
      waitpid(pid, &wstatus, 0);
      ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
      // Every batch before the stopped one was acknowledged, no more.
      const int64_t first = ledger.next_op();
      int64_t expected_end = first;
      for (int batch = 1; batch < stop_at; ++batch) expected_end += BatchSize(expected_end);
      EXPECT_EQ(ledger.Drain(fds[0]), expected_end - first) << "stopped at write " << stop_at;
      close(fds[0]);
      ledger.Check(path);
      if (HasFatalFailure()) return;
    }
  }
}

// Two writers and a reader on one database at once: no record lost, none
// given twice, none mixed with another, and the reader never sees a torn one.
TEST(Concurrency, TwoWritersAndAReader) {
  TempDir dir;
  const std::string path = dir.file("db");
  {
    std::unique_ptr<MasterFile> mf;
    ASSERT_TRUE(MasterFile::Create(path, &mf).ok());
  }
  constexpr int kPerWriter = 1500;
  // The children start together when the parent closes this pipe.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  auto wait_for_start = [&] {
    close(start[1]);
    char c;
    while (read(start[0], &c, 1) > 0) {
    }
  };
  auto writer = [&](char who) {
    wait_for_start();
    std::unique_ptr<MasterFile> mf;
    if (!MasterFile::Open(path, OpenMode::kReadWrite, &mf).ok()) _exit(3);
    std::vector<int64_t> mine;
    for (int i = 0; i < kPerWriter; ++i) {
      Record r;
      r.add(1, std::string(1, who) + std::to_string(i));
      r.add(2, std::string(static_cast<size_t>(i % 300), who));
      if (!mf->Write(r).ok()) _exit(4);
      mine.push_back(r.mfn);
      if (i % 5 == 4) {  // rewrite one of its own records
        Record again;
        if (!mf->Read(mine[static_cast<size_t>(i / 2)], again).ok()) _exit(5);
        again.add(3, "rewritten");
        if (!mf->Write(again).ok()) _exit(6);
      }
    }
    _exit(0);
  };
  auto reader = [&] {
    wait_for_start();
    std::unique_ptr<MasterFile> mf;
    if (!MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok()) _exit(3);
    for (int pass = 0; pass < 200; ++pass) {
      RecordScanner scan(*mf);
      Record r;
      while (scan.Next(r)) {
        const std::string& id = r.fields.at(0).value;
        const std::string& fill = r.fields.at(1).value;
        if (fill.find_first_not_of(id[0]) != std::string::npos) _exit(7);
      }
      if (!scan.status().ok()) _exit(8);
    }
    _exit(0);
  };
  std::vector<pid_t> pids;
  for (int k = 0; k < 3; ++k) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) k < 2 ? writer(static_cast<char>('a' + k)) : reader();
    pids.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : pids) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0)
        << "child failed with " << WEXITSTATUS(wstatus);
  }

  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok());
  EXPECT_EQ(mf->NextMfn(), 2 * kPerWriter + 1);
  std::map<std::string, int> seen;
  RecordScanner scan(*mf);
  Record r;
  while (scan.Next(r)) ++seen[r.fields.at(0).value];
  ASSERT_TRUE(scan.status().ok());
  EXPECT_EQ(seen.size(), 2u * kPerWriter);
  for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;
  VerifyReport report;
  ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
  EXPECT_TRUE(report.sound());
}

}  // namespace
}  // namespace isis
