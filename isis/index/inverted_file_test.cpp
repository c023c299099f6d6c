/*
 * Tests the inverted file through its public calls: dictionary lookups and walks, posting lists,
 * record updates, folder naming and objects sharing one environment. InvertedFileTest gives each
 * test an empty index in its own temporary folder. DamagedIndexTest writes a small sound index,
 * damages it with DamageIndex and reopens it. Tables of named operations then show that every read
 * meeting the damage fails with kIndexError, while reads before it still answer. Each loop over
 * damages removes the index folder at the end of its turn, so the next turn starts from an empty
 * one.
 */
#include "isis/index/inverted_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "isis/index/index_builder.h"
#include "isis/index/index_damage_test_util.h"
#include "isis/index/index_test_util.h"
#include "isis/index/search.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::CountOf;
using testing::Damage;
using testing::DamageIndex;
using testing::DamageName;
using testing::DumpIndex;
using testing::KeysOf;
using testing::OpenOrDie;

// A fresh, empty index in a temporary folder for each test; it is dropped with the folder at the
// end of the test.
class InvertedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = OpenOrDie(dir_.file("db"));
    ASSERT_TRUE(file_);
  }
  testsupport::TempDir dir_;
  std::unique_ptr<InvertedFile> file_;
};

// Record 3 is indexed first, yet the postings of GARCIA come back sorted by MFN (1, 2, 3), which
// the checks after the tables rely on.
TEST_F(InvertedFileTest, DictionaryCodes) {
  ASSERT_TRUE(file_->Update(3, KeysOf({"MES:200401", "GARCIA", "T:HISTORIA"})).ok());
  ASSERT_TRUE(file_->Update(1, KeysOf({"GARCIA"})).ok());
  ASSERT_TRUE(file_->Update(2, KeysOf({"MES:200402", "GARCIA"})).ok());

  // Read never answers "no such term" with an empty result while a later term exists: "" and
  // "GARC" give kAbsent with the next term and its count. Only a key after the last term, such as
  // "T:HISTORIAS", gives kNoTermAfter with an empty term and 0 postings.
  struct Case {
    const char* key;
    TermRead::Outcome outcome;
    const char* term;
    int64_t postings;
  } reads[] = {
      {"GARCIA", TermRead::kFound, "GARCIA", 3},
      {"garc\xa1"
       "a   ",
       TermRead::kFound, "GARCIA", 3},           // folded, blanks trimmed
      {"GARC", TermRead::kAbsent, "GARCIA", 3},  // absent: the next term comes back
      {"MES:1", TermRead::kAbsent, "MES:200401", 1},
      {"", TermRead::kAbsent, "GARCIA", 3},  // the first term
      {"T:HISTORIA", TermRead::kFound, "T:HISTORIA", 1},
      {"T:HISTORIAS", TermRead::kNoTermAfter, "", 0},  // nothing at or after
      {"ZZZ", TermRead::kNoTermAfter, "", 0},
  };
  // The key is streamed into each failure message to show which case failed.
  for (const Case& c : reads) {
    TermRead r;
    ASSERT_TRUE(file_->Read(c.key, &r).ok()) << c.key;
    EXPECT_EQ(r.outcome, c.outcome) << c.key;
    EXPECT_EQ(r.term, c.term) << c.key;
    EXPECT_EQ(r.postings, c.postings) << c.key;
  }
  // Next, unlike Read, reports an absent key's following term as kFound: "MES:2" gives MES:200401.
  struct NextCase {
    const char* term;
    TermRead::Outcome outcome;
    const char* next;
  } nexts[] = {
      {"GARCIA", TermRead::kFound, "MES:200401"},
      {"MES:200401", TermRead::kFound, "MES:200402"},
      {"MES:2", TermRead::kFound, "MES:200401"},  // an absent key: the term at or after it
      {"T:HISTORIA", TermRead::kNoTermAfter, ""},
  };
  for (const NextCase& c : nexts) {
    TermRead r;
    ASSERT_TRUE(file_->Next(c.term, &r).ok()) << c.term;
    EXPECT_EQ(r.outcome, c.outcome) << c.term;
    EXPECT_EQ(r.term, c.next) << c.term;
  }
  std::vector<Posting> p;
  ASSERT_TRUE(file_->Postings("GARCIA", &p).ok());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].mfn, 1u);
  EXPECT_EQ(p[2].mfn, 3u);
  // cnt is 2 because GARCIA is the second key in record 3's list, as the dumps below show for C
  // and D.
  EXPECT_EQ(p[2].cnt, 2);
  std::vector<uint32_t> mfns;
  ASSERT_TRUE(file_->TermMfns("GARCIA", &mfns).ok());
  EXPECT_EQ(mfns, (std::vector<uint32_t>{1, 2, 3}));
  // The two MES: terms hold records 3 and 2; PrefixMfns merges them into the sorted list {2, 3}.
  ASSERT_TRUE(file_->PrefixMfns("MES:", &mfns).ok());
  EXPECT_EQ(mfns, (std::vector<uint32_t>{2, 3}));
}

