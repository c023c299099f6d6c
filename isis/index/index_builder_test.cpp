#include "isis/index/index_builder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "isis/index/index_test_util.h"
#include "isis/index/key_fold.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::CountOf;
using testing::DumpIndex;
using testing::OpenOrDie;

// "K" and the number.
std::string NumberedKey(uint32_t n) {
  std::string key = "K";
  key += std::to_string(n);
  return key;
}

std::vector<KeyEntry> RandomKeys(std::mt19937& rng) {
  static const char* words[] = {"AGUA",     "P:AGUA",  "P:AGUAS", "TIPO:LIBRO",
                                "0:GARCIA", "MES:1",   "Z",       "T:HISTORIA ARGENTINA",
                                "VENCIDOS", "20040412"};
  std::vector<KeyEntry> keys;
  int n = static_cast<int>(rng() % 6);
  for (int i = 0; i < n; ++i) {
    keys.push_back({words[rng() % 10],
                    {0, static_cast<uint16_t>(rng() % 3), static_cast<uint16_t>(1 + rng() % 2),
                     static_cast<uint16_t>(1 + rng() % 3)}});
  }
  return keys;
}

TEST(IndexBuilderTest, RecordByRecordUpdatesEqualAFullRebuild) {
  testsupport::TempDir dir;
  auto file = OpenOrDie(dir.file("db"));
  std::mt19937 rng(42);
  std::map<uint32_t, std::vector<KeyEntry>> model;
  for (int edit = 0; edit < 600; ++edit) {
    uint32_t mfn = 1 + rng() % 60;
    model[mfn] = rng() % 7 == 0 ? std::vector<KeyEntry>{} : RandomKeys(rng);  // some deletions
    ASSERT_TRUE(file->Update(mfn, model[mfn]).ok());
  }
  std::string incremental = DumpIndex(*file);
  std::map<uint32_t, std::vector<KeyEntry>> stored;
  for (auto& [mfn, keys] : model) ASSERT_TRUE(file->RecordKeys(mfn, &stored[mfn]).ok());

  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  for (auto& [mfn, keys] : model) ASSERT_TRUE(builder.Add(mfn, keys).ok());
  int64_t sorted = 0, loaded = 0;
  ASSERT_TRUE(builder.Sort(&sorted).ok());
  ASSERT_TRUE(builder.Load(&loaded).ok());
  EXPECT_EQ(loaded, sorted);
  EXPECT_EQ(DumpIndex(*file), incremental);
  for (auto& [mfn, keys] : model) {
    std::vector<KeyEntry> rebuilt;
    ASSERT_TRUE(file->RecordKeys(mfn, &rebuilt).ok());
    EXPECT_EQ(rebuilt, stored[mfn]) << mfn;
  }
  EXPECT_FALSE(incremental.empty());
}

// Terms that share their first bytes, are prefixes of one another or differ
// only past the eighth byte, in numbers that fill many ranges of names: the
// rebuild orders them all as record-by-record updates do.
TEST(IndexBuilderTest, ARebuildOrdersTermsSharingTheirFirstBytes) {
  testsupport::TempDir dir;
  auto file = OpenOrDie(dir.file("db"));
  static const char* heads[] = {"", "P:", "P:CONSTIT", "T:HISTORIA ARGENTINA", "0:GARCIA, JUAN"};
  std::mt19937 rng(7);
  auto random_key = [&] {
    std::string key = heads[rng() % 5];
    size_t tail = rng() % 12;
    for (size_t i = 0; i < tail; ++i) key += "AB9Z "[rng() % 5];
    key = key.substr(0, kMaxKeyLength);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key.empty() ? std::string("A") : key;
  };
  std::map<uint32_t, std::vector<KeyEntry>> model;
  for (uint32_t mfn = 1; mfn <= 400; ++mfn) {
    for (int i = 0; i < 12; ++i) {
      model[mfn].push_back({random_key(), {0, static_cast<uint16_t>(rng() % 3), 1, 1}});
    }
    ASSERT_TRUE(file->Update(mfn, model[mfn]).ok());
  }
  std::string incremental = DumpIndex(*file);

  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  for (auto& [mfn, keys] : model) ASSERT_TRUE(builder.Add(mfn, keys).ok());
  ASSERT_TRUE(builder.Load().ok());
  EXPECT_EQ(DumpIndex(*file), incremental);
}

