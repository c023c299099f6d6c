// The frame "Mantenimiento de bases e índices" on a demo library.
#include <gtest/gtest.h>

#include "common/text.h"
#include "isis/index/index_damage_test_util.h"
#include "quillor/maintenance/databases.h"
#include "quillor/maintenance/maintenance_test_fixture.h"
#include "quillor/maintenance/operations.h"

namespace quillor::maintenance {
namespace {

using testing::Dump;
using testing::KeyCount;
using testing::OtherProgram;

// Runs HoldDatabaseIfAsked during static initialisation, before any test starts.
const bool kHolder = testing::HoldDatabaseIfAsked();

class MaintenanceTest : public testing::UtilitiesTest {};

// Regenerating must leave every record as it was, and the only message must report the key count
// that the rebuilt inverted file now holds.
TEST_F(MaintenanceTest, RegeneratingEachDatabaseReportsItsKeys) {
  Start();
  for (Database db : kAllDatabases) {
    SCOPED_TRACE(Caption(db));
    const std::string path = db_path(db);
    const std::string before = Dump(path);
    d.ClearMessages();
    Proceed(0, Caption(db));
    const int64_t keys = KeyCount(path);
    EXPECT_GT(keys, 0);
    EXPECT_EQ(d.Messages(), std::vector<std::string>{"El archivo invertido ha sido creado con " +
                                                     std::to_string(keys) + " claves"});
    EXPECT_EQ(Dump(path), before);
  }
}

TEST_F(MaintenanceTest, EmptyingAsksTwiceAndLeavesTheLoansMarker) {
  Start();
  struct Case {
    Database db;
    std::vector<ui::MsgAnswer> answers;
    bool emptied;
  };
  // One No stops at the first question, Yes then No stops at the second, and two Yes answers empty
  // the database; the bibliographic database is never emptied here.
  const Case cases[] = {
      {Database::kBib, {ui::MsgAnswer::kNo}, false},
      {Database::kBib, {ui::MsgAnswer::kYes, ui::MsgAnswer::kNo}, false},
      {Database::kUsers, {ui::MsgAnswer::kYes, ui::MsgAnswer::kYes}, true},
      {Database::kLoans, {ui::MsgAnswer::kYes, ui::MsgAnswer::kYes}, true},
  };
  int bib_replaced = 0;
  w->bibliographic_replaced = [&] { ++bib_replaced; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Caption(c.db)) + " " + std::to_string(c.answers.size()));
    const std::string path = db_path(c.db);
    const std::string before = Dump(path);
    ASSERT_FALSE(before.empty());
    d.ClearMessages();
    for (ui::MsgAnswer a : c.answers) d.AnswerNext(a);
    Proceed(2, Caption(c.db));
    const std::vector<std::string> messages = d.Messages();
    // At least as many messages as the answers given, since each answer goes to a question.
    ASSERT_GE(messages.size(), c.answers.size());
    EXPECT_EQ(messages[0],
              std::string("ATENCION \xA1"
                          "Esta acci\xF3n eliminar\xE1 todos los registros de la base ") +
                  Caption(c.db) +
                  "! \xBF"
                  "Desea continuar?");
    if (!c.emptied) {
      EXPECT_EQ(messages.back(), "Hemos cancelado esa osada acci\xF3n");
      EXPECT_EQ(Dump(path), before);
      continue;
    }
    // Two messages exactly, the two questions, with no error after them.
    EXPECT_EQ(messages.size(), 2u);
    // The safety copy made before emptying holds the records exactly as they were.
    EXPECT_EQ(Dump(SafetyCopyOf(c.db, "vaciar")), before);
    engine::WorkArea& area = NamedArea(c.db);
    // The emptied loans database keeps its marker record: MFN 1, with field 1 holding today's date
    // stamp.
    if (c.db == Database::kLoans) {
      ASSERT_EQ(engine::LastMfn(area), 1);
      engine::ReadRecord(area, 1);
      EXPECT_EQ(engine::GetField(area, 1, 1), DateStamp());
    } else {
      EXPECT_EQ(engine::LastMfn(area), 0);
    }
    // Only the databases left with no records are expected to have no keys.
    if (c.db != Database::kLoans) {
      EXPECT_EQ(KeyCount(path), 0);
    }
  }
  // No case empties the bibliographic database, so its hook never fires.
  EXPECT_EQ(bib_replaced, 0);
  // No entry chosen: asked, and cancelled whatever the answers.
  d.ClearMessages();
  // With no entry chosen, Chosen gives nullopt; after a Yes to the first question, Empty cancels
  // without asking the second.
  w->CmbUti()[2]->SetListIndex(-1);
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Click(Control("BtnUti", 2));
  EXPECT_EQ(d.LastMessage(), "Hemos cancelado esa osada acci\xF3n");
}