// Trace: record 7 first has A, B (twice) and C, and record 8 has B. Re-indexing 7 with C and D
// removes A and 7's B postings, keeps C, and adds D, so B is left with record 8 only.
TEST_F(InvertedFileTest, UpdateReplacesTheRecordsKeys) {
  ASSERT_TRUE(file_->Update(7, KeysOf({"A", "B", "B", "C"})).ok());
  ASSERT_TRUE(file_->Update(8, KeysOf({"B"})).ok());
  ASSERT_TRUE(file_->Update(7, KeysOf({"C", "D"})).ok());
  EXPECT_EQ(DumpIndex(*file_), "B 8.1.1.1\nC 7.1.1.1\nD 7.1.1.2\n");
  std::vector<KeyEntry> keys;
  ASSERT_TRUE(file_->RecordKeys(7, &keys).ok());
  EXPECT_EQ(keys.size(), 2u);
  // An empty key list removes all of record 7's postings and its stored keys, as for a deleted
  // record.
  ASSERT_TRUE(file_->Update(7, {}).ok());  // deleted record
  EXPECT_EQ(DumpIndex(*file_), "B 8.1.1.1\n");
  ASSERT_TRUE(file_->RecordKeys(7, &keys).ok());
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(file_->Clear().ok());
  EXPECT_EQ(DumpIndex(*file_), "");
  // CountOf gives -1 for a term the dictionary lacks, so Clear removed the term B itself, not just
  // its postings.
  EXPECT_EQ(CountOf(*file_, "B"), -1);
}

TEST_F(InvertedFileTest, KeysAreCheckedBeforeStoring) {
  // Empty and over-long keys never reach the dictionary.
  ASSERT_TRUE(file_->Update(1, KeysOf({"", std::string(31, 'X'), "OK"})).ok());
  EXPECT_EQ(DumpIndex(*file_), "OK 1.1.1.3\n");
}

// With CDS.MST present, the folder is named like the master file, not like the lower-case path.
// Once Cds.IFL exists it wins whatever its case. Without a master file the name follows the given
// path.
TEST(InvertedFileFolderTest, FoundWhateverTheCase) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "CDS.MST", "");
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("cds")), dir.file("CDS.ifl"));
  std::filesystem::create_directory(dir.path() / "Cds.IFL");
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("cds")), dir.file("Cds.IFL"));
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("none")), dir.file("none.ifl"));
}

// Both objects use one environment, so b sees a's update at once and still reads after a is
// destroyed.
TEST(InvertedFileFolderTest, TwoObjectsShareOneEnvironment) {
  testsupport::TempDir dir;
  auto a = OpenOrDie(dir.file("db"));
  auto b = OpenOrDie(dir.file("db"));
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->Update(1, KeysOf({"X"})).ok());
  EXPECT_EQ(CountOf(*b, "X"), 1);
  a.reset();
  EXPECT_EQ(CountOf(*b, "X"), 1);
}

// A damaged inverted file: every read that meets the damage gives kIndexError,
// never "no such term" or an empty list, and a full rebuild repairs it.
class DamagedIndexTest : public ::testing::Test {
 protected:
  // The sound index: "AAA" in record 2, "GOOD" in records 2 and 3.
  void WriteSoundIndex() {
    // The object goes out of scope when this returns, before DamageIndex changes the files.
    auto file = OpenOrDie(db_);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Update(2, KeysOf({"AAA", "GOOD"})).ok());
    ASSERT_TRUE(file->Update(3, KeysOf({"GOOD"})).ok());
  }
  // These damages must not stop Open: they are found only by the reads that meet them, so callers
  // assert that a file came back.
  std::unique_ptr<InvertedFile> Damaged(Damage damage) {
    WriteSoundIndex();
    EXPECT_TRUE(DamageIndex(db_, damage)) << DamageName(damage);
    return OpenOrDie(db_);
  }
  testsupport::TempDir dir_;
  std::string db_ = dir_.file("db");
};