TEST(IndexBuilderTest, LoadReplacesTheIndexAndCountsKeys) {
  testsupport::TempDir dir;
  auto file = OpenOrDie(dir.file("db"));
  ASSERT_TRUE(file->Update(1, testing::KeysOf({"OLD"})).ok());
  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  ASSERT_TRUE(builder.Add(2, testing::KeysOf({"B", "A", "B"})).ok());
  ASSERT_TRUE(builder.Add(5, testing::KeysOf({"A"})).ok());
  EXPECT_EQ(builder.Add(4, testing::KeysOf({"A"})).code(),
            StatusCode::kInvalidArgument);  // out of order: abandoned
  EXPECT_EQ(DumpIndex(*file), "OLD 1.1.1.1\n");
  EXPECT_EQ(builder.Load().code(), StatusCode::kLocked);

  ASSERT_TRUE(builder.Begin().ok());
  ASSERT_TRUE(builder.Add(2, testing::KeysOf({"B", "A"})).ok());
  ASSERT_TRUE(builder.Add(5, testing::KeysOf({"A"})).ok());
  int64_t keys = 0;
  ASSERT_TRUE(builder.Load(&keys).ok());
  EXPECT_EQ(keys, 2);
  EXPECT_EQ(DumpIndex(*file), "A 2.1.1.2 5.1.1.1\nB 2.1.1.1\n");
  // The index stays writable after the swap.
  ASSERT_TRUE(file->Update(5, {}).ok());
  EXPECT_EQ(DumpIndex(*file), "A 2.1.1.2\nB 2.1.1.1\n");
}

// Enough distinct terms of varied lengths to grow the dictionary's table
// many times and fill more than one block of its term store: each term keeps
// its own postings, and terms shared by many records gather all of theirs.
TEST(IndexBuilderTest, ARebuildOfManyDistinctTermsKeepsEachTermsPostings) {
  testsupport::TempDir dir;
  auto file = OpenOrDie(dir.file("db"));
  constexpr uint32_t kRecords = 6000, kTermsPerRecord = 100;
  auto term = [](uint32_t mfn, uint32_t j) {
    uint32_t n = mfn * kTermsPerRecord + j;
    return "T" + std::string(n % 23, 'X') + std::to_string(n);  // 7 to 30 bytes
  };
  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  for (uint32_t mfn = 1; mfn <= kRecords; ++mfn) {
    std::vector<KeyEntry> keys;
    for (uint32_t j = 0; j < kTermsPerRecord; ++j) {
      keys.push_back({term(mfn, j), {0, 3, 1, static_cast<uint16_t>(j + 1)}});
    }
    keys.push_back({"COMUN", {0, 1, 1, 1}});
    if (mfn % 2 == 0) keys.push_back({"PAR", {0, 2, 1, 1}});
    ASSERT_TRUE(builder.Add(mfn, keys).ok());
  }
  int64_t terms = 0;
  ASSERT_TRUE(builder.Load(&terms).ok());
  EXPECT_EQ(terms, int64_t{kRecords} * kTermsPerRecord + 2);
  auto postings_of = [&](const std::string& key) {
    std::vector<Posting> postings;
    EXPECT_TRUE(file->Postings(key, &postings).ok()) << key;
    return postings;
  };
  for (uint32_t mfn : {1u, 2u, 1234u, 4321u, kRecords}) {
    for (uint32_t j : {0u, 57u, kTermsPerRecord - 1}) {
      EXPECT_EQ(postings_of(term(mfn, j)),
                (std::vector<Posting>{{mfn, 3, 1, static_cast<uint16_t>(j + 1)}}))
          << term(mfn, j);
    }
  }
  std::vector<Posting> comun = postings_of("COMUN");
  ASSERT_EQ(comun.size(), kRecords);
  EXPECT_EQ(comun.back(), (Posting{kRecords, 1, 1, 1}));
  EXPECT_EQ(postings_of("PAR").size(), kRecords / 2);
}

