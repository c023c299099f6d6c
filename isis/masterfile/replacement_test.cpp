// Replacing a database's pair (a copy renamed over it, or emptying it in
// place): killed at each step, or failing at each write step, it leaves the
// old pair or the new pair, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "common/kill_point.h"
#include "isis/masterfile/faulty_file_system.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/master_file_test_util.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testing::Content;
using testing::SoundContent;

const Content kOld = {{1, "old 1"}, {2, "old 2"}, {3, "old 3"}};
const Content kNew = {{1, "new 1"}, {5, "new 5"}, {300, "new 300"}};

// Copies kNew into "db-copy" beside `target` through `files`, then replaces
// `target` by it.
Status CopyNewOver(const std::string& target, FileSystem& files) {
  const std::string copy = target + "-copy";
  MasterFileOptions options;
  options.files = &files;
  std::unique_ptr<MasterFile> mf;
  Status st = MasterFile::Create(copy, &mf, MstLayout::Standard(), options);
  for (const auto& [mfn, text] : kNew) {
    Record r;
    r.mfn = mfn;
    r.add(1, text);
    if (st.ok()) st = mf->WriteAt(r);
  }
  mf.reset();
  if (!st.ok()) return st;
  return MasterFile::Replace(copy, target, files);
}

Status EmptyIt(const std::string& target, FileSystem& files) {
  MasterFileOptions options;
  options.files = &files;
  std::unique_ptr<MasterFile> mf;
  return MasterFile::Create(target, &mf, MstLayout::Standard(), options);
}

