// Form1 started in a fresh program folder made by the installer, in the catalogue mode, with
// helpers to show a record of BibArea on a worksheet and to find the worksheet's controls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/install/installer.h"
#include "quillor/operators/operators.h"
#include "quillor/shell/main_window.h"
#include "quillor/worksheet/worksheet.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::worksheet::testing {

// A program folder made once per test binary from `data_dir` (the shipped data when empty).
inline std::filesystem::path MakeLibrary(const std::filesystem::path& data_dir, bool demo) {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  static int made = 0;
  install::InitOptions options;
  options.target = dir->path() / ("biblioteca" + std::to_string(++made));
  options.demo = demo;
  options.data_dir = data_dir;
  install::InitResult r = install::InitLibrary(options);
  EXPECT_TRUE(r.ok) << r.message;
  return options.target;
}

inline const std::filesystem::path& DemoLibrary() {
  static const std::filesystem::path library = MakeLibrary({}, true);
  return library;
}

class WorksheetTest : public ::testing::Test {
 protected:
  void SetUp() override { StartIn(Library()); }
  // The program folder copied for each test.
  virtual const std::filesystem::path& Library() { return DemoLibrary(); }
  // The program leaves without asking about the record a test left modified.
  void TearDown() override {
    RecordModified = false;
    if (w) w->Unload();
  }

  // Copies `library` into a fresh program folder and starts Form1 there, in the catalogue.
  void StartIn(const std::filesystem::path& library) {
    std::filesystem::copy(library, home_path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(system_path());
    setenv("QUILLOR_SYSTEM_DIR", system_path().c_str(), 1);
    operators::OperatorFileOptions file{system_path().string(),
                                        std::string(operators::kDefaultOperatorFileKey), 1000};
    std::vector<operators::Operator> table{{"Ana", "ana", {}}};
    table[0].rights.fill(true);
    ASSERT_TRUE(operators::WriteOperatorFile(file, table));
    d.backend().SetScreenSize({19200, 12000});
    d.OnModal("FClaves", [this](ui::Form&) { d.Type("clave", "ana\r"); });
    w = std::make_unique<shell::Form1>(
        shell::MainWindowOptions{home_path().string(), system_path().string(), 1000});
    w->Load();
    ASSERT_FALSE(w->ended());
    w->Show();
    d.ClickMenu("mnuCatalogacion");
    d.SelectTab(w->SolapadeCatalogacion, 0);  // the catalogue opens on "Búsqueda"
    ASSERT_TRUE(w->Fields.shown());
    d.ClearMessages();
  }

  // Reads `mfn` into BibArea and builds worksheet `type` for it.
  void ShowRecord(int mfn, int type = 1) {
    engine::ReadRecord(engine::BibArea, mfn);
    w->worksheet().ArmaHoja(type);
    RecordModified = false;  // as loading a record does
  }

  ui::ControlArray& Array(const char* name) { return w->Array(name); }
  // The run-time element of `array` whose tag is `tag` (fails the test when there is none).
  ui::Control& Tagged(const char* array, const std::string& tag) {
    for (ui::Control* c : Array(array).Elements())
      if (!c->design_time() && c->tag() == tag) return *c;
    ADD_FAILURE() << "no " << array << " tagged " << tag;
    return *Array(array)[0];
  }
  bool HasTagged(const char* array, const std::string& tag) {
    for (ui::Control* c : Array(array).Elements())
      if (!c->design_time() && c->tag() == tag) return true;
    return false;
  }
  // The field header (labelcampo) whose caption starts with the tag `t`.
  ui::Control& Header(const std::string& t) {
    for (ui::Control* c : Array("labelcampo").Elements())
      if (!c->design_time() && c->caption().rfind(t + " - ", 0) == 0) return *c;
    ADD_FAILURE() << "no field " << t;
    return *Array("labelcampo")[0];
  }
  // Top of every control and first height of every line of the worksheet, by name and
  // element, as if the scroll bar stood at 1 (a focused row may have scrolled the sheet).
  std::map<std::pair<std::string, int>, int> Tops() {
    const int scrolled = (w->worksheet().last_scroll_value() - 1) * kScrollUnit;
    std::map<std::pair<std::string, int>, int> tops;
    for (const ui::Control* c : w->controls()) {
      if (c->container() != &w->Fields || c->name() == "ScrollCampos") continue;
      const int top = c->kind() == ui::ControlKind::kLine ? c->y1() : c->top();
      tops[{c->name(), c->index()}] = top + scrolled;
    }
    return tops;
  }

  std::filesystem::path home_path() const { return tmp_.path() / "lib"; }
  std::filesystem::path system_path() const { return tmp_.path() / "system"; }

  testsupport::TempDir tmp_;
  ui::testing::Driver d;
  std::unique_ptr<shell::Form1> w;
};

}  // namespace quillor::worksheet::testing