// Runs `body` in a child process that reports through a pipe after setting
// up and then waits to be told to end (or killed).
struct Child {
  pid_t pid = -1;
  int to_parent[2] = {-1, -1}, to_child[2] = {-1, -1};
  ~Child() {
    for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  // `body` may call Signal itself; it is called again when body returns.
  template <typename Fn>
  void Start(Fn body) {
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      char c = body() ? 'y' : 'n';
      Signal(c);
      (void)!read(to_child[0], &c, 1);
      _exit(0);
    }
  }
  void Signal(char c) { (void)!write(to_parent[1], &c, 1); }
  bool Ready() {
    char c = 0;
    return read(to_parent[0], &c, 1) == 1 && c == 'y';
  }
  void End() {
    char c = 'x';
    (void)!write(to_child[1], &c, 1);
    waitpid(pid, nullptr, 0);
  }
  void Kill() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

// An index of 50 records that all hold "OLD".
void WriteOldIndex(const std::string& db) {
  auto file = OpenOrDie(db);
  for (uint32_t mfn = 1; mfn <= 50; ++mfn)
    ASSERT_TRUE(file->Update(mfn, testing::KeysOf({"OLD"})).ok());
}

// Starts, in `child`, a rebuild of `db` with `records` records holding "NEW"
// and one of `distinct` numbered keys; `finish` runs on the builder after the
// records were added. The child signals once it holds the lock when
// `signal_when_locked`, else when `finish` returned. The builder is never
// freed: the child is killed while it works.
template <typename Finish>
void StartRebuild(Child& child, const std::string& db, uint32_t records, uint32_t distinct,
                  bool signal_when_locked, Finish finish) {
  child.Start([&] {
    std::unique_ptr<InvertedFile> file;
    if (!InvertedFile::Open(db, &file).ok()) return false;
    IndexBuilder* builder = new IndexBuilder(*file.release());
    if (!builder->Begin().ok()) return false;
    if (signal_when_locked) child.Signal('y');
    for (uint32_t mfn = 1; mfn <= records; ++mfn) {
      if (!builder->Add(mfn, testing::KeysOf({"NEW", NumberedKey(mfn % distinct)})).ok()) {
        return false;
      }
    }
    return finish(*builder).ok();
  });
}

TEST(IndexBuilderTest, RefusedWhileAnotherProcessHoldsTheDatabase) {
  testsupport::TempDir dir;
  std::string db = dir.file("db");
  Child child;
  child.Start([&] {
    std::unique_ptr<InvertedFile> held;
    return InvertedFile::Open(db, &held).ok() && held.release() != nullptr;
  });
  ASSERT_TRUE(child.Ready());

  auto file = OpenOrDie(db);  // readers share the database
  IndexBuilder builder(*file);
  EXPECT_EQ(builder.Begin().code(), StatusCode::kLocked);
  EXPECT_EQ(builder.Add(1, testing::KeysOf({"A"})).code(), StatusCode::kLocked);
  EXPECT_EQ(builder.Sort().code(), StatusCode::kLocked);
  EXPECT_EQ(builder.Load().code(), StatusCode::kLocked);
  ASSERT_TRUE(file->Update(1, testing::KeysOf({"A"})).ok());  // updates are not refused
  child.End();
  EXPECT_TRUE(builder.Begin().ok());
}

TEST(IndexBuilderTest, ARebuildKilledHalfwayLeavesTheOldIndex) {
  testsupport::TempDir dir;
  std::string db = dir.file("db");
  WriteOldIndex(db);
  Child child;
  StartRebuild(child, db, 200000, 1000, /*signal_when_locked=*/false,
               [](IndexBuilder& b) { return b.Sort(); });
  ASSERT_TRUE(child.Ready());
  child.Kill();

  auto file = OpenOrDie(db);
  EXPECT_EQ(CountOf(*file, "OLD"), 50);
  EXPECT_EQ(CountOf(*file, "NEW"), -1);
  IndexBuilder builder(*file);  // the lock died with the child
  ASSERT_TRUE(builder.Begin().ok());
  ASSERT_TRUE(builder.Add(1, testing::KeysOf({"NEW"})).ok());
  int64_t keys = 0;
  ASSERT_TRUE(builder.Load(&keys).ok());
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(DumpIndex(*file), "NEW 1.1.1.1\n");
}

}  // namespace
}  // namespace isis::index
