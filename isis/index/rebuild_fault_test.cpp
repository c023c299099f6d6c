// A full rebuild under faults: the system calls that write the inverted
// file's folder are interposed here, so that a chosen one fails as a full or
// failing disk would (LMDB does its own writes, below any file layer of
// ours); a rebuild killed at its named points; and an index folder that this
// user may not write.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/kill_point.h"
#include "isis/index/index_builder.h"
#include "isis/index/index_test_util.h"
#include "isis/masterfile/faulty_file_system.h"
#include "testing/testsupport.h"

namespace {

using isis::Fault;

// The write step to fail: the `fail_at`th (from 1) write, writev, pwrite,
// fsync, fdatasync, ftruncate or rename on a file under `folder`. A short
// write stores the first half of the bytes and returns their count; the
// other faults fail the call with ENOSPC or EIO. Separately,
// the next `failing_opens` opens of files named `open_suffix` fail.
struct Injection {
  std::atomic<bool> armed{false};
  std::string folder;
  Fault fault = Fault::kNoSpace;
  int fail_at = 0;
  int steps = 0;
  std::string failed_path;  // of the failed step
  std::string open_suffix;
  int failing_opens = 0;

  void Arm(const std::string& in_folder, Fault with, int at) {
    folder = in_folder;
    fault = with;
    fail_at = at;
    steps = 0;
    failed_path.clear();
    failing_opens = 0;
    armed = true;
  }
  bool fired() const { return fail_at > 0 && steps >= fail_at; }
};

Injection g_injection;

bool Under(const std::string& path) {
  return path.compare(0, g_injection.folder.size(), g_injection.folder) == 0;
}

std::string PathOf(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Whether this step, on `path`, is the one to fail.
bool FailsHere(const std::string& path) {
  if (!Under(path) || ++g_injection.steps != g_injection.fail_at) return false;
  g_injection.failed_path = path;
  return true;
}

bool FailsOn(int fd) { return g_injection.armed.load() && FailsHere(PathOf(fd)); }

int FaultErrno() { return g_injection.fault == Fault::kIoError ? EIO : ENOSPC; }

template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (!FailsOn(fd)) return real(fd, buf, n, offset);
  if (g_injection.fault == Fault::kShortWrite && n > 1) return real(fd, buf, n / 2, offset);
  errno = FaultErrno();
  return -1;
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  if (!FailsOn(fd)) return real(fd, buf, n);
  if (g_injection.fault == Fault::kShortWrite && n > 1) return real(fd, buf, n / 2);
  errno = FaultErrno();
  return -1;
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (!FailsOn(fd)) return real(fd, iov, count);
  if (g_injection.fault == Fault::kShortWrite && count > 1) return real(fd, iov, count / 2);
  errno = FaultErrno();
  return -1;
}

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (!FailsOn(fd)) return real(fd);
  errno = FaultErrno();
  return -1;
}

int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  if (!FailsOn(fd)) return real(fd);
  errno = FaultErrno();
  return -1;
}

int ftruncate(int fd, off_t length) {
  static auto real = Real<int (*)(int, off_t)>("ftruncate");
  if (!FailsOn(fd)) return real(fd, length);
  errno = FaultErrno();
  return -1;
}

int open(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (g_injection.armed.load() && g_injection.failing_opens > 0 &&
      std::string_view(path).ends_with(g_injection.open_suffix)) {
    --g_injection.failing_opens;
    errno = EIO;
    return -1;
  }
  return real(path, flags, mode);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (!g_injection.armed.load() || !FailsHere(to)) return real(from, to);
  errno = FaultErrno();
  return -1;
}

}  // extern "C"

