#include "engine/terms.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "common/codepage.h"
#include "engine/test_fixture.h"
#include "isis/index/index_damage_test_util.h"
#include "isis/masterfile/master_file.h"

namespace engine::testing {
namespace {

using Terms = EngineTest;

std::string Padded(const std::string& term) { return term + std::string(31 - term.size(), ' '); }

TEST_F(Terms, NextTermWalksMonthKeysWithTheirPostings) {
  const int32_t a = AddRecord({{"30", "200401"}});
  const int32_t b = AddRecord({{"30", "200402"}});
  const int32_t c = AddRecord({{"30", "200401"}});
  std::string key = NextTerm(area_, "MES:1");
  EXPECT_EQ(key, Padded("MES:200401"));
  EXPECT_EQ(PostingCount, 2);
  EXPECT_EQ(Postings, (std::vector<int32_t>{a, c}));
  key = NextTerm(area_, key);
  EXPECT_EQ(key, Padded("MES:200402"));
  EXPECT_EQ(Postings, std::vector<int32_t>{b});
  EXPECT_EQ(NextTerm(area_, key), "");
  EXPECT_TRUE(Postings.empty());
  EXPECT_EQ(NextTerm(area_, "mes:200401"), Padded("MES:200402"));  // the key is normalised
}

// A term holding "ß" (kept in keys) walks on when passed back as it is; normalised again it
// would read as "STRAAE" and lead back to itself.
TEST_F(Terms, NextTermAfterWalksOnFromTheTermAsTheIndexHoldsIt) {
  AddRecord({{"100", std::string("Stra\xDF") + "e"}});
  const int32_t zeta = AddRecord({{"100", "Zeta"}});
  const std::string strasse = NextTerm(area_, "STRA");
  EXPECT_EQ(strasse, Padded(AnsiToOem(std::string("STRA\xDF") + "E")));
  EXPECT_EQ(NextTerm(area_, strasse), strasse);
  EXPECT_EQ(NextTermAfter(area_, strasse), Padded("ZETA"));
  EXPECT_EQ(Postings, std::vector<int32_t>{zeta});
  EXPECT_EQ(NextTermAfter(area_, Padded("ZETA")), "");
}

TEST_F(Terms, FindTermLooksUpTheFirst30Characters) {
  const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const int32_t mfn = AddRecord({{"100", forty}});
  AddRecord({{"100", "ZETA"}});
  const std::string found = FindTerm(area_, forty);
  EXPECT_EQ(found.substr(0, 30), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
  EXPECT_EQ(Postings, std::vector<int32_t>{mfn});
  EXPECT_EQ(FindTerm(area_, "x").substr(0, 4), "ZETA");  // the following term
  EXPECT_EQ(FindTerm(area_, "zz"), "");
  EXPECT_EQ(PostingCount, ISIS_TRM_END);
}

TEST_F(Terms, TermExistsIsFalseForAnAbsentKey) {
  AddRecord({{"100", "GARCIA"}});
  EXPECT_TRUE(TermExists(area_, "GARCIA"));
  EXPECT_FALSE(TermExists(area_, "GARCI"));
  EXPECT_EQ(TermKey, Padded("GARCIA"));  // the engine left the next term
}

TEST_F(Terms, FindRecordByKeyReadsTheRecordOfAPosting) {
  AddRecord({{"1", "7"}, {"245", "^aUno"}});
  AddRecord({{"1", "7"}, {"245", "^aDos"}});
  const int32_t third = AddRecord({{"1", "7"}, {"245", "^aTres"}});
  ReadRecord(area_, 1);
  EXPECT_EQ(FindRecordByKey(area_, "I:7"), third);
  EXPECT_EQ(CurrentMfn, third);
  EXPECT_EQ(GetSubfield(area_, 245, 1, 'a'), "Tres");
  EXPECT_EQ(FindRecordByKeyAt(area_, "I:7", 2), 2);
  EXPECT_EQ(GetSubfield(area_, 245, 1, 'a'), "Dos");
  EXPECT_EQ(FindRecordByKeyAt(area_, "I:7", 4), 0);
  EXPECT_EQ(FindRecordByKey(area_, "I:8"), 0);
  std::string key = "i:7";
  EXPECT_EQ(CountPostings(area_, key), 3);
  EXPECT_EQ(key, "I:7");
  key = "i:8";
  EXPECT_EQ(CountPostings(area_, key), ISIS_TRM_NEXT);
  key = "zz";
  EXPECT_EQ(CountPostings(area_, key), ISIS_TRM_END);
}

TEST_F(Terms, SearchesRunOnTheFoldedUpperCaseForm) {
  const int32_t a = AddRecord({{"100",
                                "Garc\xED"
                                "a"},
                               {"245", "^aHistoria argentina"}});
  AddRecord({{"245",
              "^aHistoria de Espa\xF1"
              "a"}});
  std::string expression =
      "garc\xED"
      "a";
  EXPECT_EQ(SearchMfns(area_, expression), 1);
  EXPECT_EQ(expression, "GARCIA");
  EXPECT_EQ(HitMfns, std::vector<int32_t>{a});
  expression =
      "historia * espa\xF1"
      "a";
  EXPECT_EQ(SearchMfns(area_, expression), 1);
  EXPECT_EQ(HitMfns, std::vector<int32_t>{2});
  expression = "hist$";
  EXPECT_EQ(SearchMfns(area_, expression), 2);
  expression = "";
  EXPECT_EQ(SearchMfns(area_, expression), 0);
  EXPECT_TRUE(HitMfns.empty());
  expression = "(historia";
  EXPECT_EQ(SearchMfns(area_, expression), 0);
  EXPECT_LT(LastRc, 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Terms, QrbModeLeavesTheIndexUntilItIsRebuilt) {
  Options().index_on_write = false;
  const int32_t mfn = AddRecord({{"100", "PEREZ"}, {"245", "^aUno dos"}});
  EXPECT_FALSE(TermExists(area_, "PEREZ"));
  RebuildInvertedFile(area_);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"El archivo invertido ha sido creado con 3 claves"});
  EXPECT_TRUE(TermExists(area_, "PEREZ"));
  EXPECT_EQ(FindRecordByKey(area_, "DOS"), mfn);
}

TEST_F(Terms, IndexUpdatesFollowTheFstAsItIsOnDisk) {
  const int32_t mfn = AddRecord({{"100", "PEREZ"}, {"20", "X1"}});
  EXPECT_FALSE(TermExists(area_, "X1"));
  testsupport::WriteFileBytes(area_.path() + ".fst", "20 0 v20\r\n");
  ReadRecord(area_, mfn);
  WriteRecord(area_);
  EXPECT_TRUE(TermExists(area_, "X1"));
  EXPECT_FALSE(TermExists(area_, "PEREZ"));
  DeleteRecord(area_, mfn);  // a deleted record leaves the index
  EXPECT_FALSE(TermExists(area_, "X1"));
}

TEST_F(Terms, FormatsLookUpKeysAndOtherDatabases) {
  AddRecord({{"100", "PEREZ"}});
  AddRecord({{"100", "PEREZ"}});
  WorkArea other = WorkAreas[2];
  other.folder = area_.folder;
  other.name = "otra";
  MakeDatabase(other.path(), kFst, "v1");
  ASSERT_TRUE(OpenDatabase(other));
  NewRecord(other);
  AddField(other, "245", "^aDe otra base");
  WriteRecord(other);
  ReadRecord(area_, 1);
  ASSERT_EQ(IsisSpaPft(area_.space,
                       "f(l('perez'),1,0),'/',f(npost('PEREZ'),1,0),'/',"
                       "ref(['otra']1,v245^a),'/',ref(2,v100)"),
            0);
  EXPECT_EQ(FormatRecord(area_), "1/2/De otra base/PEREZ");
}

TEST_F(Terms, IsoInputReadsOneRecordAtATime) {
  AddRecord({{"245", "^aUno"}});
  AddRecord({{"245", "^aDos"}});
  const std::string iso = dir_.file("salida.iso");
  ASSERT_EQ(IsisSpaIsoOut(area_.space, iso.c_str()), 0);
  ASSERT_EQ(IsisSpaIsoOutCreate(area_.space), 0);
  for (int32_t mfn : {1, 2}) {
    ReadRecord(area_, mfn);
    ASSERT_EQ(IsisRecIsoWrite(area_.space, 0), 0);
  }
  WorkArea input = WorkAreas[4];
  EXPECT_FALSE(OpenIsoInput(input, dir_.file("nada.iso")));
  EXPECT_EQ(messages_, std::vector<std::string>{"No se encontr\xF3 el archivo iso"});
  ASSERT_TRUE(OpenIsoInput(input, dir_.file("SALIDA.ISO")));
  EXPECT_FALSE(ReadIsoRecord(input, 1));
  EXPECT_EQ(GetField(input, 245, 1), "^aUno");
  EXPECT_EQ(RecordMfn(input), 0);
  EXPECT_FALSE(ReadIsoRecord(input, 1));
  EXPECT_EQ(GetField(input, 245, 1), "^aDos");
  EXPECT_TRUE(ReadIsoRecord(input, 1));
}

// The rebuild test starts this binary again with ENGINE_TEST_HOLD naming a
// database: that process opens it, says "ready" on stdout and keeps it open
// until its stdin closes, before any test runs.
void HoldDatabase(const char* path) {
  const int32_t app = IsisAppNew();
  const int32_t space = IsisSpaNew(app);
  if (IsisSpaMf(space, path) != 0 || IsisSpaIf(space, path) != 0) std::_Exit(1);
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  IsisAppDelete(app);
  std::_Exit(0);
}

[[maybe_unused]] const bool kHolder = [] {
  if (const char* path = std::getenv("ENGINE_TEST_HOLD")) HoldDatabase(path);
  return false;
}();

TEST_F(Terms, RebuildRefusesADatabaseHeldByAnotherProcess) {
  AddRecord({{"100", "PEREZ"}});
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[1]);
    close(from_child[0]);
    setenv("ENGINE_TEST_HOLD", area_.path().c_str(), 1);
    execl("/proc/self/exe", "engine_test", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  std::string output;
  char c;
  while (output.find("ready") == std::string::npos && read(from_child[0], &c, 1) == 1) {
    output += c;
  }
  ASSERT_NE(output.find("ready"), std::string::npos) << output;

  RebuildInvertedFile(area_);
  EXPECT_EQ(messages_, std::vector<std::string>(3, "Base bloqueada"));
  EXPECT_EQ(LastRc, ISIS_ERR_LOCKED);
  EXPECT_TRUE(TermExists(area_, "PEREZ"));  // the index is as it was

  close(to_child[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(from_child[0]);
  messages_.clear();
  RebuildInvertedFile(area_);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"El archivo invertido ha sido creado con 1 claves"});
}

// A damaged inverted file is never taken for a missing term or no hits: each
// operation that meets it shows the one message and leaves LastRc at
// ISIS_ERR_INDEX; a rebuild repairs it.
class DamagedIndex : public EngineTest {
 protected:
  void DamageIndex(isis::index::testing::Damage damage) {
    // Reopening the master file closes the space's inverted file.
    ASSERT_EQ(IsisSpaMf(area_.space, area_.path().c_str()), 0);
    ASSERT_TRUE(isis::index::testing::DamageIndex(area_.path(), damage));
    messages_.clear();
  }
  const std::vector<std::string> kDamaged = {
      "El \xEDndice de la base de datos bib est\xE1 da\xF1"
      "ado o no corresponde a ella: "
      "reg\xE9nerelo (Utilidades > Regenerar)."};
};

TEST_F(DamagedIndex, EachOperationThatMeetsItSaysSo) {
  using isis::index::testing::Damage;
  using isis::index::testing::DamageName;
  struct Case {
    Damage damage;
    const char* operation;
    std::function<bool(WorkArea&)> gives_nothing;  // the operation's empty answer
  } cases[] = {
      {Damage::kShortPosting, "FindRecordByKey",
       [](WorkArea& a) { return FindRecordByKey(a, "BAD") == 0; }},
      {Damage::kSplitPostings, "NextTerm", [](WorkArea& a) { return NextTerm(a, "B").empty(); }},
      {Damage::kLongPosting, "FindTerm", [](WorkArea& a) { return FindTerm(a, "BAD").empty(); }},
      {Damage::kShortPosting, "SearchMfns",
       [](WorkArea& a) {
         std::string e = "GARCIA + BAD";
         return SearchMfns(a, e) == 0 && HitMfns.empty();
       }},
      {Damage::kLongTerm, "TermExists", [](WorkArea& a) { return !TermExists(a, "BAD"); }},
      {Damage::kLongTerm, "FindTerm", [](WorkArea& a) { return FindTerm(a, "B").empty(); }},
      {Damage::kRecordKeys, "WriteRecord",
       [](WorkArea& a) {
         ReadRecord(a, 1);
         WriteRecord(a);
         return true;
       }},
  };
  for (const Case& c : cases) {
    AddRecord({{"100", "GARCIA"}});
    DamageIndex(c.damage);
    ASSERT_TRUE(OpenDatabase(area_));
    EXPECT_TRUE(c.gives_nothing(area_)) << DamageName(c.damage) << ": " << c.operation;
    EXPECT_EQ(LastRc, ISIS_ERR_INDEX) << DamageName(c.damage) << ": " << c.operation;
    EXPECT_EQ(messages_, kDamaged) << DamageName(c.damage) << ": " << c.operation;
    messages_.clear();
    RebuildInvertedFile(area_);
    EXPECT_TRUE(TermExists(area_, "GARCIA")) << DamageName(c.damage) << ": " << c.operation;
  }
}

TEST_F(DamagedIndex, OpenDatabaseSaysSoAndARebuildRepairsIt) {
  AddRecord({{"100", "GARCIA"}});
  DamageIndex(isis::index::testing::Damage::kNotLmdb);
  ASSERT_TRUE(OpenDatabase(area_));  // the records can still be read
  EXPECT_EQ(LastRc, ISIS_ERR_INDEX);
  EXPECT_EQ(messages_, kDamaged);
  messages_.clear();
  NewRecord(area_);
  ASSERT_EQ(AddField(area_, "100", "PEREZ"), 0);
  WriteRecord(area_);  // stored; its index update fails
  EXPECT_EQ(CurrentMfn, 2);
  EXPECT_EQ(LastRc, ISIS_ERR_INDEX);
  EXPECT_EQ(messages_, kDamaged);
  messages_.clear();
  RebuildInvertedFile(area_);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"El archivo invertido ha sido creado con 2 claves"});
  EXPECT_TRUE(TermExists(area_, "PEREZ"));
}

