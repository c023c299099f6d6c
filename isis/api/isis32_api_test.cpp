// The handle layer on real databases made in temporary folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "isis/api/dump_form.h"
#include "isis/index/index_damage_test_util.h"
#include "isis/index/inverted_file.h"
#include "isis/isis32.h"
#include "isis/iso/iso2709.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"
#include "testing/testsupport.h"

namespace {

class Isis32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = IsisAppNew();
    space_ = IsisSpaNew(app_);
    path_ = dir_.file("test");
    ASSERT_EQ(IsisSpaMf(space_, path_.c_str()), ISIS_ERR_NOT_FOUND);
    ASSERT_EQ(IsisSpaMfCreate(space_), 0);
  }
  void TearDown() override { IsisAppDelete(app_); }

  // Writes a new record with the fields of a dump text; its MFN.
  int32_t WriteNew(const std::string& dump) {
    EXPECT_EQ(IsisRecNew(space_, 0), 0);
    EXPECT_EQ(IsisRecUpdate(space_, 0, dump.c_str()), 0);
    EXPECT_EQ(IsisRecWrite(space_, 0), 0);
    return IsisRecMfn(space_, 0);
  }

  std::string Dump(int32_t size = ISIS_DUMP_SIZE) {
    std::string buffer(static_cast<size_t>(size), '\0');
    const int32_t n = IsisRecDump(space_, 0, buffer.data(), size);
    return n < 0 ? "error" : buffer.substr(0, static_cast<size_t>(n));
  }

  testsupport::TempDir dir_;
  int32_t app_ = 0;
  int32_t space_ = 0;
  std::string path_;
};

TEST_F(Isis32Test, HandlesAreChecked) {
  char buffer[10];
  EXPECT_EQ(IsisSpaNew(999999), ISIS_ERR_HANDLE);
  EXPECT_EQ(IsisRecRead(999999, 0, 1), ISIS_ERR_HANDLE);
  EXPECT_EQ(IsisRecRead(space_, 1, 1), ISIS_ERR_ARGUMENT);
  EXPECT_EQ(IsisRecField(space_, 0, 1, 1, nullptr, 10), ISIS_ERR_ARGUMENT);
  EXPECT_EQ(IsisRecField(space_, 0, 1, 1, buffer, 0), ISIS_ERR_ARGUMENT);
  EXPECT_EQ(IsisRecFieldUpdate(space_, 0, nullptr), ISIS_ERR_ARGUMENT);
  const int32_t other = IsisSpaNew(app_);
  EXPECT_EQ(IsisRecNew(other, 0), ISIS_ERR_NO_DB);
  EXPECT_EQ(IsisAppDelete(app_), 0);
  EXPECT_EQ(IsisRecMfn(space_, 0), ISIS_ERR_HANDLE);  // spaces go with their application
  app_ = IsisAppNew();
}

// A reserved, unwritten record comes back into the buffer after other reads; once written,
// or for an MFN another space reserved, it does not.
TEST_F(Isis32Test, ReservedRecordComesBackUntilWritten) {
  const int32_t stored = WriteNew("<10>a</10>\n");
  ASSERT_EQ(IsisRecNew(space_, 0), 0);
  const int32_t reserved = IsisRecMfn(space_, 0);
  ASSERT_EQ(IsisRecRead(space_, 0, stored), 0);
  EXPECT_EQ(IsisRecRead(space_, 0, reserved), ISIS_ERR_NO_RECORD);
  ASSERT_EQ(IsisRecReserved(space_, 0, reserved), 0);
  EXPECT_EQ(IsisRecMfn(space_, 0), reserved);
  EXPECT_EQ(Dump(), "");
  EXPECT_EQ(IsisRecReserved(space_, 0, stored), ISIS_ERR_NO_RECORD);
  const int32_t other = IsisSpaNew(app_);
  ASSERT_EQ(IsisSpaMf(other, path_.c_str()), 0);
  EXPECT_EQ(IsisRecReserved(other, 0, reserved), ISIS_ERR_NO_RECORD);
  ASSERT_EQ(IsisRecUpdate(space_, 0, "<10>b</10>\n"), 0);
  ASSERT_EQ(IsisRecWrite(space_, 0), 0);
  EXPECT_EQ(IsisRecMfn(space_, 0), reserved);
  EXPECT_EQ(IsisRecReserved(space_, 0, reserved), ISIS_ERR_NO_RECORD);
}