using Operation = std::function<Status(const InvertedFile&)>;

// Besides returning the status, checks that a failing search never hands back hits as well.
Status SearchFor(const InvertedFile& file, std::string_view expression) {
  std::vector<uint32_t> hits;
  Status st = Search(file, expression, &hits);
  EXPECT_TRUE(st.ok() || hits.empty()) << expression << ": hits with an error";
  return st;
}

// Reads that meet the postings of "BAD".
const std::vector<std::pair<const char*, Operation>>& PostingReads() {
  // Static, so the Case entries below can hold references to the table without them dangling.
  static const std::vector<std::pair<const char*, Operation>> ops = {
      {"Postings",
       [](const InvertedFile& f) {
         std::vector<Posting> p;
         return f.Postings("BAD", &p);
       }},
      {"TermMfns",
       [](const InvertedFile& f) {
         std::vector<uint32_t> m;
         return f.TermMfns("BAD", &m);
       }},
      {"PrefixMfns",
       [](const InvertedFile& f) {
         std::vector<uint32_t> m;
         // The prefix B reaches the postings of BAD.
         return f.PrefixMfns("B", &m);
       }},
      {"Search term", [](const InvertedFile& f) { return SearchFor(f, "BAD"); }},
      {"Search truncation", [](const InvertedFile& f) { return SearchFor(f, "B$"); }},
      {"Search or", [](const InvertedFile& f) { return SearchFor(f, "GOOD + BAD"); }},
      {"Search and", [](const InvertedFile& f) { return SearchFor(f, "GOOD * BAD"); }},
  };
  return ops;
}

// Reads that walk the dictionary over the terms after "AAA".
const std::vector<std::pair<const char*, Operation>>& DictionaryWalks() {
  // Each of these walks the dictionary past AAA, where the damaged term lies for kLongTerm.
  static const std::vector<std::pair<const char*, Operation>> ops = {
      {"Read",
       [](const InvertedFile& f) {
         TermRead t;
         return f.Read("B", &t);
       }},
      {"Next",
       [](const InvertedFile& f) {
         TermRead t;
         return f.Next("AAA", &t);
       }},
      {"PrefixMfns",
       [](const InvertedFile& f) {
         std::vector<uint32_t> m;
         return f.PrefixMfns("B", &m);
       }},
      {"Search truncation", [](const InvertedFile& f) { return SearchFor(f, "B$"); }},
  };
  return ops;
}

// Each damage is paired with the reads it must break; every one must give kIndexError and never an
// empty answer.
TEST_F(DamagedIndexTest, ReadsThatMeetTheDamageFail) {
  struct Case {
    Damage damage;
    const std::vector<std::pair<const char*, Operation>>& failing;
  } cases[] = {
      {Damage::kShortPosting, PostingReads()},
      {Damage::kLongPosting, PostingReads()},
      {Damage::kSplitPostings, PostingReads()},
      {Damage::kLongTerm, DictionaryWalks()},
  };
  for (const Case& c : cases) {
    auto file = Damaged(c.damage);
    ASSERT_TRUE(file);
    for (const auto& [name, op] : c.failing) {
      EXPECT_EQ(op(*file).code(), StatusCode::kIndexError) << DamageName(c.damage) << ": " << name;
    }
    // What lies before the damage still reads.
    EXPECT_EQ(CountOf(*file, "AAA"), 1) << DamageName(c.damage);
    std::vector<uint32_t> hits;
    // AAA is in record 2 and GOOD in 2 and 3, so the AND gives {2}.
    EXPECT_TRUE(Search(*file, "AAA * GOOD", &hits).ok()) << DamageName(c.damage);
    EXPECT_EQ(hits, std::vector<uint32_t>{2});
    // The object is released before its folder is removed, so the next damage starts from a new
    // index.
    file.reset();
    std::filesystem::remove_all(InvertedFile::FolderFor(db_));
  }
}

