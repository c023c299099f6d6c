/*
 * Runs the quillor command line in-process against a fresh copy of a demo library for each test,
 * and checks the exit status, the messages and the resulting databases. The demo library is built
 * once per test binary and copied into each test's temporary home in SetUp. Quillor joins standard
 * output and standard error into one text that a test can search for any message. Records sums up
 * a master file as next MFN, active and deleted counts, which is how the tests compare databases
 * before and after backup, restore and maintenance commands.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/text.h"
#include "isis/masterfile/master_file.h"
#include "quillor/cli/dispatcher.h"
#include "quillor/install/installer.h"
#include "quillor/maintenance/other_program_test_util.h"
#include "testing/testsupport.h"

namespace quillor::cli {
namespace {

namespace fs = std::filesystem;

// Evaluated during static initialisation, before any test runs.
const bool kHolder = maintenance::testing::HoldDatabaseIfAsked();

struct Outcome {
  int status;
  std::string err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static testsupport::TempDir* made = new testsupport::TempDir;  // lives for the binary
    // The demo is installed only on the first SetUp; every later test copies the same folder.
    static const fs::path demo = [] {
      install::InitOptions options;
      options.target = made->path() / "demo";
      options.demo = true;
      EXPECT_TRUE(install::InitLibrary(options).ok);
      return options.target;
    }();
    // Each test gets its own copy, so the changes one test makes never reach another.
    fs::copy(demo, home_, fs::copy_options::recursive);
  }
  Outcome Quillor(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    const int status = RunCommandLine(home_.string(), words, out, err);
    // Output comes first, then the messages, in one string.
    return {status, out.str() + err.str()};
  }
  // The records of a database in short: next MFN and counts.
  static std::string Records(const fs::path& path) {
    std::unique_ptr<isis::MasterFile> db;
    // A database that cannot be opened yields an empty string, which differs from any real
    // summary.
    if (!isis::MasterFile::Open(path.string(), isis::OpenMode::kReadOnly, &db).ok()) return "";
    isis::RecordCounts counts;
    EXPECT_TRUE(db->Count(&counts).ok());
    return std::to_string(db->NextMfn()) + "/" + std::to_string(counts.active) + "/" +
           std::to_string(counts.deleted);
  }
  // Marks record 1 deleted through the master file directly, making a change that a backup must
  // carry or a restore must undo.
  void DeleteFirstRecord(const fs::path& path) {
    std::unique_ptr<isis::MasterFile> db;
    ASSERT_TRUE(isis::MasterFile::Open(path.string(), isis::OpenMode::kReadWrite, &db).ok());
    isis::Record r;
    ASSERT_TRUE(db->Read(1, r).ok());
    r.status = isis::RecordStatus::Deleted;
    ASSERT_TRUE(db->Write(r).ok());
  }

  testsupport::TempDir tmp_;
  fs::path home_ = tmp_.path() / "lib";
};

TEST(SplitCommandLineTest, HomeThenTheCommandAndItsWords) {
  EXPECT_EQ(SplitCommandLine({"--home", "/b", "backup", "--to", "/x"}).home, "/b");
  EXPECT_EQ(SplitCommandLine({"--home", "/b", "backup", "--to", "/x"}).words,
            (std::vector<std::string>{"backup", "--to", "/x"}));
  EXPECT_TRUE(SplitCommandLine({"--home", "/b"}).words.empty());
  // A trailing --home with no value is not taken as the home option and stays as the command word.
  EXPECT_EQ(SplitCommandLine({"--home"}).words, std::vector<std::string>{"--home"});
}

TEST_F(CommandLineTest, ABadCommandLineShowsTheUsageAndChangesNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"nada"},
      {"regenerate"},
      {"regenerate", "libros"},
      {"reorganise", "marc", "usua"},
      {"backup", "--to"},
      {"backup", "/tmp/x"},
      {"restore"},
      {"restore", "x", "--db", "todo"},
      {"unlock"},
  };
  for (const auto& line : lines) {
    const Outcome r = Quillor(line);
    // Status 2 marks a line that is not understood, and the usage text goes to the error stream.
    EXPECT_EQ(r.status, 2) << line[0];
    EXPECT_NE(r.err.find("Uso:"), std::string::npos) << line[0];
  }
  // A rejected backup must not have created today's backup folder.
  EXPECT_FALSE(fs::exists(home_ / "backups" / DateStamp()));
  const Outcome help = Quillor({"--help"});
  EXPECT_EQ(help.status, 0);
  // Help prints the usage to standard output, which Quillor joins into err, and every command name
  // must appear in it.
  for (const Command& c : Commands()) EXPECT_NE(help.err.find(c.name), std::string::npos);
}

TEST_F(CommandLineTest, BackupAndRestoreWithoutWindows) {
  const fs::path day = home_ / "backups" / DateStamp();
  const std::string marc = Records(home_ / "marc/marc");
  Outcome r = Quillor({"backup"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Backups terminados"), std::string::npos);
  // The day's copy of marc holds the same record counts as the live one.
  EXPECT_EQ(Records(day / "marc"), marc);
  // Into another folder, replacing what it holds.
  const fs::path elsewhere = tmp_.path() / "copias";
  ASSERT_EQ(Quillor({"backup", "--to", elsewhere.string()}).status, 0);
  DeleteFirstRecord(home_ / "usua/usua");
  // The second backup to the same folder replaces the first, so its usua copy shows the deleted
  // record.
  ASSERT_EQ(Quillor({"backup", "--to", elsewhere.string()}).status, 0);
  EXPECT_EQ(Records(elsewhere / "usua"), Records(home_ / "usua/usua"));
  // The day's backup undoes the change.
  DeleteFirstRecord(home_ / "marc/marc");
  // Restoring the single marc.mst file brings back the record deleted just before.
  r = Quillor({"restore", (day / "marc.mst").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Records(home_ / "marc/marc"), marc);
  EXPECT_NE(r.err.find("claves"), std::string::npos);
  r = Quillor({"restore", day.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Records(home_ / "usua/usua"), Records(day / "usua"));
  // A damaged backup replaces nothing.
  testsupport::WriteFileBytes(day / "presta.xrf", std::string(512, '\x7f'));
  DeleteFirstRecord(home_ / "presta/presta");
  const std::string loans = Records(home_ / "presta/presta");
  r = Quillor({"restore", day.string(), "--db", "todas"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Records(home_ / "presta/presta"), loans);
}

TEST_F(CommandLineTest, MaintenanceOfEachDatabase) {
  for (const char* db : {"marc", "presta", "usua"}) {
    SCOPED_TRACE(db);
    Outcome r = Quillor({"regenerate", db});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("El archivo invertido ha sido creado con "), std::string::npos);
    EXPECT_EQ(Quillor({"reorganise", db}).status, 0);
    EXPECT_EQ(Quillor({"unlock", db}).status, 0);
  }
}

TEST_F(CommandLineTest, ADatabaseAnotherProgramHoldsIsRefusedButUnlocked) {
  ASSERT_EQ(Quillor({"backup"}).status, 0);
  // Keeps marc open as another program would. Regenerate, reorganise and restore must each refuse
  // with status 1 and the lock message and leave the records unchanged, while unlock still
  // succeeds.
  maintenance::testing::OtherProgram other((home_ / "marc/marc").string());
  ASSERT_TRUE(other.opened());
  const std::string before = Records(home_ / "marc/marc");
  for (std::vector<std::string> line :
       {std::vector<std::string>{"regenerate", "marc"},
        {"reorganise", "marc"},
        {"restore", (home_ / "backups" / DateStamp() / "marc.mst").string()}}) {
    const Outcome r = Quillor(line);
    EXPECT_EQ(r.status, 1) << line[0];
    EXPECT_NE(r.err.find("Base bloqueada"), std::string::npos) << line[0] << ": " << r.err;
  }
  EXPECT_EQ(Records(home_ / "marc/marc"), before);
  EXPECT_EQ(Quillor({"unlock", "marc"}).status, 0);
}

}  // namespace
// The commands of the other utilities run through the same dispatcher: an export and its
// import back, and the overdue list, whose text reaches a terminal in UTF-8.
TEST_F(CommandLineTest, ExportImportAndOverdueRunThroughTheDispatcher) {
  const std::string iso = (tmp_.path() / "catalogo.iso").string();
  Outcome exported = Quillor({"export", iso, "--format", "marc", "--from", "1", "--to", "5"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(fs::exists(iso));
  Outcome imported = Quillor({"import", iso, "--format", "marc"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  // A fixed --today keeps the result independent of the day the test runs; a value that is not a
  // date is a usage error with status 2.
  Outcome overdue = Quillor({"overdue", "--today", "20991231"});
  EXPECT_EQ(overdue.status, 0) << overdue.err;
  // The header is matched in its converted form, so this checks that the dispatcher re-encoded the
  // list before printing it.
  EXPECT_NE(overdue.err.find("T\xC3\xADtulo"), std::string::npos) << overdue.err;  // UTF-8
  EXPECT_EQ(Quillor({"overdue", "--today", "ayer"}).status, 2);
}

}  // namespace quillor::cli