TEST_F(Isis32Test, NewRecordTakesItsMfnBeforeTheWrite) {
  IsisRecControl control{};
  ASSERT_EQ(IsisRecControlMap(space_, &control), 0);
  EXPECT_EQ(control.nxtmfn, 1);
  ASSERT_EQ(IsisRecNew(space_, 0), 0);
  EXPECT_EQ(IsisRecMfn(space_, 0), 1);
  ASSERT_EQ(IsisRecControlMap(space_, &control), 0);
  EXPECT_EQ(control.nxtmfn, 2);
  EXPECT_EQ(IsisRecRead(space_, 0, 1), ISIS_ERR_NO_RECORD);  // reserved, never written
  EXPECT_EQ(IsisRecMfn(space_, 0), 0);
  EXPECT_EQ(IsisRecRead(space_, 0, 5), ISIS_ERR_NO_RECORD);

  // A dummy record gets the next MFN when written.
  ASSERT_EQ(IsisRecDummy(space_, 0), 0);
  ASSERT_EQ(IsisRecFieldUpdate(space_, 0, "a10|x|"), 0);
  ASSERT_EQ(IsisRecWrite(space_, 0), 0);
  EXPECT_EQ(IsisRecMfn(space_, 0), 2);
}

TEST_F(Isis32Test, ReadGivesFieldsSubfieldsAndLeader) {
  const int32_t mfn = WriteNew(
      "<245>^aCien a\xA4os^bnovela^cGarc\xA1"
      "a</245>\n<650>UNO</650>\n"
      "<650>DOS</650>\n");
  ASSERT_EQ(IsisRecDummy(space_, 0), 0);
  ASSERT_EQ(IsisRecRead(space_, 0, mfn), 0);
  IsisRecLeader leader{};
  ASSERT_EQ(IsisRecLeaderMap(space_, 0, &leader), 0);
  EXPECT_EQ(leader.mfn, mfn);
  EXPECT_EQ(leader.fields, 3);
  EXPECT_EQ(leader.status, 0);
  EXPECT_EQ(leader.base, 18 + 3 * 6);

  char buffer[ISIS_FIELD_SIZE];
  EXPECT_EQ(IsisRecFieldOcc(space_, 0, 650), 2);
  EXPECT_EQ(IsisRecField(space_, 0, 650, 2, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "DOS");
  EXPECT_EQ(IsisRecField(space_, 0, 650, 3, buffer, sizeof buffer), 0);
  EXPECT_EQ(IsisRecSubField(space_, 0, 245, 1, 'B', buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "novela");
  EXPECT_EQ(IsisRecSubField(space_, 0, 245, 1, 'x', buffer, sizeof buffer), 0);
  // Cut to the buffer, NUL-terminated, never beyond it.
  char small[5] = {'#', '#', '#', '#', '#'};
  EXPECT_EQ(IsisRecField(space_, 0, 245, 1, small, 4), 3);
  EXPECT_STREQ(small, "^aC");
  EXPECT_EQ(small[4], '#');
}

TEST_F(Isis32Test, FieldUpdateRejectsMalformedTextAndChangesNothing) {
  WriteNew("<1>one</1>\n");
  ASSERT_EQ(IsisRecRead(space_, 0, 1), 0);
  const std::string before = Dump();
  for (const char* text : {"a2|two", "x", "d", "a2\xDEtwo\xDEthree\xDE", "a2|ok|d.zz"}) {
    EXPECT_EQ(IsisRecFieldUpdate(space_, 0, text), ISIS_ERR_UPDATE) << text;
    EXPECT_EQ(Dump(), before) << text;
  }
  EXPECT_EQ(IsisRecFieldUpdate(space_, 0, "d1a2|two|a2|2|"), 0);
  EXPECT_EQ(Dump(), "<2>two</2>\n<2>2</2>\n");
  EXPECT_EQ(IsisRecUpdate(space_, 0, "<1>open"), ISIS_ERR_UPDATE);
  EXPECT_EQ(Dump(), "<2>two</2>\n<2>2</2>\n");
}

TEST_F(Isis32Test, DumpAndUpdateRoundTripThroughTheFiles) {
  // Random records with delimiters, markup and line breaks survive a write, a
  // read, a dump and an update into another record.
  std::mt19937 rng(7);
  const std::string pieces[] = {"^a",   "<",    ">",     "&",    "\r\n", "\n",    "|",
                                "\xDE", "\xB7", "</10>", "&lt;", " ",    "texto", "\xA4"};
  for (int round = 0; round < 50; ++round) {
    std::string dump;
    const int fields = 1 + static_cast<int>(rng() % 6);
    std::vector<isis::Field> expected;
    for (int f = 0; f < fields; ++f) {
      std::string value;
      for (int p = static_cast<int>(rng() % 8); p >= 0; --p) value += pieces[rng() % 14];
      expected.push_back({10 + static_cast<int>(rng() % 3), value});
    }
    const int32_t mfn = WriteNew(isis::DumpFields(expected));
    ASSERT_EQ(IsisRecRead(space_, 0, mfn), 0);
    const std::string stored = Dump();
    EXPECT_EQ(stored, isis::DumpFields(expected));
    ASSERT_EQ(IsisRecNew(space_, 0), 0);
    ASSERT_EQ(IsisRecUpdate(space_, 0, stored.c_str()), 0);
    EXPECT_EQ(Dump(), stored);
  }
}

TEST_F(Isis32Test, LongOutputIsCutNeverOverflowed) {
  const std::string big(ISIS_FIELD_SIZE + 100, 'x');
  WriteNew("<1>" + big + "</1>\n<2>" + big + "</2>\n<3>" + big + "</3>\n<4>" + big + "</4>\n");
  ASSERT_EQ(IsisRecRead(space_, 0, 1), 0);
  std::string field(ISIS_FIELD_SIZE + 1, '#');
  EXPECT_EQ(IsisRecField(space_, 0, 1, 1, field.data(), ISIS_FIELD_SIZE), ISIS_FIELD_SIZE - 1);
  EXPECT_EQ(field[ISIS_FIELD_SIZE - 1], '\0');
  EXPECT_EQ(field[ISIS_FIELD_SIZE], '#');
  // A dump that does not fit is cut after the last whole field, so that it
  // still goes back into a record.
  const std::string cut = Dump(2 * ISIS_FIELD_SIZE + 100);
  EXPECT_EQ(cut, "<1>" + big + "</1>\n");
  EXPECT_EQ(Dump(20), "<1>" + big.substr(0, 16));
  ASSERT_EQ(IsisSpaPft(space_, "v1,v2,v3,v4"), 0);
  std::string out(ISIS_DUMP_SIZE, '\0');
  EXPECT_EQ(IsisRecFormat(space_, 0, out.data(), 100), 99);
}

TEST_F(Isis32Test, DeleteAndUndeleteKeepTheFields) {
  const int32_t mfn = WriteNew("<1>one</1>\n");
  ASSERT_EQ(IsisRecRead(space_, 0, mfn), 0);
  ASSERT_EQ(IsisRecFieldUpdate(space_, 0, "d."), 0);
  ASSERT_EQ(IsisRecWrite(space_, 0), 0);
  ASSERT_EQ(IsisRecRead(space_, 0, mfn), 0);
  IsisRecLeader leader{};
  IsisRecLeaderMap(space_, 0, &leader);
  EXPECT_EQ(leader.status, 1);
  EXPECT_EQ(Dump(), "<1>one</1>\n");
  ASSERT_EQ(IsisRecUndelete(space_, 0), 0);
  ASSERT_EQ(IsisRecWrite(space_, 0), 0);
  ASSERT_EQ(IsisRecRead(space_, 0, mfn), 0);
  IsisRecLeaderMap(space_, 0, &leader);
  EXPECT_EQ(leader.status, 0);
}

TEST_F(Isis32Test, FullInversionRunsInThreeSteps) {
  WriteNew("<1>uno</1>\n<1>dos</1>\n");
  WriteNew("<1>dos</1>\n");
  ASSERT_EQ(IsisSpaIf(space_, path_.c_str()), 0);
  // Without an FST every step says why.
  for (auto step :
       {+[](int32_t s) { return IsisRecLnk(s, 1, 9999999); }, &IsisLnkSort, &IsisLnkIfLoad}) {
    EXPECT_EQ(step(space_), ISIS_ERR_FORMAT);
  }
  ASSERT_EQ(IsisSpaFst(space_, "1 0 (v1/)"), 0);  // FST text instead of a file
  EXPECT_EQ(IsisRecLnk(space_, 1, 9999999), 3);   // postings
  EXPECT_EQ(IsisLnkSort(space_), 2);              // keys
  EXPECT_EQ(IsisLnkIfLoad(space_), 2);
  IsisTrmRead term{};
  std::memcpy(term.key, "DOS", 3);
  EXPECT_EQ(IsisTrmReadMap(space_, 0, &term), 2);
  IsisTrmPosting postings[3] = {};
  EXPECT_EQ(IsisTrmPostingMap(space_, 0, 1, 3, postings), 2);
  EXPECT_EQ(postings[1].mfn, 2);
  EXPECT_EQ(IsisTrmReadNext(space_, 0, &term), 1);
  EXPECT_EQ(std::string(term.key, 4), "UNO ");
  EXPECT_EQ(IsisTrmReadNext(space_, 0, &term), ISIS_TRM_END);
}

TEST_F(Isis32Test, FilesAreFoundWhateverTheirCase) {
  testsupport::WriteFileBytes(dir_.path() / "TEST.PFT", "'<'v1'>'");
  WriteNew("<1>one</1>\n");
  const int32_t other = IsisSpaNew(app_);
  const std::string upper = dir_.path().string() + "/TEST.Mst";
  ASSERT_EQ(IsisSpaMf(other, upper.c_str()), 0);
  ASSERT_EQ(IsisSpaPft(other, ("@" + dir_.path().string() + "\\test").c_str()), 0);
  ASSERT_EQ(IsisRecRead(other, 0, 1), 0);
  char out[100];
  EXPECT_EQ(IsisRecFormat(other, 0, out, sizeof out), 5);
  EXPECT_STREQ(out, "<one>");
  EXPECT_EQ(IsisSpaPft(other, "v1,,,(("), ISIS_ERR_FORMAT);
  EXPECT_EQ(IsisRecFormat(other, 0, out, sizeof out), ISIS_ERR_FORMAT);
}

// The term in `key`, looked up; the call's result.
int32_t ReadTerm(int32_t space, const char* key) {
  IsisTrmRead term{};
  std::memset(term.key, ' ', ISIS_KEY_SIZE);
  std::memcpy(term.key, key, std::strlen(key));
  return IsisTrmReadMap(space, 0, &term);
}

int32_t SearchHits(int32_t space, const char* expression) {
  IsisSrcHeader header{};
  const int32_t rc = IsisSrcSearch(space, 0, expression, &header);
  EXPECT_TRUE(rc >= 0 || header.hits == 0) << expression;
  return rc;
}

// A damaged inverted file answers with ISIS_ERR_INDEX, never with "no such
// term", an empty posting list or 0 hits; other records and terms still work.
TEST_F(Isis32Test, ADamagedIndexGivesItsOwnCode) {
  using isis::index::testing::Damage;
  using isis::index::testing::DamageName;
  WriteNew("<1>AAA</1>\n");
  WriteNew("<1>GOOD</1>\n");
  struct Case {
    Damage damage;
    const char* call;
    int32_t (*run)(int32_t space);
    int32_t expected;
  } cases[] = {
      {Damage::kShortPosting, "postings",
       +[](int32_t s) {
         IsisTrmPosting p[2] = {};
         return ReadTerm(s, "BAD") == 1 ? IsisTrmPostingMap(s, 0, 1, 2, p) : -9999;
       },
       ISIS_ERR_INDEX},
      {Damage::kSplitPostings, "search", +[](int32_t s) { return SearchHits(s, "GOOD + BAD"); },
       ISIS_ERR_INDEX},
      {Damage::kLongPosting, "truncation", +[](int32_t s) { return SearchHits(s, "B$"); },
       ISIS_ERR_INDEX},
      {Damage::kLongTerm, "read", +[](int32_t s) { return ReadTerm(s, "B"); }, ISIS_ERR_INDEX},
      {Damage::kLongTerm, "next",
       +[](int32_t s) {
         IsisTrmRead term{};
         return ReadTerm(s, "AAA") == 1 ? IsisTrmReadNext(s, 0, &term) : -9999;
       },
       ISIS_ERR_INDEX},
      {Damage::kRecordKeys, "update", +[](int32_t s) { return IsisRecIfUpdate(s, 1); },
       ISIS_ERR_INDEX},
      {Damage::kShortPosting, "sound term", +[](int32_t s) { return SearchHits(s, "AAA"); }, 1},
  };
  for (const Case& c : cases) {
    const int32_t space = IsisSpaNew(app_);
    ASSERT_EQ(IsisSpaMf(space, path_.c_str()), 0);
    ASSERT_EQ(IsisSpaIfCreate(space), 0);
    ASSERT_EQ(IsisSpaFst(space, "1 0 (v1/)"), 0);
    ASSERT_EQ(IsisRecIfUpdate(space, 1), 0);
    ASSERT_EQ(IsisRecIfUpdate(space, 2), 0);
    ASSERT_EQ(IsisSpaDelete(space), 0);  // closes the inverted file
    ASSERT_TRUE(isis::index::testing::DamageIndex(path_, c.damage));

    const int32_t damaged = IsisSpaNew(app_);
    ASSERT_EQ(IsisSpaMf(damaged, path_.c_str()), 0);
    ASSERT_EQ(IsisSpaIf(damaged, path_.c_str()), 0);
    ASSERT_EQ(IsisSpaFst(damaged, "1 0 (v1/)"), 0);
    EXPECT_EQ(c.run(damaged), c.expected) << DamageName(c.damage) << ": " << c.call;
    ASSERT_EQ(IsisSpaDelete(damaged), 0);
  }
}

// A file that is no inverted file does not open; the space keeps it for the
// full inversion or IsisSpaIfCreate that replaces it.
TEST_F(Isis32Test, AFileThatIsNoIndexIsReplacedByARebuild) {
  using isis::index::testing::Damage;
  using isis::index::testing::DamageName;
  WriteNew("<1>AAA</1>\n");
  struct Case {
    Damage damage;
    bool rebuild;  // else IsisSpaIfCreate
  } cases[] = {{Damage::kNoTables, true},
               {Damage::kForeignTables, true},
               {Damage::kNotLmdb, true},
               {Damage::kNotLmdb, false}};
  for (const Case& c : cases) {
    const int32_t space = IsisSpaNew(app_);
    ASSERT_EQ(IsisSpaMf(space, path_.c_str()), 0);
    ASSERT_TRUE(isis::index::testing::DamageIndex(path_, c.damage));
    EXPECT_EQ(IsisSpaIf(space, path_.c_str()), ISIS_ERR_INDEX) << DamageName(c.damage);
    EXPECT_EQ(SearchHits(space, "AAA"), ISIS_ERR_INDEX) << DamageName(c.damage);
    EXPECT_EQ(ReadTerm(space, "AAA"), ISIS_ERR_INDEX) << DamageName(c.damage);
    ASSERT_EQ(IsisSpaFst(space, "1 0 v1"), 0);
    EXPECT_EQ(IsisRecIfUpdate(space, 1), ISIS_ERR_INDEX) << DamageName(c.damage);
    if (c.rebuild) {
      EXPECT_EQ(IsisRecLnk(space, 1, 9999999), 1) << DamageName(c.damage);
      EXPECT_EQ(IsisLnkSort(space), 1);
      EXPECT_EQ(IsisLnkIfLoad(space), 1);
      EXPECT_EQ(SearchHits(space, "AAA"), 1) << DamageName(c.damage);
    } else {
      EXPECT_EQ(IsisSpaIfCreate(space), 0);
      EXPECT_EQ(SearchHits(space, "AAA"), 0);
      EXPECT_EQ(IsisRecIfUpdate(space, 1), 0);
      EXPECT_EQ(SearchHits(space, "AAA"), 1);
    }
    ASSERT_EQ(IsisSpaDelete(space), 0);
    std::filesystem::remove_all(path_ + ".ifl");
  }
}

// A database replaced under its inverted file does not answer from it: the
// old index gives ISIS_ERR_INDEX until a full inversion or IsisSpaIfCreate
// makes one for the new master file.
TEST_F(Isis32Test, AReplacedDatabaseRefusesItsOldIndex) {
  for (bool rebuild : {true, false}) {
    SCOPED_TRACE(rebuild ? "full inversion" : "IsisSpaIfCreate");
    std::unique_ptr<isis::MasterFile> emptied;
    ASSERT_TRUE(isis::MasterFile::Create(path_, &emptied).ok());
    emptied.reset();
    WriteNew("<1>AAA</1>\n");
    const int32_t old = IsisSpaNew(app_);
    ASSERT_EQ(IsisSpaMf(old, path_.c_str()), 0);
    ASSERT_EQ(IsisSpaIfCreate(old), 0);
    ASSERT_EQ(IsisSpaFst(old, "1 0 v1"), 0);
    ASSERT_EQ(IsisRecIfUpdate(old, 1), 0);
    ASSERT_EQ(IsisSpaDelete(old), 0);

    ASSERT_TRUE(isis::MasterFile::Create(path_, &emptied).ok());
    emptied.reset();
    WriteNew("<1>BBB</1>\n");
    const int32_t space = IsisSpaNew(app_);
    ASSERT_EQ(IsisSpaMf(space, path_.c_str()), 0);
    EXPECT_EQ(IsisSpaIf(space, path_.c_str()), ISIS_ERR_INDEX);
    EXPECT_EQ(SearchHits(space, "AAA"), ISIS_ERR_INDEX);
    ASSERT_EQ(IsisSpaFst(space, "1 0 v1"), 0);
    if (rebuild) {
      EXPECT_EQ(IsisRecLnk(space, 1, 9999999), 1);
      EXPECT_EQ(IsisLnkSort(space), 1);
      EXPECT_EQ(IsisLnkIfLoad(space), 1);
    } else {
      EXPECT_EQ(IsisSpaIfCreate(space), 0);
      EXPECT_EQ(IsisRecIfUpdate(space, 1), 0);
    }
    EXPECT_EQ(SearchHits(space, "AAA"), 0);
    EXPECT_EQ(SearchHits(space, "BBB"), 1);
    ASSERT_EQ(IsisSpaDelete(space), 0);
    const int32_t reopened = IsisSpaNew(app_);  // the new index belongs to it
    ASSERT_EQ(IsisSpaMf(reopened, path_.c_str()), 0);
    EXPECT_EQ(IsisSpaIf(reopened, path_.c_str()), 0);
    EXPECT_EQ(SearchHits(reopened, "BBB"), 1);
    ASSERT_EQ(IsisSpaDelete(reopened), 0);
    std::filesystem::remove_all(path_ + ".ifl");
  }
}

// A failed IsisSpaFst leaves the space's FST as it was.
TEST_F(Isis32Test, AMissingFstFileKeepsTheFstInUse) {
  const int32_t mfn = WriteNew("<1>UNO</1>\n");
  ASSERT_EQ(IsisSpaIf(space_, path_.c_str()), 0);
  ASSERT_EQ(IsisSpaFst(space_, "1 0 (v1/)"), 0);
  EXPECT_EQ(IsisSpaFst(space_, ("@" + dir_.file("missing.fst")).c_str()), ISIS_ERR_NOT_FOUND);
  EXPECT_EQ(IsisRecIfUpdate(space_, mfn), 0);
  EXPECT_EQ(ReadTerm(space_, "UNO"), 1);
}

// The desktop sets the user's locale, whose C library may not pair "i" with
// "I" (tr_TR); file names and subfield codes still match in either case.
TEST_F(Isis32Test, FileNamesAndSubfieldCodesMatchInEitherCaseUnderEveryLocale) {
  testsupport::WriteFileBytes(dir_.path() / "INDICE.PFT", "v1^i");
  WriteNew("<1>^iIsbn^jx</1>\n");
  for (const std::string& name : testsupport::TestLocales()) {
    SCOPED_TRACE(name);
    testsupport::ScopedLocale locale(name);
    QUILLOR_NEEDS(locale.ok(), "locale " + name + " is not installed");
    ASSERT_EQ(IsisSpaPft(space_, ("@" + dir_.path().string() + "/indice").c_str()), 0);
    ASSERT_EQ(IsisRecRead(space_, 0, 1), 0);
    char out[100];
    EXPECT_EQ(IsisRecFormat(space_, 0, out, sizeof out), 4);
    EXPECT_STREQ(out, "Isbn");
    EXPECT_EQ(IsisRecSubField(space_, 0, 1, 1, 'I', out, sizeof out), 4);
    EXPECT_STREQ(out, "Isbn");
  }
}

}  // namespace

namespace {

std::vector<int64_t> PendingOf(const std::string& path) {
  isis::VerifyReport report;
  EXPECT_TRUE(isis::VerifyMasterFile(path, &report).ok());
  return report.pending;
}

}  // namespace

// A write is marked pending only when an index update is to follow it, and
// the update takes the mark off.
TEST_F(Isis32Test, AWriteIsMarkedPendingUntilItsIndexUpdate) {
  struct Case {
    bool index_open;
    int32_t on_write;
    bool marked;
  } cases[] = {
      {false, 1, false},  // no inverted file: nothing to be pending for
      {true, 0, false},   // writes leave the index to a full inversion
      {true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index_open) + " " + std::to_string(c.on_write));
    ASSERT_EQ(IsisSpaMf(space_, path_.c_str()), 0);
    if (c.index_open) {
      ASSERT_EQ(IsisSpaIf(space_, path_.c_str()), 0);
    }
    ASSERT_EQ(IsisSpaIfOnWrite(space_, c.on_write), 0);
    const int32_t mfn = WriteNew("<1>uno</1>\n");
    EXPECT_EQ(PendingOf(path_), c.marked ? std::vector<int64_t>{mfn} : std::vector<int64_t>{});
    if (!c.marked) continue;
    EXPECT_EQ(IsisRecIfUpdate(space_, mfn), ISIS_ERR_FORMAT);  // no FST: still pending
    EXPECT_EQ(PendingOf(path_), std::vector<int64_t>{mfn});
    ASSERT_EQ(IsisSpaFst(space_, "1 0 v1"), 0);
    EXPECT_EQ(IsisRecIfUpdate(space_, mfn), 0);
    EXPECT_TRUE(PendingOf(path_).empty());
  }
}

