#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "testing/testsupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RunProgramTest, ReportsExitStatusSignalsAndFailuresToStart) {
  struct Case {
    std::vector<std::string> argv;
    bool started, exited;
    int exit_code, signal;
  } cases[] = {
      {{"true"}, true, true, 0, 0},
      {{"sh", "-c", "exit 7"}, true, true, 7, 0},
      {{"sh", "-c", "kill -TERM $$"}, true, false, -1, 15},
      {{"/no/such/program"}, false, false, -1, 0},
      {{"no-such-program-on-path"}, false, false, -1, 0},
      {{}, false, false, -1, 0},
  };
  for (const Case& c : cases) {
    RunResult r = RunProgram(c.argv, Wait::kYes);
    std::string what = c.argv.empty() ? "(empty)" : c.argv.back();
    EXPECT_EQ(r.started, c.started) << what;
    EXPECT_EQ(r.exited, c.exited) << what;
    EXPECT_EQ(r.exit_code, c.exit_code) << what;
    EXPECT_EQ(r.signal, c.signal) << what;
    EXPECT_EQ(r.error.empty(), c.started) << what << ": " << r.error;
  }
}

TEST(RunProgramTest, ArgumentsReachTheProgramUnchanged) {
  testsupport::TempDir tmp;
  // Blanks, quotes and shell syntax inside an argument are plain data.
  const std::string tricky = "a b; echo 'x' $(rm -rf /) > \"y\" *";
  RunResult r = RunProgram({"sh", "-c", "printf %s \"$1\" > out.txt", "sh", tricky}, Wait::kYes,
                           tmp.path().string());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(testsupport::ReadFileBytes(tmp.path() / "out.txt"), tricky);
}

TEST(RunProgramTest, WithoutWaitingReturnsWhileTheProgramRuns) {
  testsupport::TempDir tmp;
  fs::path gate = tmp.path() / "gate";
  fs::path done = tmp.path() / "done";
  // The program waits for a file that we create only after RunProgram returned.
  RunResult r = RunProgram({"sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done; touch \"$2\"",
                            "sh", gate.string(), done.string()},
                           Wait::kNo);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_FALSE(r.exited);
  testsupport::WriteFileBytes(gate, "");
  for (int i = 0; i < 500 && !fs::exists(done); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::exists(done));
}

TEST(RunProgramTest, AMissingWorkingFolderIsAFailureToStart) {
  RunResult r = RunProgram({"true"}, Wait::kYes, "/no/such/folder");
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace platform