namespace isis::index {
namespace {

constexpr uint32_t kNewRecords = 3000;

// The inverted file's calls these tests make, in one place.
std::unique_ptr<InvertedFile> TryOpen(const std::string& db, std::string* error) {
  std::unique_ptr<InvertedFile> file;
  Status st = InvertedFile::Open(db, &file);
  if (!st.ok()) *error = st.ToString();
  return file;
}

// Indexes `term` for record `mfn`; false, with the error, on failure.
bool Index(InvertedFile& file, uint32_t mfn, const std::string& term, std::string* error) {
  Status st = file.Update(mfn, testing::KeysOf({term}));
  if (!st.ok()) *error = st.ToString();
  return st.ok();
}

// The postings of `term`: -1 when it is absent, -2 when it cannot be read.
int Count(const InvertedFile& file, const std::string& term) {
  TermRead t;
  if (!file.Read(term, &t).ok()) return -2;
  return t.outcome == TermRead::kFound ? static_cast<int>(t.postings) : -1;
}

bool RebuildAllowed(InvertedFile& file) { return IndexBuilder(file).Begin().ok(); }

// Rebuilds `file` with kNewRecords records holding "NEW" and a numbered key;
// true when the rebuild reported success.
bool RebuildNew(InvertedFile& file, std::string* error) {
  IndexBuilder builder(file);
  Status st = builder.Begin();
  for (uint32_t mfn = 1; st.ok() && mfn <= kNewRecords; ++mfn) {
    st = builder.Add(mfn, testing::KeysOf({"NEW", "K" + std::to_string(mfn % 700)}));
  }
  if (st.ok()) st = builder.Load();
  *error = st.ToString();
  return st.ok();
}

std::unique_ptr<InvertedFile> OpenIndex(const std::string& db) {
  std::string error;
  auto file = TryOpen(db, &error);
  EXPECT_TRUE(file) << error;
  return file;
}

// 50 records that all hold "OLD".
void WriteOldIndex(const std::string& db) {
  auto file = OpenIndex(db);
  std::string error;
  for (uint32_t mfn = 1; mfn <= 50; ++mfn) ASSERT_TRUE(Index(*file, mfn, "OLD", &error)) << error;
}

enum class Outcome { kOld, kNew, kNeither };

Outcome WholeIndex(const InvertedFile& file) {
  const int old_count = Count(file, "OLD"), new_count = Count(file, "NEW");
  if (old_count == 50 && new_count < 0) return Outcome::kOld;
  if (new_count == static_cast<int>(kNewRecords) && old_count < 0) return Outcome::kNew;
  return Outcome::kNeither;
}

std::string FolderOf(const std::string& db) {
  return std::filesystem::canonical(InvertedFile::FolderFor(db)).string();
}

// Each write step of a rebuild fails in turn: the rebuild reports a failed
// write of its file; the index is the old one or the new one, whole, in this
// process and the next; a rebuild after it succeeds.
TEST(RebuildFaults, FailingAtEachWriteStepKeepsOneWholeIndex) {
  for (Fault fault : {Fault::kShortWrite, Fault::kNoSpace, Fault::kIoError}) {
    bool saw_old = false, saw_new = false;
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(FaultName(fault)) + ", step " + std::to_string(step));
      testsupport::TempDir dir;
      const std::string db = dir.file("db");
      WriteOldIndex(db);
      auto file = OpenIndex(db);
      ASSERT_TRUE(file);
      g_injection.Arm(FolderOf(db), fault, step);
      std::string error;
      const bool rebuilt = RebuildNew(*file, &error);
      g_injection.armed = false;
      if (!g_injection.fired()) {
        EXPECT_TRUE(rebuilt) << error;
        EXPECT_EQ(WholeIndex(*file), Outcome::kNew);
        break;
      }
      const Outcome outcome = WholeIndex(*file);
      EXPECT_NE(outcome, Outcome::kNeither);
      if (rebuilt) {
        EXPECT_EQ(outcome, Outcome::kNew);
      }
      if (g_injection.failed_path.ends_with("/rebuild.mdb")) {
        EXPECT_FALSE(rebuilt) << "a failed write of the new file reported as success";
        if (fault == Fault::kNoSpace) {
          EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        }
      }
      saw_old |= outcome == Outcome::kOld;
      saw_new |= outcome == Outcome::kNew;
      file.reset();
      file = OpenIndex(db);  // what the next process finds
      ASSERT_TRUE(file);
      EXPECT_EQ(WholeIndex(*file), outcome);
      EXPECT_TRUE(RebuildNew(*file, &error)) << error;
      EXPECT_EQ(WholeIndex(*file), Outcome::kNew);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(saw_old);
  }
}

// When the new file cannot be opened after the swap, the old one is put
// back and stays in use; when even that fails, every later call reports an
// error (none crashes) until a rebuild succeeds.
TEST(RebuildFaults, AFailedReopenKeepsTheOldIndexOrFailsCleanly) {
  for (int failing_opens : {1, 2}) {
    const bool old_reopens = failing_opens == 1;
    SCOPED_TRACE(old_reopens ? "the old file reopens" : "nothing reopens");
    testsupport::TempDir dir;
    const std::string db = dir.file("db");
    WriteOldIndex(db);
    auto file = OpenIndex(db);
    ASSERT_TRUE(file);
    std::string error;
    g_injection.Arm(FolderOf(db), Fault::kIoError, 0);
    g_injection.open_suffix = "/data.mdb";  // opened again only by the swap
    g_injection.failing_opens = failing_opens;
    EXPECT_FALSE(RebuildNew(*file, &error));
    g_injection.armed = false;
    EXPECT_EQ(g_injection.failing_opens, 0);
    EXPECT_NE(error.find("cannot reopen"), std::string::npos) << error;
    if (old_reopens) {
      EXPECT_EQ(WholeIndex(*file), Outcome::kOld);
      EXPECT_TRUE(Index(*file, 51, "OLD", &error)) << error;
      EXPECT_EQ(Count(*file, "OLD"), 51);
    } else {
      EXPECT_LT(Count(*file, "OLD"), 0);
      error.clear();
      EXPECT_FALSE(Index(*file, 51, "OLD", &error));
      EXPECT_NE(error, "");
    }
    EXPECT_TRUE(RebuildNew(*file, &error)) << error;
    EXPECT_EQ(WholeIndex(*file), Outcome::kNew);
  }
}

// A rebuild killed at each of its named points leaves the old index (before
// the new file is renamed into place) or the new one (from then on).
TEST(RebuildKills, KilledAtEachPointLeavesTheOldIndexOrTheNew) {
  struct Case {
    const char* point;
    Outcome outcome;
  } cases[] = {{"rebuild:ready", Outcome::kOld}, {"rebuild:renamed", Outcome::kNew}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    testsupport::TempDir dir;
    const std::string db = dir.file("db");
    WriteOldIndex(db);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ArmKillPoint(c.point);
      std::string error;
      auto file = TryOpen(db, &error);
      _exit(file && RebuildNew(*file, &error) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed there";
    auto file = OpenIndex(db);
    ASSERT_TRUE(file);
    EXPECT_EQ(WholeIndex(*file), c.outcome);
    std::string error;
    EXPECT_TRUE(RebuildNew(*file, &error)) << error;  // the lock died with the process
  }
}

// An index folder this user may not write is reported, not opened without
// LMDB's locks as if it were on read-only media.
TEST(IndexFolderPermissions, ANonWritableFolderIsAnError) {
  testsupport::TempDir dir;
  const std::string db = dir.file("db");
  WriteOldIndex(db);
  const std::string folder = InvertedFile::FolderFor(db);
  chmod(dir.path().c_str(), 0755);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    chmod(entry.path().c_str(), 0444);
  }
  chmod(folder.c_str(), 0555);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Permissions bind everybody but the superuser: run as another user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string error;
    auto file = TryOpen(db, &error);
    if (file) _exit(1);
    _exit(error.find("Permission denied") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened anyway; 2: unclear message";
}

// Makes `folder` read-only media for this process alone: a read-only bind
// mount in a mount namespace of its own. False when the system does not
// allow it.
bool MountReadOnly(const std::string& folder) {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// On read-only media the index opens for searching; writes and rebuilds are
// refused.
TEST(IndexFolderPermissions, ReadOnlyMediaOpenForSearching) {
  testsupport::TempDir dir;
  const std::string db = dir.file("db");
  WriteOldIndex(db);
  std::filesystem::remove(InvertedFile::FolderFor(db) + "/data.mdb-lock");  // as on a disc
  constexpr int kSkip = 77;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!MountReadOnly(dir.path().string())) _exit(kSkip);
    std::string error;
    auto file = TryOpen(db, &error);
    if (!file) _exit(1);
    if (Count(*file, "OLD") != 50) _exit(2);
    if (Index(*file, 51, "NEW", &error)) _exit(3);
    _exit(RebuildAllowed(*file) ? 4 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no mount namespace for a read-only mount";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: not opened; 2: wrong answer; 3: update accepted; 4: rebuild accepted";
}

// A real full disk: a small tmpfs in a mount namespace of this process
// alone. The rebuild's first failed write is a short one, which LMDB reports
// as EIO; the message still names the full disk.
TEST(RebuildFaults, AFullDiskIsReportedAsSuch) {
  testsupport::TempDir dir;
  constexpr int kSkip = 77;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string folder = dir.path().string();
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(kSkip);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=2m") != 0) {
      _exit(kSkip);
    }
    const std::string db = folder + "/db";
    std::string error;
    auto file = TryOpen(db, &error);
    if (!file) _exit(1);
    IndexBuilder builder(*file);
    Status st = builder.Begin();
    for (uint32_t mfn = 1; st.ok() && mfn <= 100000; ++mfn) {
      st = builder.Add(mfn, testing::KeysOf({"K" + std::to_string(mfn), "NEW"}));
    }
    if (st.ok()) st = builder.Load();
    if (st.ok()) _exit(2);
    std::fprintf(stderr, "%s\n", st.ToString().c_str());
    _exit(st.code() == StatusCode::kNoSpace &&
                  st.message().find("No space left on device") != std::string::npos
              ? 0
              : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no mount namespace for a small tmpfs";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened; 2: rebuilt; 3: not a full-disk message";
}

}  // namespace
}  // namespace isis::index