// Record locks between two spaces on one database: each step's result.
TEST_F(Isis32Test, RecordLocksHoldBetweenSpacesUntilReleased) {
  const int32_t other = IsisSpaNew(app_);
  ASSERT_EQ(IsisSpaMf(other, path_.c_str()), 0);
  enum Call { kLock, kUnlock, kUnlockAll, kReopen };
  struct Step {
    int32_t space;
    Call call;
    int32_t mfn;
    int32_t result;
  } steps[] = {
      {space_, kLock, 1, 0},
      {space_, kLock, 1, 0},
      {other, kLock, 1, ISIS_ERR_REC_LOCKED},
      {other, kLock, 2, 0},
      {space_, kLock, 2, ISIS_ERR_REC_LOCKED},
      {other, kUnlock, 1, 0},  // not its lock: nothing changes
      {other, kLock, 1, ISIS_ERR_REC_LOCKED},
      {space_, kUnlock, 1, 0},
      {other, kLock, 1, 0},
      {other, kUnlockAll, 0, 0},
      {space_, kLock, 1, 0},
      {space_, kLock, 2, 0},
      {space_, kReopen, 0, 0},  // reopening the database releases its locks
      {other, kLock, 1, 0},
      {other, kLock, 2, 0},
      {other, kLock, 0, ISIS_ERR_ARGUMENT},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("space " + std::to_string(s.space) + " mfn " + std::to_string(s.mfn));
    switch (s.call) {
      case kLock:
        EXPECT_EQ(IsisRecLock(s.space, s.mfn), s.result);
        break;
      case kUnlock:
        EXPECT_EQ(IsisRecUnlock(s.space, s.mfn), s.result);
        break;
      case kUnlockAll:
        EXPECT_EQ(IsisSpaMfUnlockForce(s.space), s.result);
        break;
      case kReopen:
        EXPECT_EQ(IsisSpaMf(s.space, path_.c_str()), s.result);
        break;
    }
  }
  EXPECT_EQ(IsisRecLock(IsisSpaNew(app_), 1), ISIS_ERR_NO_DB);
}

