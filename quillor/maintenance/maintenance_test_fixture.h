// A demo library per test (made once per test binary with InitLibrary and copied), the main
// window started on it by an operator with every right, on the "Utilitarios" tab.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/terms.h"
#include "isis/index/inverted_file.h"
#include "isis/masterfile/master_file.h"
#include "quillor/install/installer.h"
#include "quillor/maintenance/databases.h"
#include "quillor/maintenance/media_backup.h"
#include "quillor/maintenance/other_program_test_util.h"
#include "quillor/operators/operators.h"
#include "quillor/shell/main_window.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::maintenance::testing {

inline const std::filesystem::path& DemoLibrary() {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  static const std::filesystem::path library = [] {
    install::InitOptions options;
    options.target = dir->path() / "biblioteca";
    options.demo = true;
    install::InitResult r = install::InitLibrary(options);
    EXPECT_TRUE(r.ok) << r.message;
    return options.target;
  }();
  return library;
}

// The records of the database at `path` (no extension) in short: the next MFN, the counts,
// and a CRC-32 of every MFN's status and fields. "" when it does not open.
inline std::string Dump(const std::string& path) {
  std::unique_ptr<isis::MasterFile> db;
  if (!isis::MasterFile::Open(path, isis::OpenMode::kReadOnly, &db).ok()) return "";
  int64_t active = 0, deleted = 0;
  uint32_t crc = 0;
  for (int64_t mfn = 1; mfn < db->NextMfn(); ++mfn) {
    isis::Record r;
    std::string text = std::to_string(mfn);
    if (db->Read(mfn, r).ok()) {
      ++(r.deleted() ? deleted : active);
      text += r.deleted() ? " borrado" : " activo";
      for (const isis::Field& f : r.fields) text += "|" + std::to_string(f.tag) + "=" + f.value;
    }
    crc = Crc32(text + "\n", crc);
  }
  return "next " + std::to_string(db->NextMfn()) + ", " + std::to_string(active) + " activos, " +
         std::to_string(deleted) + " borrados, crc " + std::to_string(crc);
}

// The number of keys of the database's inverted file.
inline int64_t KeyCount(const std::string& path) {
  std::unique_ptr<isis::index::InvertedFile> file;
  int64_t keys = -1;
  if (isis::index::InvertedFile::Open(path, &file).ok()) file->TermCount(&keys).IgnoreError();
  return keys;
}

class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(DemoLibrary(), home_path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(tmp_.path() / "system");
    setenv("QUILLOR_SYSTEM_DIR", (tmp_.path() / "system").c_str(), 1);
    operators::OperatorFileOptions file{(tmp_.path() / "system").string(),
                                        std::string(operators::kDefaultOperatorFileKey), 1000};
    operators::Operator ana{"Ana", "ana", {}};
    for (bool& right : ana.rights) right = true;
    std::vector<operators::Operator> table{ana};
    ASSERT_TRUE(operators::WriteOperatorFile(file, table));
    testsupport::WriteFileBytes(home_path() / "quillor.cfg", config_);
    d.backend().SetScreenSize({19200, 12000});
  }
  void TearDown() override {
    if (w && w->loaded()) w->Unload();
  }

  // Starts the main window and opens the "Utilitarios" tab (unless told not to).
  void Start(bool open_utilities = true) {
    d.OnModal("FClaves", [this](ui::Form&) { d.Type("clave", "ana\r"); });
    w = std::make_unique<shell::Form1>(
        shell::MainWindowOptions{home(), (tmp_.path() / "system").string(), 1000});
    w->Load();
    ASSERT_FALSE(w->ended());
    w->Show();
    if (!open_utilities) return;
    d.ClickMenu("mnuCatalogacion");
    d.SelectTab(w->SolapadeCatalogacion, 2);
    d.ClearMessages();
  }

  std::filesystem::path home_path() const { return tmp_.path() / "lib"; }
  std::string home() const { return home_path().string(); }
  // The path of a database in use.
  static std::string db_path(Database db) { return NamedArea(db).path(); }
  ui::Control& Control(const char* name, int index = -1) { return *w->Find(name, index); }

  // Chooses `entry` in CmbUti `row` and presses the row's button.
  void Proceed(int row, const std::string& entry) {
    d.Choose(*w->CmbUti()[row], entry);
    d.Click(Control("BtnUti", row));
  }

  // The copy of `db` kept in the safety folder "backups/*-antes-de-<what>"; "" when none.
  std::string SafetyCopyOf(Database db, const std::string& what) const {
    for (const auto& entry : std::filesystem::directory_iterator(home_path() / "backups")) {
      const std::string name = entry.path().filename().string();
      const std::filesystem::path copy = entry.path() / BackupName(db);
      if (name.ends_with("-antes-de-" + what) && std::filesystem::exists(copy.string() + ".mst")) {
        return copy.string();
      }
    }
    return "";
  }

  int32_t Hits(engine::WorkArea& area, std::string expression) {
    return engine::SearchMfns(area, expression);
  }

  std::string config_ = "0\r\n7\r\n0\r\n";
  testsupport::TempDir tmp_;
  ui::testing::Driver d;
  std::unique_ptr<shell::Form1> w;
};

}  // namespace quillor::maintenance::testing
