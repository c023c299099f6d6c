// The main window on a demo library (InitLibrary with its readers, loans and
// catalogue, made on a fixed day), logged in as "Ana", in circulation mode,
// with tickets captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "platform/printing.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/desk.h"
#include "quillor/install/installer.h"
#include "quillor/operators/operators.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/program.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::circulation::testing {

using namespace std::chrono_literals;

// The test day in two forms: kDay as a date for SetToday and InitLibrary, kToday as its "yyyymmdd"
// text, so the two must name the same day.
inline constexpr std::chrono::sys_days kDay{2025y / 6 / 16};
inline constexpr const char* kToday = "20250616";

// On the first call the lambda builds the demo library once for the whole binary, and later calls
// return the same path. A failed InitLibrary is only a non-fatal expectation, so the path is still
// returned and the copy in SetUp is what then fails.
inline const std::filesystem::path& DemoLibrary() {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  static const std::filesystem::path library = [] {
    install::InitOptions options;
    options.target = dir->path() / "demo";
    options.demo = true;
    options.today = kDay;
    install::InitResult r = install::InitLibrary(options);
    EXPECT_TRUE(r.ok) << r.message;
    return options.target;
  }();
  return library;
}

class DeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test works on its own recursive copy under tmp_/lib, so what a test writes never
    // reaches the shared demo library or the next test.
    std::filesystem::copy(DemoLibrary(), home_path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(system_path());
    // The overwrite flag of 1 replaces any value an earlier test left in this process-wide
    // variable.
    setenv("QUILLOR_SYSTEM_DIR", system_path().c_str(), 1);
    SetToday(kDay);
    // The capture printer is a member of the fixture, so TearDown must unset it before the fixture
    // is destroyed.
    platform::SetPrinterSystem(&printers);
    d.backend().SetScreenSize({19200, 12000});
    // The 1000 here is the same value that Start passes to MainWindowOptions.
    operators::OperatorFileOptions file{system_path().string(),
                                        std::string(shell::kDefaultOperatorFileKey), 1000};
    operators::Operator ana{"Ana", "ana", {}};
    // Ana gets every right in her rights array, and her password "ana" is the one that Start types
    // into the login form.
    for (bool& right : ana.rights) right = true;
    std::vector<operators::Operator> table{ana};
    // This is an ASSERT, so the test stops here if the operator file cannot be written.
    ASSERT_TRUE(operators::WriteOperatorFile(file, table));
  }

  void TearDown() override {
    // w is null when the test never called Start, so Unload runs only for a window that was made.
    if (w) w->Unload();
    w.reset();
    platform::SetPrinterSystem(nullptr);
    // The program's day is reset so that a later test does not inherit kDay.
    SetToday(std::nullopt);
  }

  // Starts the program (with the marker files given) and enters circulation.
  void Start(const std::vector<std::string>& markers = {}) {
    // Each marker is written as an empty file into the library before the window loads.
    for (const std::string& m : markers) testsupport::WriteFileBytes(home_path() / m, "");
    // The handler is registered before Load because the "FClaves" form comes up while the window
    // starts. It types the password and Enter into "clave".
    d.OnModal("FClaves", [this](ui::Form&) { d.Type("clave", "ana\r"); });
    w = std::make_unique<shell::Form1>(shell::MainWindowOptions{home(), system_path().string(), 1000});
    w->Load();
    w->Show();
    d.ClickMenu("mnuCirculacion");
    // Messages shown while starting are dropped, so a test sees only the messages of its own
    // steps.
    d.ClearMessages();
  }

  // This is valid only after Start, since it goes through w.
  LoanDesk& desk() { return w->desk(); }

  // "Prestar", then the reader typed and Enter.
  void ShowReader(const std::string& text) {
    d.Click(desk().BotonPrestar);
    d.Type(desk().txtInputUsuario, text + "\r");
  }
  void ShowCopy(const std::string& inventory) { d.Type(desk().txtInputInventario, inventory + "\r"); }

  // The loan record last written or found.
  std::string LoanField(int32_t mfn, int tag) {
    // The read replaces whatever record LoansArea's buffer held, and GetField then returns the
    // first occurrence of the tag.
    engine::ReadRecord(engine::LoansArea, mfn);
    return engine::GetField(engine::LoansArea, tag, 1);
  }
  std::string ReaderField(int32_t mfn, int tag) {
    engine::ReadRecord(engine::UsersArea, mfn);
    return engine::GetField(engine::UsersArea, tag, 1);
  }
  int32_t LastLoan() { return engine::LastMfn(engine::LoansArea); }

  // Adds a record to `area` with the fields (tag, value) and returns its MFN.
  int32_t AddRecord(engine::WorkArea& area,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
    // The returned MFN is engine::CurrentMfn as WriteRecord leaves it.
    engine::NewRecord(area);
    for (const auto& [tag, value] : fields) engine::AddField(area, tag, value);
    engine::WriteRecord(area);
    return engine::CurrentMfn;
  }

  std::filesystem::path home_path() const { return tmp_.path() / "lib"; }
  std::filesystem::path system_path() const { return tmp_.path() / "system"; }
  std::string home() const { return home_path().string(); }

  // Members are destroyed in reverse order, so w goes first, then d and printers, and tmp_ last.
  testsupport::TempDir tmp_;
  platform::CapturePrinterSystem printers;
  ui::testing::Driver d;
  std::unique_ptr<shell::Form1> w;
};

}  // namespace quillor::circulation::testing