namespace {

// The titles (field 245) of the records of an ISO file.
std::vector<std::string> IsoTitles(const std::string& file) {
  std::vector<std::string> titles;
  isis::IsoReader reader;
  if (!reader.Open(file).ok()) return {"unreadable"};
  isis::Record record;
  while (reader.Next(record) == isis::IsoReadResult::kRecord) {
    titles.push_back(record.fields.empty() ? "" : record.fields[0].value);
  }
  return titles;
}

// An export puts a new file in place of the old one only with its first
// record, whole: one that fails before leaves the old file as it was; one
// that ends without records leaves an empty file.
TEST_F(Isis32Test, AnIsoExportReplacesTheOldFileWithItsFirstRecord) {
  const std::string iso = dir_.file("out.iso");
  auto put_in_buffer = [&](const char* field) {
    ASSERT_EQ(IsisRecDummy(space_, 0), 0);
    ASSERT_EQ(IsisRecFieldUpdate(space_, 0, field), 0);
  };
  testsupport::WriteFileBytes(iso, "an earlier export");
  ASSERT_EQ(IsisSpaIsoOut(space_, iso.c_str()), 0);
  ASSERT_EQ(IsisSpaIsoOutCreate(space_), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(iso), "an earlier export");
  put_in_buffer("a1000|x|");  // a tag ISO 2709 cannot hold
  EXPECT_LT(IsisRecIsoWrite(space_, 0), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(iso), "an earlier export");
  for (const char* field : {"a245|Uno|", "a245|Dos|"}) {
    put_in_buffer(field);
    EXPECT_EQ(IsisRecIsoWrite(space_, 0), 0);
  }
  EXPECT_EQ(IsoTitles(iso), (std::vector<std::string>{"Uno", "Dos"}));

  ASSERT_EQ(IsisSpaIsoOutCreate(space_), 0);
  EXPECT_EQ(IsoTitles(iso).size(), 2u);
  ASSERT_EQ(IsisSpaIsoOut(space_, dir_.file("next.iso").c_str()), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(iso), "");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    files += entry.path().filename().string().starts_with("out.iso");
  }
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

}  // namespace