// Runs `operation` in a child armed to die at `point`; true when it died
// there.
bool KilledAt(const std::string& point, const std::function<Status()>& operation) {
  pid_t pid = fork();
  if (pid == 0) {
    ArmKillPoint(point);
    (void)operation().ok();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(PairReplacement, KilledAtEachStepLeavesTheOldPairOrTheNewWhole) {
  struct Case {
    const char* point;
    bool copy;  // a copy renamed over; else emptied in place
    bool target_existed;
    const Content* expected;
  };
  const Content empty;
  const Case cases[] = {
      {"pair-replace:source-synced", true, true, &kOld},
      {"pair-replace:manifest-written", true, true, &kNew},
      {"pair-replace:xrf-renamed", true, true, &kNew},
      {"pair-replace:mst-renamed", true, true, &kNew},
      {"pair-replace:xrf-renamed", true, false, &kNew},
      {"pair-empty:manifest-written", false, true, &empty},
      {"pair-empty:xrf-emptied", false, true, &empty},
      {"pair-empty:mst-emptied", false, true, &empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    testsupport::TempDir dir;
    const std::string target = dir.file("db");
    if (c.target_existed) testing::WriteContent(target, kOld);
    ASSERT_TRUE(KilledAt(c.point, [&] {
      return c.copy ? CopyNewOver(target, SystemFileSystem()) : EmptyIt(target, SystemFileSystem());
    }));
    EXPECT_EQ(SoundContent(target), *c.expected);
    EXPECT_FALSE(std::filesystem::exists(target + ".swap"));
    if (c.expected == &kNew) {
      EXPECT_FALSE(std::filesystem::exists(target + "-copy.mst"));
    }
  }
}

// A copy (creating it, writing its records, replacing the target) or an
// emptying failing at each of its write steps: reported, and the target is
// the old pair or the new, whole; once the manifest is written the
// replacement completes.
TEST(PairReplacement, FailingAtEachWriteStepLeavesTheOldPairOrTheNewWhole) {
  const Content empty;
  struct Replacement {
    const char* name;
    Status (*run)(const std::string& target, FileSystem& files);
    const Content* result;
  } replacements[] = {{"copy", CopyNewOver, &kNew}, {"emptying", EmptyIt, &empty}};
  for (const Replacement& r : replacements) {
    for (Fault fault : {Fault::kShortWrite, Fault::kNoSpace, Fault::kIoError}) {
      bool saw_old = false, saw_new = false;
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(r.name) + ", " + FaultName(fault) + ", step " +
                     std::to_string(step));
        testsupport::TempDir dir;
        const std::string target = dir.file("db");
        testing::WriteContent(target, kOld);
        FaultyFileSystem files(fault, step);
        Status st = r.run(target, files);
        const Content got = SoundContent(target);
        if (!files.fired()) {
          ASSERT_TRUE(st.ok()) << st.ToString();
          EXPECT_EQ(got, *r.result);
          break;
        }
        EXPECT_EQ(st.code(), fault == Fault::kIoError ? StatusCode::kIoError : StatusCode::kNoSpace)
            << st.ToString();
        EXPECT_TRUE(got == kOld || got == *r.result);
        saw_old |= got == kOld;
        saw_new |= got == *r.result;
        EXPECT_FALSE(std::filesystem::exists(target + ".swap"));
        if (HasFailure()) return;
      }
      EXPECT_TRUE(saw_old && saw_new) << "faults before and after the manifest";
    }
  }
}

// Opens files through the system, but the first time a .xrf is opened it
// first runs `between` (what another process does between an opener's two
// opens).
class InterruptedOpens final : public FileSystem {
 public:
  explicit InterruptedOpens(std::function<void()> between) : between_(std::move(between)) {}
  Status Open(const std::string& path, bool writable, std::unique_ptr<File>* file) override {
    if (between_ && path.ends_with(".xrf")) std::exchange(between_, nullptr)();
    return SystemFileSystem().Open(path, writable, file);
  }
  Status OpenOrCreate(const std::string& path, std::unique_ptr<File>* file) override {
    return SystemFileSystem().OpenOrCreate(path, file);
  }
  Status Rename(const std::string& from, const std::string& to) override {
    return SystemFileSystem().Rename(from, to);
  }
  Status Remove(const std::string& path) override { return SystemFileSystem().Remove(path); }
  Status WriteWholeFile(const std::string& path, const std::string& content) override {
    return SystemFileSystem().WriteWholeFile(path, content);
  }
  Status SyncFolderOf(const std::string& path) override {
    return SystemFileSystem().SyncFolderOf(path);
  }

 private:
  std::function<void()> between_;
};

// A database replaced while it is being opened (between the opens of its
// .mst and its .xrf) opens as the new pair, never as the old .mst with the
// new .xrf.
TEST(PairReplacement, OpeningDuringAReplacementGivesOnePair) {
  struct Case {
    const char* name;
    std::function<void(const std::string& target)> between;
  } cases[] = {
      {"replaced whole",
       [](const std::string& target) {
         ASSERT_TRUE(MasterFile::Replace(target + "-copy", target).ok());
       }},
      {"replaced up to the .xrf",
       [](const std::string& target) {
         testsupport::WriteFileBytes(target + ".swap", "replace db-copy\n");
         std::filesystem::rename(target + "-copy.xrf", target + ".xrf");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string target = dir.file("db");
    testing::WriteContent(target, kOld);
    testing::WriteContent(target + "-copy", kNew);
    InterruptedOpens files([&] { c.between(target); });
    MasterFileOptions options;
    options.files = &files;
    std::unique_ptr<MasterFile> mf;
    ASSERT_TRUE(MasterFile::Open(target, OpenMode::kReadOnly, &mf, options).ok());
    Content got;
    RecordScanner scan(*mf);
    Record r;
    while (scan.Next(r)) got[r.mfn] = r.fields.at(0).value;
    EXPECT_TRUE(scan.status().ok()) << scan.status().ToString();
    EXPECT_EQ(got, kNew);
  }
}

// A manifest that is not one of ours, or names a source outside the folder,
// is reported and nothing is renamed.
TEST(PairReplacement, AForeignManifestIsRefused) {
  for (const char* manifest : {"replace ../other\n", "replace \n", "rename x\n", ""}) {
    SCOPED_TRACE(manifest);
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    testing::WriteContent(dir.file("other"), kNew);
    testing::WriteContent(dir.file("sub/db"), kOld);
    testsupport::WriteFileBytes(dir.file("sub/db.swap"), manifest);
    std::unique_ptr<MasterFile> mf;
    EXPECT_EQ(MasterFile::Open(dir.file("sub/db"), OpenMode::kReadOnly, &mf).code(),
              StatusCode::kCorrupt);
    std::filesystem::remove(dir.file("sub/db.swap"));
    EXPECT_EQ(SoundContent(dir.file("sub/db")), kOld);
    EXPECT_EQ(SoundContent(dir.file("other")), kNew);
  }
}

// A writer that opened the database before it was replaced: each write it
// is told succeeded is in the final database; the first write after a
// replacement by a copy is refused, and the next goes to the new pair.
TEST(PairReplacement, AWriterHoldingTheOldPairLosesNothing) {
  const Content empty;
  struct Case {
    const char* name;
    std::function<void(const std::string& target)> replace;
    const Content* result;
  } cases[] = {
      {"replaced by a copy",
       [](const std::string& target) {
         ASSERT_TRUE(CopyNewOver(target, SystemFileSystem()).ok());
       },
       &kNew},
      {"emptied in place",
       [](const std::string& target) { ASSERT_TRUE(EmptyIt(target, SystemFileSystem()).ok()); },
       &empty},
      {"replacement killed after its manifest",
       [](const std::string& target) {
         ASSERT_TRUE(KilledAt("pair-replace:manifest-written",
                              [&] { return CopyNewOver(target, SystemFileSystem()); }));
       },
       &kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string target = dir.file("db");
    testing::WriteContent(target, kOld);
    std::unique_ptr<MasterFile> writer;
    ASSERT_TRUE(MasterFile::Open(target, OpenMode::kReadWrite, &writer).ok());
    c.replace(target);
    Content expected = *c.result;
    for (const char* text : {"first write", "second write"}) {
      Record r;
      r.add(1, text);
      Status st = writer->Write(r);
      if (st.ok()) {
        expected[r.mfn] = text;
      } else {
        EXPECT_EQ(st.code(), StatusCode::kLocked) << st.ToString();
      }
    }
    EXPECT_EQ(SoundContent(target), expected);
    EXPECT_GT(expected.size(), c.result->size()) << "the writer went on with the new pair";
  }
}

TEST(PairReplacement, RefusesASourceInAnotherFolder) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "sub");
  testing::WriteContent(dir.file("sub/copy"), kNew);
  testing::WriteContent(dir.file("db"), kOld);
  EXPECT_EQ(MasterFile::Replace(dir.file("sub/copy"), dir.file("db")).code(),
            StatusCode::kInvalidArgument);
  EXPECT_EQ(SoundContent(dir.file("db")), kOld);
}

}  // namespace
}  // namespace isis
