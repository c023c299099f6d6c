// The quillor program as a whole, run as a process: the commands that make a library, the
// one-copy rule and the usage message.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/process.h"
#include "quillor/shell/instance_lock.h"
#include "testing/testsupport.h"

namespace {

// Runs quillor with `args` under `timeout`, so that a window left waiting fails the test
// (status 124) instead of hanging it.
platform::RunResult Quillor(std::vector<std::string> args) {
  std::vector<std::string> argv{"timeout", "60", QUILLOR_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return platform::RunProgram(argv, platform::Wait::kYes);
}

TEST(QuillorMain, InitMakesALibraryAndASecondCopyOnItEndsSilently) {
  testsupport::TempDir tmp;
  const std::string library = tmp.file("biblioteca");
  ASSERT_TRUE(Quillor({"--init", library}).ok());
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "biblioteca" / "marc" / "marc.mst"));

  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QUILLOR_SYSTEM_DIR", tmp.file("system").c_str(), 1);
  quillor::shell::InstanceLock running;  // the copy already running
  ASSERT_TRUE(running.Acquire(library));
  platform::RunResult second = Quillor({"--home", library});
  EXPECT_TRUE(second.ok()) << second.exit_code;
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "system" / "quillor1.ini"));  // no login
}

TEST(QuillorMain, UnknownArgumentsShowTheUsage) {
  EXPECT_EQ(Quillor({"--nonsense"}).exit_code, 2);
  EXPECT_EQ(Quillor({"--home"}).exit_code, 2);
}

}  // namespace