namespace {

// A master file made by other software has no stamp: emptying its index or
// inverting it in full gives it one, changing no other byte, so that from
// then on an index made for another master file is refused.
TEST(Isis32StampTest, AnIndexMadeHereStampsAMasterFileThatHasNone) {
  struct Case {
    const char* what;
    std::function<int32_t(int32_t space)> make_index;
  } cases[] = {
      {"emptied", [](int32_t s) { return IsisSpaIfCreate(s); }},
      {"inverted",
       [](int32_t s) {
         EXPECT_GE(IsisRecLnk(s, 1, 9999999), 0);
         EXPECT_GE(IsisLnkSort(s), 0);
         return IsisLnkIfLoad(s) > 0 ? 0 : -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string db = (testsupport::CopyTestData("isis/cds", dir.path()) / "cds").string();
    const std::string mst = testsupport::ReadFileBytes(db + ".mst");
    ASSERT_EQ(isis::MasterFile::StampOf(db), 0u);
    const int32_t app = IsisAppNew();
    const int32_t space = IsisSpaNew(app);
    ASSERT_EQ(IsisSpaMf(space, db.c_str()), 0);
    ASSERT_EQ(IsisSpaFst(space, ("@" + db + ".fst").c_str()), 0);
    ASSERT_EQ(IsisSpaIf(space, db.c_str()), 0);
    EXPECT_EQ(c.make_index(space), 0);
    IsisAppDelete(app);
    const std::string stamped = testsupport::ReadFileBytes(db + ".mst");
    EXPECT_NE(isis::MasterFile::StampOf(db), 0u);
    EXPECT_EQ(stamped.substr(0, 32) + stamped.substr(40), mst.substr(0, 32) + mst.substr(40));

    std::unique_ptr<isis::MasterFile> emptied;
    ASSERT_TRUE(isis::MasterFile::Create(db, &emptied).ok());
    emptied.reset();
    std::unique_ptr<isis::index::InvertedFile> index;
    EXPECT_EQ(isis::index::InvertedFile::Open(db, &index).code(), isis::StatusCode::kIndexError);
  }
}

}  // namespace
