// tesmocd and tesmonew add records to a library while a quillor process has
// it open and saves records of its own: every record is stored whole and
// indexed, and the database passes mx's structural check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/records.h"
#include "engine/terms.h"
#include "platform/process.h"
#include "tesmocd/main_form.h"
#include "tesmonew/tesmo_form.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace {

namespace fs = std::filesystem;

bool WaitFor(const fs::path& file) {
  for (int i = 0; i < 6000 && !fs::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(file);
}

int HitsIn(const std::string& db, std::string expression) {
  engine::StartEngine(0);
  EXPECT_TRUE(engine::OpenDatabase(db));
  const int hits = engine::SearchMfns(engine::WorkAreas[0], expression);
  engine::StopEngine();
  return hits;
}

TEST(ConcurrentWriters, BothProgramsWriteBesideARunningQuillor) {
  testsupport::TempDir dir;
  const fs::path library = dir.path() / "biblioteca", control = dir.path() / "control";
  fs::create_directories(control);
  // However the test ends, the holder is told to stop.
  struct StopHolder {
    fs::path stop;
    ~StopHolder() { std::ofstream(stop) << "stop\n"; }
  } stop_holder{control / "stop"};
  // The holder makes the demo library, with its reference catalogue.
  ASSERT_TRUE(
      platform::RunProgram({"env", "QT_QPA_PLATFORM=offscreen", QUILLOR_HOLDER, library.string(),
                            (dir.path() / "system").string(), control.string()},
                           platform::Wait::kNo)
          .started);
  ASSERT_TRUE(WaitFor(control / "ready"));
  const std::string catalogue = (library / "marc/marc.mst").string();
  const std::string db = (library / "marc/marc").string();
  const std::string copied = "T:BREVE HISTORIA CONTEMPORANEA DE";  // the first hit of HISTORIA
  const int copied_before = HitsIn(db, copied);
  constexpr int kRounds = 5;
  {
    ui::testing::Driver d;
    for (int round = 0; round < kRounds; ++round) {
      tesmocd::Form1 cd(library.string());  // tesmocd.cfg of the demo
      cd.Show();
      d.Type(cd.TxtExpresion, "historia\r");
      ASSERT_GT(cd.catalogues().hit_count(), 0);
      d.AnswerNext(ui::MsgAnswer::kYes);
      d.Click(cd.Command1);
      EXPECT_EQ(d.LastMessage().rfind("Se ha copiado el registro a la base " + catalogue, 0), 0u);
      cd.Unload();

      tesmonew::Form1 tesmo({library.string(), testsupport::TestData("marc/marc8.dat").string()});
      ASSERT_TRUE(tesmo.Start());
      d.FileNext(catalogue);
      tesmo.Show();
      d.AnswerNext(ui::MsgAnswer::kYes);
      d.Click(tesmo.Command1);
      EXPECT_TRUE(tesmo.lblMfn.visible());
      tesmo.Unload();
    }
  }
  std::ofstream(control / "stop") << "stop\n";
  ASSERT_TRUE(WaitFor(control / "done"));
  const int saved = std::stoi(testsupport::ReadFileBytes(control / "done"));
  EXPECT_GT(saved, 0);

  EXPECT_TRUE(platform::RunProgram({MX_BINARY, db, "verify"}, platform::Wait::kYes).ok());
  EXPECT_EQ(HitsIn(db, copied), copied_before + kRounds);
  EXPECT_EQ(HitsIn(db, "P:LONELINESS"), kRounds);
  EXPECT_EQ(HitsIn(db, "P:QUILLOR"), saved);
}

}  // namespace
