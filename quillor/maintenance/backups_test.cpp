// The quick and daily backups and the quick restore on a demo library.
#include <gtest/gtest.h>

#include "common/find_file.h"
#include "common/text.h"
#include "engine/database_copy.h"
#include "quillor/maintenance/databases.h"
#include "quillor/maintenance/maintenance_test_fixture.h"
#include "quillor/maintenance/media_backup.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"

namespace quillor::maintenance {
namespace {

using testing::Dump;

class BackupsTest : public testing::UtilitiesTest {
 protected:
  std::string day() const { return DayFolder(home(), DateStamp()); }
  void QuickBackup(const std::string& entry) {
    d.Choose(*w->CmbUti()[4], entry);
    d.Click(Control("Command2"));
  }
  // Adds a bibliographic record titled `title`.
  void AddTitle(const std::string& title) {
    engine::NewRecord(engine::BibArea);
    engine::AddField(engine::BibArea, "245", "^a" + title);
    engine::WriteRecord(engine::BibArea);
  }
};

TEST_F(BackupsTest, AQuickBackupCopiesEachDatabaseOncePerDay) {
  Start();
  QuickBackup("Todas");
  EXPECT_EQ(d.Messages(), std::vector<std::string>{"Backups terminados"});
  const std::string verification = testsupport::ReadFileBytes(day() + "/" + kVerificationFile);
  for (Database db : kAllDatabases) {
    SCOPED_TRACE(Caption(db));
    EXPECT_EQ(Dump(BackupPath(day(), db)), Dump(db_path(db)));
    EXPECT_NE(verification.find(std::string(BackupName(db)) + ": copia verificada el "),
              std::string::npos);
  }
  EXPECT_EQ(Control("LblEspacioBackups").caption().rfind("Backups: ", 0), 0u);
  // The same day: what the folder holds stays; what is missing from it is copied.
  const std::string bib_copy = Dump(BackupPath(day(), Database::kBib));
  AddTitle("Despues del backup");
  std::filesystem::remove(BackupPath(day(), Database::kUsers) + ".mst");
  d.ClearMessages();
  QuickBackup("Todas");
  EXPECT_EQ(d.Messages(), std::vector<std::string>{"Backups terminados"});
  EXPECT_EQ(Dump(BackupPath(day(), Database::kBib)), bib_copy);
  EXPECT_EQ(Dump(BackupPath(day(), Database::kUsers)), Dump(db_path(Database::kUsers)));
}

TEST_F(BackupsTest, TheDailyBackupAtExitCopiesAllThreeWithTheTabNeverOpened) {
  testsupport::WriteFileBytes(home_path() / "quillor.cfg", "1\r\n7\r\n0\r\n");
  Start(false);
  std::vector<std::string> before;
  for (Database db : kAllDatabases) before.push_back(Dump(db_path(db)));
  ASSERT_TRUE(w->Unload());
  for (Database db : kAllDatabases) {
    EXPECT_TRUE(HoldsBackup(day(), db)) << Caption(db);
    EXPECT_EQ(Dump(BackupPath(day(), db)), before[static_cast<size_t>(db)]);
  }
}

TEST_F(BackupsTest, TheUsersDatabaseInUseIsTheOneCopied) {
  const std::filesystem::path elsewhere = tmp_.path() / "otros";
  std::filesystem::create_directories(elsewhere);
  for (const char* ext : {".mst", ".xrf", ".fst", ".pft"}) {
    std::error_code ec;
    std::filesystem::copy_file(home_path() / "usua" / (std::string("usua") + ext),
                               elsewhere / (std::string("lectores") + ext), ec);
  }
  testsupport::WriteFileBytes(
      home_path() / "quillor.cfg",
      "0\r\n7\r\n0\r\n\r\n" + (elsewhere / "lectores").string() + "\r\n\r\n\r\n");
  Start();
  engine::DeleteRecord(engine::UsersArea, 1);
  ASSERT_EQ(engine::UsersArea.path(), (elsewhere / "lectores").string());
  QuickBackup("Usuarios");
  EXPECT_EQ(Dump(BackupPath(day(), Database::kUsers)), Dump(engine::UsersArea.path()));
  EXPECT_NE(Dump(BackupPath(day(), Database::kUsers)), Dump(home() + "/usua/usua"));
}

TEST_F(BackupsTest, ABackupThatCannotBeWrittenSaysSoAndNamesTheDatabase) {
  std::filesystem::create_directories(home_path() / "backups");
  testsupport::WriteFileBytes(day(), "no es una carpeta");
  Start();
  QuickBackup(
      "Bibliogr\xE1"
      "fica");
  const std::vector<std::string> messages = d.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("No se pudo copiar la base Bibliogr\xE1"
                              "fica",
                              0),
            0u)
      << messages[0];
}

TEST_F(BackupsTest, RestoringReplacesTheChosenDatabasesByTheBackup) {
  Start();
  QuickBackup("Todas");
  std::vector<std::string> backed_up;
  for (Database db : kAllDatabases) backed_up.push_back(Dump(db_path(db)));
  struct Case {
    const char* name;
    std::string entry;
    std::string file;  // chosen in the dialog; "" cancels it
    ui::MsgAnswer answer;
    std::vector<Database> restored;
    std::function<void()> spoil;  // done to the backup first
  };
  const std::string marc = BackupPath(day(), Database::kBib);
  const Case cases[] = {
      {"cancelled", "Todas", marc + ".mst", ui::MsgAnswer::kCancel, {}, nullptr},
      {"no file", "Todas", "", ui::MsgAnswer::kOk, {}, nullptr},
      {"bibliographic",
       "Bibliogr\xE1"
       "fica",
       marc + ".mst",
       ui::MsgAnswer::kOk,
       {Database::kBib},
       nullptr},
      {"loans",
       "Pr\xE9stamos",
       BackupPath(day(), Database::kLoans) + ".MST",
       ui::MsgAnswer::kOk,
       {Database::kLoans},
       nullptr},
      {"all",
       "Todas",
       marc + ".mst",
       ui::MsgAnswer::kOk,
       {Database::kBib, Database::kLoans, Database::kUsers},
       nullptr},
      {"missing xrf",
       "Usuarios",
       BackupPath(day(), Database::kUsers) + ".mst",
       ui::MsgAnswer::kOk,
       {},
       [&] { std::filesystem::remove(BackupPath(day(), Database::kUsers) + ".xrf"); }},
      {"damaged",
       "Todas",
       marc + ".mst",
       ui::MsgAnswer::kOk,
       {},
       [&] { testsupport::WriteFileBytes(marc + ".xrf", std::string(512, '\x7f')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes since the backup, which a restore undoes.
    AddTitle("Cambio posterior");
    engine::DeleteRecord(engine::LoansArea, 2);
    engine::DeleteRecord(engine::UsersArea, 1);
    std::vector<std::string> now;
    for (Database db : kAllDatabases) now.push_back(Dump(db_path(db)));
    if (c.spoil) c.spoil();
    d.ClearMessages();
    d.Choose(*w->CmbUti()[4], c.entry);
    d.FileNext(c.file);
    if (!c.file.empty()) d.AnswerNext(c.answer);
    d.Click(Control("Command3"));
    for (Database db : kAllDatabases) {
      const bool restored = std::find(c.restored.begin(), c.restored.end(), db) != c.restored.end();
      EXPECT_EQ(Dump(db_path(db)), (restored ? backed_up : now)[static_cast<size_t>(db)])
          << Caption(db);
    }
    if (c.spoil) {
      EXPECT_EQ(d.Messages().size(), 2u);  // the question and what is wrong
    }
  }
}

TEST_F(BackupsTest, AfterARestoreSearchesFindTheBackupsRecords) {
  Start();
  AddTitle("Antes");
  ASSERT_EQ(Hits(engine::BibArea, "T:ANTES"), 1);
  QuickBackup(
      "Bibliogr\xE1"
      "fica");
  const int32_t mfn = engine::LastMfn(engine::BibArea);
  // The same MFN now holds another record, whose keys the old index would keep.
  engine::ReadRecord(engine::BibArea, mfn);
  engine::ClearRecord(engine::BibArea);
  engine::AddField(engine::BibArea, "245", "^aDespues");
  engine::WriteRecord(engine::BibArea);
  int replaced = 0;
  w->bibliographic_replaced = [&] { ++replaced; };
  d.Choose(*w->CmbUti()[4],
           "Bibliogr\xE1"
           "fica");
  d.FileNext(BackupPath(day(), Database::kBib) + ".mst");
  d.AnswerNext(ui::MsgAnswer::kOk);
  d.ClearMessages();
  d.Click(Control("Command3"));
  // The question names the backup's verification.
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].rfind("\xBF"
                                  "Desea realmente reemplazar la base Bibliogr\xE1"
                                  "fica actual por el backup seleccionado?\r\n\r\nmarc: copia "
                                  "verificada el ",
                                  0),
            0u)
      << d.Messages()[0];
  EXPECT_EQ(Hits(engine::BibArea, "T:ANTES"), 1);
  EXPECT_EQ(Hits(engine::BibArea, "T:DESPUES"), 0);
  EXPECT_EQ(replaced, 1);
}

// The new inverted file is built while the backup is copied: when it cannot be (here the
// database's FST is wrong), nothing is replaced and the old index still answers.
TEST_F(BackupsTest, ARestoreWhoseIndexCannotBeBuiltReplacesNothing) {
  Start();
  QuickBackup(
      "Bibliogr\xE1"
      "fica");
  AddTitle("Posterior");
  const std::string now = Dump(db_path(Database::kBib));
  const std::string fst = *FindFileAnyCase(db_path(Database::kBib) + ".fst");
  const std::string good_fst = testsupport::ReadFileBytes(fst);
  testsupport::WriteFileBytes(fst, "3 0 v245^a,(\r\n");
  d.Choose(*w->CmbUti()[4],
           "Bibliogr\xE1"
           "fica");
  d.FileNext(BackupPath(day(), Database::kBib) + ".mst");
  d.AnswerNext(ui::MsgAnswer::kOk);
  d.ClearMessages();
  d.Click(Control("Command3"));
  testsupport::WriteFileBytes(fst, good_fst);
  EXPECT_EQ(Dump(db_path(Database::kBib)), now);
  const std::vector<std::string> messages = d.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("No se pudo restaurar la base marc"), std::string::npos)
      << messages.back();
  EXPECT_NE(messages.back().find("La base qued\xF3 como estaba."), std::string::npos)
      << messages.back();
  EXPECT_EQ(Hits(engine::BibArea, "T:POSTERIOR"), 1);
}

}  // namespace
}  // namespace quillor::maintenance