// Emptied under its hold, a database whose inverted file is damaged gets an empty one.
TEST_F(MaintenanceTest, EmptyingADatabaseWithADamagedIndexGivesItASoundOne) {
  Start();
  const std::string path = db_path(Database::kUsers);
  // Closed first so the index files can be damaged; a key count of -1 shows that the inverted file
  // no longer opens.
  CloseDatabase(Database::kUsers);
  ASSERT_TRUE(isis::index::testing::DamageIndex(path, isis::index::testing::Damage::kNotLmdb));
  ASSERT_EQ(KeyCount(path), -1);
  engine::WorkArea& area = NamedArea(Database::kUsers);
  // The test calls EmptyDatabase directly, so the area is first given a new space from IsisSpaNew.
  area.space = IsisSpaNew(engine::EngineApp);
  const Outcome outcome = EmptyDatabase(area);
  EXPECT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(KeyCount(path), 0);
}

TEST_F(MaintenanceTest, UnlockingNamesTheDatabaseAndTheEmptyEntryDoesNothing) {
  Start();
  for (Database db : kAllDatabases) {
    d.ClearMessages();
    Proceed(3, Caption(db));
    EXPECT_EQ(d.Messages(), std::vector<std::string>{std::string("La base ") + Caption(db) +
                                                     " fue desbloqueada."});
  }
  d.ClearMessages();
  // The unlock row's empty entry yields no database, so nothing is shown.
  Proceed(3, "");
  EXPECT_TRUE(d.Messages().empty());
  // Nor does regenerating or reorganising with no entry chosen.
  w->CmbUti()[0]->SetListIndex(-1);
  d.Click(Control("BtnUti", 0));
  EXPECT_TRUE(d.Messages().empty());
}

TEST_F(MaintenanceTest, ReorganisingKeepsRecordsAndSearchesAndShrinksTheMasterFile) {
  Start();
  engine::WorkArea& bib = engine::BibArea;
  // Many updates: each leaves an old version behind.
  const int32_t last = engine::LastMfn(bib);
  // Each of the five rounds rewrites every active record with field 999, leaving five old versions
  // per record in the master file.
  for (int round = 0; round < 5; ++round) {
    for (int32_t mfn = 1; mfn <= last; ++mfn) {
      engine::ReadRecord(bib, mfn);
      if (engine::IsDeleted(bib)) continue;
      engine::AddField(bib, "999", "vuelta " + std::to_string(round));
      engine::WriteRecord(bib);
    }
  }
  // Record 2 is left deleted, so the dump checks that reorganising keeps deleted records and MFNs
  // in place.
  engine::DeleteRecord(bib, 2);
  const std::string path = db_path(Database::kBib);
  const std::string before = Dump(path);
  const int32_t hits = Hits(bib, "T:EL$");
  ASSERT_GT(hits, 0);
  const auto size = std::filesystem::file_size(path + ".mst");
  d.ClearMessages();
  Proceed(1, Caption(Database::kBib));
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(Dump(SafetyCopyOf(Database::kBib, "reorganizar")), before);
  // The master file must shrink by more than half; for example, 1,000,000 bytes before requires
  // fewer than 500,000 after.
  EXPECT_LT(std::filesystem::file_size(path + ".mst") * 2, size);
  EXPECT_EQ(Dump(path), before);
  EXPECT_EQ(Hits(engine::BibArea, "T:EL$"), hits);
  // Table entry 0 (TableEntry of kBib) must share the reopened bibliographic area's space.
  EXPECT_EQ(engine::WorkAreas[0].space, engine::BibArea.space);
  // The database takes writes again through its new space.
  engine::NewRecord(engine::BibArea);
  engine::AddField(engine::BibArea, "245", "^aReorganizada");
  engine::WriteRecord(engine::BibArea);
  EXPECT_EQ(Hits(engine::BibArea, "T:REORGANIZADA"), 1);
}

// Regenerating, reorganising, emptying and restoring need the database alone.
TEST_F(MaintenanceTest, ADatabaseAnotherProgramHoldsIsLeftAlone) {
  Start();
  const std::string path = db_path(Database::kLoans);
  const std::string before = Dump(path);
  // The other program holds the loans database open for the whole test; each action must report
  // "Base bloqueada" and leave the records unchanged.
  OtherProgram other(path);
  ASSERT_TRUE(other.opened());
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"regenerate", [&] { Proceed(0, Caption(Database::kLoans)); }},
      {"reorganise", [&] { Proceed(1, Caption(Database::kLoans)); }},
      {"empty",
       [&] {
         d.AnswerNext(ui::MsgAnswer::kYes);
         d.AnswerNext(ui::MsgAnswer::kYes);
         Proceed(2, Caption(Database::kLoans));
       }},
      {"restore",
       [&] {
         // Restoring uses list 4 and Command2 and Command3, answering the file dialog with today's
         // presta.mst under backups and then OK.
         d.Choose(*w->CmbUti()[4], Caption(Database::kLoans));
         d.Click(Control("Command2"));
         d.FileNext(home() + "/backups/" + DateStamp() + "/presta.mst");
         d.AnswerNext(ui::MsgAnswer::kOk);
         d.Click(Control("Command3"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.ClearMessages();
    c.act();
    const std::vector<std::string> messages = d.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Base bloqueada"), messages.end())
        << ::testing::PrintToString(messages);
    EXPECT_EQ(Dump(path), before);
  }
}

}  // namespace
}  // namespace quillor::maintenance