// A database replaced under its inverted file gets a master file of its
// own: the old index, which lists the old records, is refused, not searched.
TEST_F(DamagedIndex, AReplacedDatabaseRefusesItsOldIndex) {
  AddRecord({{"100", "GARCIA"}});
  ASSERT_EQ(IsisSpaMf(area_.space, area_.path().c_str()), 0);  // closes the index
  std::unique_ptr<isis::MasterFile> replaced;
  ASSERT_TRUE(isis::MasterFile::Create(area_.path(), &replaced).ok());
  isis::Record other;
  other.add(100, "PEREZ");
  ASSERT_TRUE(replaced->Write(other).ok());
  replaced.reset();
  messages_.clear();
  ASSERT_TRUE(OpenDatabase(area_));
  EXPECT_EQ(LastRc, ISIS_ERR_INDEX);
  EXPECT_EQ(messages_, kDamaged);
  messages_.clear();
  EXPECT_EQ(FindRecordByKey(area_, "GARCIA"), 0);  // not record 1 of the old index
  EXPECT_EQ(LastRc, ISIS_ERR_INDEX);
  messages_.clear();
  RebuildInvertedFile(area_);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"El archivo invertido ha sido creado con 1 claves"});
  EXPECT_FALSE(TermExists(area_, "GARCIA"));
  EXPECT_TRUE(TermExists(area_, "PEREZ"));
}

// OpenDatabase keeps the first failure of the inverted file, FST and format.
TEST_F(Terms, OpenDatabaseKeepsTheFirstFailure) {
  struct Case {
    const char* remove;  // file of the database removed before opening
    int32_t last_rc;
  } cases[] = {{nullptr, 0}, {".fst", ISIS_ERR_NOT_FOUND}, {".pft", ISIS_ERR_NOT_FOUND}};
  int n = 0;
  for (const Case& c : cases) {
    WorkArea other = WorkAreas[1];
    other.folder = dir_.path().string() + "/";
    other.name = "other" + std::to_string(++n);
    MakeDatabase(other.path(), kFst, "v100");
    if (c.remove) std::filesystem::remove(other.path() + c.remove);
    ASSERT_TRUE(OpenDatabase(other));
    EXPECT_EQ(LastRc, c.last_rc) << (c.remove ? c.remove : "none");
  }
}

}  // namespace
}  // namespace engine::testing