namespace quillor::maintenance {
namespace {

class MediaFrameTest : public BackupsTest {
 protected:
  // Chooses "Otra carpeta…" in "Backup en:" and queues `folder` for its dialog.
  void ChooseFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ui::Control& drives = Control("Drive1");
    d.Choose(drives, drives.list_count() - 1);
    d.FileNext((folder / "backup-quillor").string());
  }
};

TEST_F(MediaFrameTest, ABackupOnAMediumRestoresTheDatabasesAsTheyWere) {
  Start();
  const std::filesystem::path medium = tmp_.path() / "medio";
  d.Choose(*w->CmbUti()[4], "Todas");
  ChooseFolder(medium);
  d.AnswerNext(ui::MsgAnswer::kOk);
  d.Click(Control("BtnBackA"));
  EXPECT_EQ(d.LastMessage(), "Backup terminado");
  std::vector<std::string> backed_up;
  for (Database db : kAllDatabases) backed_up.push_back(Dump(db_path(db)));
  AddTitle("Despues del backup");
  engine::DeleteRecord(engine::UsersArea, 1);
  ChooseFolder(medium);
  d.AnswerNext(ui::MsgAnswer::kOk);
  d.Click(Control("BtnRestA"));
  EXPECT_EQ(d.LastMessage(), "Restauraci\xF3n terminada");
  for (Database db : kAllDatabases) {
    EXPECT_EQ(Dump(db_path(db)), backed_up[static_cast<size_t>(db)]) << Caption(db);
  }
  EXPECT_EQ(Hits(engine::BibArea, "T:DESPUES$"), 0);
}

TEST_F(MediaFrameTest, ARestoreCancelledBeforeTheLastMediumReplacesNothing) {
  Start();
  // A backup of the catalogue over several small media.
  const std::filesystem::path snapshot = tmp_.path() / "copia";
  std::filesystem::create_directories(snapshot);
  ASSERT_TRUE(engine::CopyDatabase(db_path(Database::kBib), (snapshot / "marc").string()).ok());
  MediaAccess access = WithPlatformDefaults({});
  access.free_space = [](const std::string&) { return std::optional<std::uintmax_t>(40000); };
  access.medium_folder = [this](const std::string&, int number) {
    const std::filesystem::path folder = tmp_.path() / ("medio" + std::to_string(number));
    std::filesystem::create_directories(folder);
    return folder.string();
  };
  MediaPrompts prompts;
  prompts.next_medium = [](int) { return true; };
  ASSERT_TRUE(WriteMediaBackup({{(snapshot / "marc.mst").string(), "marc.mst"},
                                {(snapshot / "marc.xrf").string(), "marc.xrf"}},
                               "", access, prompts)
                  .ok);
  ASSERT_TRUE(std::filesystem::exists(tmp_.path() / "medio2" / "marc.ms2"));
  AddTitle("Despues del backup");
  const std::string now = Dump(db_path(Database::kBib));
  d.Choose(*w->CmbUti()[4],
           "Bibliogr\xE1"
           "fica");
  ChooseFolder(tmp_.path() / "medio1");
  d.AnswerNext(ui::MsgAnswer::kOk);      // the first medium is in
  d.AnswerNext(ui::MsgAnswer::kCancel);  // no second one
  d.ClearMessages();
  d.Click(Control("BtnRestA"));
  const std::vector<std::string> messages = d.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], "Introduzca el diskette 2 del backup y presione OK");
  EXPECT_EQ(messages[2], "Restauraci\xF3n cancelada: no se reemplaz\xF3 ninguna base.");
  EXPECT_EQ(Dump(db_path(Database::kBib)), now);
}

}  // namespace
}  // namespace quillor::maintenance
