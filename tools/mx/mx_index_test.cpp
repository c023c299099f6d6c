#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "isis/index/index_damage_test_util.h"
#include "isis/index/index_test_util.h"
#include "isis/masterfile/master_file.h"
#include "tools/mx/mx_test_fixture.h"

namespace {

using MxIndexTest = MxOnCdsTest;

TEST_F(MxIndexTest, InvertsListsAndSearches) {
  ASSERT_EQ(Mx({db_, "fst=@" + db_ + ".fst", "fullinv=" + db_}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "");  // progress and the key count go to stderr
  EXPECT_NE(err_.str().find("1317 keys"), std::string::npos) << err_.str();

  ASSERT_EQ(Mx({"dict=" + db_, "k1=WAT", "k2=WATER YIELD"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "WATER 15\nWATER BALANCE 6\nWATER YIELD 1\n");

  ASSERT_EQ(Mx({db_, "bool=WATER * PLANT$", "count=0"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Hits=11\n");
  ASSERT_EQ(Mx({db_, "bool=BOSIAN, G.", "-all"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Hits=2\n");
  ASSERT_EQ(Mx({db_, "bool=VOLKER, ADRIAAN ^ WATER$", "pft=mfn(3)/"}), 0) << err_.str();
  std::string out = out_.str();
  EXPECT_EQ(out.substr(0, 7), "Hits=3\n");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);  // Hits and three MFNs
}

TEST_F(MxIndexTest, ClearErrors) {
  EXPECT_EQ(Mx({"dict=" + db_}), 1);  // not inverted yet
  EXPECT_NE(err_.str().find("no inverted file"), std::string::npos) << err_.str();
  EXPECT_EQ(Mx({db_, "fullinv=" + db_, "fst=@" + db_ + ".nope"}), 1);
  EXPECT_NE(err_.str().find("cannot read FST file"), std::string::npos) << err_.str();
  ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();  // the database's own FST
  EXPECT_EQ(Mx({db_, "bool=(WATER"}), 1);
  EXPECT_NE(err_.str().find("missing \")\""), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Mx({"k1=A"}), 2);
  EXPECT_EQ(Mx({db_, "fst=@x"}), 2);
}

TEST_F(MxIndexTest, FormatsLookKeysUpInTheDatabasesInvertedFile) {
  const std::string lookup = "pft=f(l('WATER'),1,0),'/',f(npost('WATER'),1,0)";
  ASSERT_EQ(Mx({db_, lookup, "count=1"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "0/0");  // no inverted file yet: nothing found, no error

  ASSERT_EQ(Mx({db_, "fst=@" + db_ + ".fst", "fullinv=" + db_}), 0) << err_.str();
  ASSERT_EQ(Mx({db_, "bool=WATER", "pft=mfn(1)", "count=1"}), 0) << err_.str();
  const std::string first_hit = out_.str().substr(out_.str().find('\n') + 1);
  ASSERT_EQ(Mx({db_, lookup, "count=1"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), first_hit + "/15");
}

// l() and npost() on another database that has no inverted file say so and
// create none; once it is inverted they answer from it.
TEST_F(MxIndexTest, LookupsInAnotherDatabaseWithoutAnIndexSaySoAndCreateNone) {
  const std::string other = (std::filesystem::path(db_).parent_path() / "other").string();
  for (const char* ext : {".mst", ".xrf"}) std::filesystem::copy_file(db_ + ext, other + ext);
  const std::string ifl = isis::index::InvertedFile::FolderFor(other);
  for (const char* call : {"l", "npost"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(Mx({db_, std::string("pft=f(") + call + "(['other']'WATER'),1,0)", "count=1"}), 1);
    EXPECT_NE(err_.str().find("other: no inverted file"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(ifl));
  }
  ASSERT_EQ(Mx({other, "fst=@" + db_ + ".fst", "fullinv=" + other}), 0) << err_.str();
  ASSERT_EQ(Mx({db_, "pft=f(npost(['other']'WATER'),1,0)", "count=1"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "15");
}

// A damaged inverted file stops dict= and bool= with the message that says
// how to repair it (never "Hits=0" or a short dictionary); fullinv= repairs it.
TEST_F(MxIndexTest, ADamagedIndexIsReportedAndRebuilt) {
  using isis::index::testing::Damage;
  using isis::index::testing::DamageName;
  struct Case {
    Damage damage;
    std::vector<std::string> args;  // DB stands for the database
  } cases[] = {
      {Damage::kShortPosting, {"DB", "bool=BAD"}},
      {Damage::kSplitPostings, {"DB", "bool=WATER + BAD"}},
      {Damage::kLongPosting, {"DB", "bool=B$"}},
      {Damage::kLongTerm, {"dict=DB"}},
      {Damage::kLongTerm, {"dict=DB", "k1=B"}},
      {Damage::kNotLmdb, {"dict=DB"}},
      {Damage::kNoTables, {"DB", "bool=WATER"}},
      {Damage::kForeignTables, {"DB", "bool=WATER"}},
      {Damage::kTruncated, {"DB", "bool=WATER"}},
      {Damage::kTruncated, {"dict=DB"}},
      {Damage::kZeroedPage, {"DB", "bool=WATER"}},
      {Damage::kZeroedPage, {"dict=DB"}},
  };
  const std::string message = "mx: the index of " + db_ +
                              " is damaged or does not belong to its master file: regenerate it "
                              "with fullinv=\n";
  for (const Case& c : cases) {
    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();
    ASSERT_TRUE(isis::index::testing::DamageIndex(db_, c.damage));
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (auto at = a.find("DB"); at != std::string::npos) a.replace(at, 2, db_);
    }
    EXPECT_EQ(Mx(args), 1) << DamageName(c.damage) << ": " << c.args.back();
    EXPECT_EQ(err_.str(), message) << DamageName(c.damage) << ": " << c.args.back();
    EXPECT_EQ(out_.str().find("Hits="), std::string::npos) << out_.str();

    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << DamageName(c.damage) << ": " << err_.str();
    ASSERT_EQ(Mx({db_, "bool=WATER", "count=0"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "Hits=14\n") << DamageName(c.damage);  // 15 postings
  }
}

// A database replaced or emptied under its index gets a master file of its
// own: the old index is refused (never "Hits=" from another database's
// postings) until fullinv= builds one for it.
TEST_F(MxIndexTest, AReplacedDatabaseRefusesItsPredecessorsIndex) {
  const std::string iso = testsupport::TestData("isis/cds/cds.iso").string();
  const std::string empty_iso = (std::filesystem::path(db_).parent_path() / "empty.iso").string();
  { std::ofstream touch(empty_iso); }
  struct Case {
    const char* what;
    std::vector<std::string> replace;  // DB stands for the database
    const char* hits_after_rebuild;
  } cases[] = {
      {"loaded from ISO", {"iso=" + iso, "create=DB", "-all", "now"}, "Hits=14\n"},
      {"copied onto itself", {"DB", "create=DB", "-all", "now"}, "Hits=14\n"},
      {"emptied", {"iso=" + empty_iso, "create=DB", "-all", "now"}, "Hits=0\n"},
  };
  const std::string message = "mx: the index of " + db_ +
                              " is damaged or does not belong to its master file: regenerate it "
                              "with fullinv=\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Mx({"iso=" + iso, "create=" + db_, "-all", "now"}), 0) << err_.str();
    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();
    ASSERT_EQ(Mx({db_, "bool=WATER", "count=0"}), 0) << err_.str();
    ASSERT_EQ(out_.str(), "Hits=14\n");

    std::vector<std::string> args = c.replace;
    for (std::string& a : args) {
      if (auto at = a.find("DB"); at != std::string::npos) a.replace(at, 2, db_);
    }
    ASSERT_EQ(Mx(args), 0) << err_.str();
    EXPECT_EQ(Mx({db_, "bool=WATER", "count=0"}), 1);
    EXPECT_EQ(err_.str(), message);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Mx({"dict=" + db_}), 1);
    EXPECT_EQ(err_.str(), message);
    EXPECT_EQ(Mx({db_, "verify"}), 1);
    EXPECT_NE(out_.str().find("belongs to another master file"), std::string::npos) << out_.str();

    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();
    ASSERT_EQ(Mx({db_, "bool=WATER", "count=0"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), c.hits_after_rebuild);
    EXPECT_EQ(Mx({db_, "verify"}), 0) << out_.str();
  }
}

// Changes record `mfn` of `db` in the master file alone, as a write whose
// index update never came; `pending` marks it so, as the engine's writes do.
void WriteBehindTheIndex(const std::string& db, int64_t mfn, bool deleted, bool pending = false) {
  std::unique_ptr<isis::MasterFile> mf;
  ASSERT_TRUE(isis::MasterFile::Open(db, isis::OpenMode::kReadWrite, &mf).ok());
  mf->SetMarksPending(pending);
  isis::Record record;
  ASSERT_TRUE(mf->Read(mfn, record).ok());
  record.add(70, "Zyxwv");
  if (deleted) record.status = isis::RecordStatus::Deleted;
  ASSERT_TRUE(mf->Write(record).ok());
}

// verify=index compares the index with the records under the FST: each way
// they can part is named, counted and exits 1; a record whose index update is
// marked pending is a known gap, not a disagreement.
TEST_F(MxIndexTest, VerifyIndexNamesWhereTheIndexAndTheRecordsDisagree) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> listed;  // none: they agree
  } cases[] = {
      {"nothing", [] {}, {}},
      {"a record changed behind the index",
       [&] { WriteBehindTheIndex(db_, 3, false); },
       {"mfn 3: the index keeps ",
        "mfn 3: key \"ZYXWV\" (tag 70, occurrence "}},
      {"a record deleted behind the index",
       [&] { WriteBehindTheIndex(db_, 4, true); },
       {"mfn 4: the index keeps keys of a deleted record",
        "a posting of mfn 4 (tag 69, occurrence 1, count 1), a record that is deleted or does "
        "not exist"}},
      {"keys of a record that does not exist",
       [&] {
         auto file = isis::index::testing::OpenOrDie(db_);
         ASSERT_TRUE(file->Update(999, isis::index::testing::KeysOf({"GHOST"})).ok());
       },
       {"mfn 999: the index keeps keys of a record that does not exist",
        "term \"GHOST\": a posting of mfn 999 (tag 1, occurrence 1, count 1), a record that is "
        "deleted or does not exist"}},
      {"a change marked pending", [&] { WriteBehindTheIndex(db_, 3, false, true); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();
    c.change();
    const int code = Mx({db_, "verify=index"});
    const std::string out = out_.str();
    EXPECT_NE(out.find(": sound\n"), std::string::npos) << out;
    for (const std::string& line : c.listed) EXPECT_NE(out.find(line), std::string::npos) << out;
    if (c.listed.empty()) {
      EXPECT_EQ(code, 0) << out << err_.str();
      EXPECT_NE(out.find("the index agrees with the records"), std::string::npos) << out;
    } else {
      EXPECT_EQ(code, 1) << out;
      EXPECT_NE(err_.str().find("the index disagrees with the records in "), std::string::npos);
    }
  }
  EXPECT_NE(out_.str().find("(1 pending, not compared)"), std::string::npos) << out_.str();
  EXPECT_EQ(Mx({db_, "verify=indexes"}), 2);
  std::filesystem::remove_all(isis::index::InvertedFile::FolderFor(db_));
  EXPECT_EQ(Mx({db_, "verify=index"}), 1);
  EXPECT_NE(err_.str().find("no inverted file"), std::string::npos) << err_.str();
}

// fullinv= of a database's own records takes the pending mark off the
// records it indexed, and only those.
TEST_F(MxIndexTest, FullInversionClearsThePendingMarksOfTheRecordsItIndexed) {
  struct Case {
    std::vector<std::string> run;  // DB stands for the database
    const char* pending_after;
  } cases[] = {
      {{"DB", "fullinv=DB"}, ""},
      {{"DB", "fullinv=DB", "count=3"}, " 5"},
      {{"DB", "fullinv=DB", "from=4"}, " 2"},
  };
  for (const Case& c : cases) {
    WriteBehindTheIndex(db_, 2, false, true);
    WriteBehindTheIndex(db_, 5, false, true);
    std::vector<std::string> args = c.run;
    for (std::string& a : args) {
      if (auto at = a.find("DB"); at != std::string::npos) a.replace(at, 2, db_);
    }
    ASSERT_EQ(Mx(args), 0) << err_.str();
    ASSERT_EQ(Mx({db_, "verify"}), 0) << out_.str();
    const std::string out = out_.str();
    const std::string listed = "(done at the next opening, or regenerate):";
    const size_t at = out.find(listed);
    const std::string pending =
        at == std::string::npos ? "" : out.substr(at + listed.size(), out.find('\n', at) - at - listed.size());
    EXPECT_EQ(pending, c.pending_after) << args.back();
    ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0);
  }
}

// A master file made by other software carries no stamp: its first full
// inversion gives it one, changing no other byte of its files, so that from
// then on an index left by another master file is refused.
TEST_F(MxIndexTest, AFullInversionStampsAMasterFileThatHasNone) {
  const std::string mst = testsupport::ReadFileBytes(db_ + ".mst");
  const std::string xrf = testsupport::ReadFileBytes(db_ + ".xrf");
  ASSERT_EQ(isis::MasterFile::StampOf(db_), 0u);
  ASSERT_EQ(Mx({db_, "fullinv=" + db_}), 0) << err_.str();
  const std::string stamped = testsupport::ReadFileBytes(db_ + ".mst");
  EXPECT_NE(isis::MasterFile::StampOf(db_), 0u);
  EXPECT_EQ(stamped.substr(0, 32) + stamped.substr(40), mst.substr(0, 32) + mst.substr(40));
  EXPECT_EQ(testsupport::ReadFileBytes(db_ + ".xrf"), xrf);
  EXPECT_EQ(Mx({db_, "verify=index"}), 0) << out_.str() << err_.str();

  // The database emptied under its index.
  std::unique_ptr<isis::MasterFile> emptied;
  ASSERT_TRUE(isis::MasterFile::Create(db_, &emptied).ok());
  emptied.reset();
  EXPECT_EQ(Mx({db_, "bool=WATER", "count=0"}), 1);
  EXPECT_NE(err_.str().find("does not belong to its master file"), std::string::npos);
}

}  // namespace
