#include "platform/system_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "testing/testsupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SystemFolderTest, ChoosesByEnvironmentAndCreatesTheFolder) {
  testsupport::TempDir tmp;
  const std::string root = tmp.path().string();
  struct Case {
    std::optional<std::string> system_dir, xdg, home;
    std::string expected;
  } cases[] = {
      {root + "/sys/a", root + "/xdg", root + "/home", root + "/sys/a"},
      {"", root + "/xdg", root + "/home", root + "/xdg/quillor"},
      {std::nullopt, root + "/xdg", root + "/home", root + "/xdg/quillor"},
      {std::nullopt, "relative/xdg", root + "/home", root + "/home/.config/quillor"},
      {std::nullopt, std::nullopt, root + "/home2", root + "/home2/.config/quillor"},
      {root + "/trailing/", std::nullopt, root + "/home", root + "/trailing"},
  };
  for (const Case& c : cases) {
    ScopedEnv sys("QUILLOR_SYSTEM_DIR", c.system_dir);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(WindowsFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
  }
}

}  // namespace
}  // namespace platform
