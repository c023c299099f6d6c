// Test fixture of circulation: a library made by InitLibrary (the demo, or an
// empty one) copied into a temporary folder for each test, the engine started
// with the loans and users databases open, the program's day fixed, and the
// messages of the access layer captured.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/install/installer.h"
#include "testing/testsupport.h"

namespace quillor::circulation::testing {

using namespace std::chrono_literals;

// The day the template libraries are made and tests run on.
inline constexpr std::chrono::sys_days kDay{2025y / 6 / 16};
inline const std::string kDayText = "20250616";

// A library made once per test binary (the demo or the empty one).
inline const std::filesystem::path& TemplateLibrary(bool demo) {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  auto make = [](bool with_demo) {
    install::InitOptions options;
    options.target = dir->path() / (with_demo ? "demo" : "empty");
    options.demo = with_demo;
    options.today = kDay;
    install::InitResult r = install::InitLibrary(options);
    EXPECT_TRUE(r.ok) << r.message;
    return options.target;
  };
  static const std::filesystem::path demo_library = make(true);
  static const std::filesystem::path empty_library = make(false);
  return demo ? demo_library : empty_library;
}

class LibraryTest : public ::testing::Test {
 protected:
  explicit LibraryTest(bool demo = false) : demo_(demo) {}

  void SetUp() override {
    std::filesystem::copy(TemplateLibrary(demo_), home(), std::filesystem::copy_options::recursive);
    SetToday(kDay);
    engine::Options() = engine::LayerOptions{};
    engine::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    engine::StartEngine(5);
    Open(engine::LoansArea, 1, "presta");
    Open(engine::UsersArea, 2, "usua");
  }

  void TearDown() override {
    engine::StopEngine();
    engine::SetMessageSink(nullptr);
    engine::Options() = engine::LayerOptions{};
    SetToday(std::nullopt);
  }

  std::filesystem::path home() const { return tmp_.path() / "lib"; }
  std::filesystem::path loans_path() const { return home() / "presta" / "presta"; }

  // The postings (MFNs) of `term` in the area's index; empty when absent.
  std::vector<int32_t> PostingsOf(engine::WorkArea& area, const std::string& term) {
    if (!engine::TermExists(area, term)) return {};
    engine::FindRecordByKey(area, term);
    return engine::Postings;
  }

  std::vector<std::string> messages;

 private:
  void Open(engine::WorkArea& area, int entry, const std::string& name) {
    area = engine::WorkAreas[entry];
    area.folder = (home() / name).string() + "/";
    area.name = name;
    ASSERT_TRUE(engine::OpenDatabase(area));
  }

  bool demo_;
  testsupport::TempDir tmp_;
};

}  // namespace quillor::circulation::testing