// With record 1's stored keys unreadable, both a new key list and an empty one are refused.
// Otherwise record 1's old postings would stay behind unseen.
TEST_F(DamagedIndexTest, AnUpdateThatCannotReadTheOldKeysChangesNothing) {
  auto file = Damaged(Damage::kRecordKeys);
  ASSERT_TRUE(file);
  std::vector<KeyEntry> keys;
  EXPECT_EQ(file->RecordKeys(1, &keys).code(), StatusCode::kIndexError);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(file->Update(1, KeysOf({"NEW"})).code(), StatusCode::kIndexError);
  EXPECT_EQ(file->Update(1, {}).code(), StatusCode::kIndexError);
  EXPECT_EQ(CountOf(*file, "NEW"), -1);
  // Record 2's stored keys read back, so its update goes through.
  EXPECT_TRUE(file->Update(2, KeysOf({"AAA", "NEW"})).ok());  // other records still index
  EXPECT_EQ(CountOf(*file, "NEW"), 1);
}

TEST_F(DamagedIndexTest, AFileThatIsNoInvertedFileDoesNotOpen) {
  // Unlike the damages above, these are found by Open itself, and the output pointer stays empty.
  for (Damage damage : {Damage::kNoTables, Damage::kForeignTables, Damage::kNotLmdb}) {
    WriteSoundIndex();
    ASSERT_TRUE(DamageIndex(db_, damage)) << DamageName(damage);
    std::unique_ptr<InvertedFile> file;
    Status st = InvertedFile::Open(db_, &file);
    EXPECT_EQ(st.code(), StatusCode::kIndexError) << DamageName(damage) << ": " << st.ToString();
    EXPECT_FALSE(file);
    std::filesystem::remove_all(InvertedFile::FolderFor(db_));
  }
}

// Every damage, including those that stop Open, must let OpenForRebuild succeed. Begin, Add and
// Load must then leave an index that updates and opens normally.
TEST_F(DamagedIndexTest, ARebuildRepairsIt) {
  for (Damage damage :
       {Damage::kShortPosting, Damage::kLongPosting, Damage::kSplitPostings, Damage::kLongTerm,
        Damage::kRecordKeys, Damage::kNoTables, Damage::kForeignTables, Damage::kNotLmdb}) {
    WriteSoundIndex();
    ASSERT_TRUE(DamageIndex(db_, damage)) << DamageName(damage);
    std::unique_ptr<InvertedFile> file;
    ASSERT_TRUE(InvertedFile::OpenForRebuild(db_, &file).ok()) << DamageName(damage);
    IndexBuilder builder(*file);
    ASSERT_TRUE(builder.Begin().ok()) << DamageName(damage);
    ASSERT_TRUE(builder.Add(1, KeysOf({"BAD"})).ok());
    ASSERT_TRUE(builder.Load().ok()) << DamageName(damage);
    EXPECT_EQ(DumpIndex(*file), "BAD 1.1.1.1\n") << DamageName(damage);
    EXPECT_TRUE(file->Update(1, KeysOf({"GOOD"})).ok());
    EXPECT_TRUE(OpenOrDie(db_)) << DamageName(damage);
    file.reset();
    std::filesystem::remove_all(InvertedFile::FolderFor(db_));
  }
}

// Until the rebuild, a file opened for it gives its damage, and so does
// every other opening in the process.
// A file opened for its rebuild is never read, damaged or not: until the
// rebuild replaces it, every other use gives kIndexError.
TEST_F(DamagedIndexTest, AFileOpenedForItsRebuildIsNotRead) {
  // kNotLmdb is one of the damages that make Open fail.
  WriteSoundIndex();
  ASSERT_TRUE(DamageIndex(db_, Damage::kNotLmdb));
  std::unique_ptr<InvertedFile> file, other;
  ASSERT_TRUE(InvertedFile::OpenForRebuild(db_, &file).ok());
  const std::vector<std::pair<const char*, Operation>> ops = {
      {"Read",
       [](const InvertedFile& f) {
         TermRead t;
         return f.Read("AAA", &t);
       }},
      {"Search", [](const InvertedFile& f) { return SearchFor(f, "AAA"); }},
      {"RecordKeys",
       [](const InvertedFile& f) {
         std::vector<KeyEntry> keys;
         return f.RecordKeys(2, &keys);
       }},
  };
  // None of these may read the file left in place before the rebuild.
  for (const auto& [name, op] : ops) EXPECT_EQ(op(*file).code(), StatusCode::kIndexError) << name;
  EXPECT_EQ(file->Update(2, KeysOf({"X"})).code(), StatusCode::kIndexError);
  EXPECT_EQ(file->Clear().code(), StatusCode::kIndexError);
  // An ordinary Open in the same process is refused too while the rebuild is pending.
  EXPECT_EQ(InvertedFile::Open(db_, &other).code(), StatusCode::kIndexError);
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace isis::index
