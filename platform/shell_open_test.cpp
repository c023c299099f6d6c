#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include "testing/testsupport.h"

namespace platform {
namespace {

class AbreConShellTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetShellOpener(&recorder_); }
  void TearDown() override { SetShellOpener(previous_); }
  RecordingShellOpener recorder_;
  ShellOpener* previous_ = nullptr;
  testsupport::TempDir tmp_;
};

TEST_F(AbreConShellTest, OpensAddressesAndExistingFilesOnly) {
  testsupport::WriteFileBytes(tmp_.file("listado.rtf"), "{\\rtf1 x}");
  const std::string file = tmp_.file("listado.rtf");
  struct Case {
    std::string target;
    bool result;
    std::string opened;  // "" when the opener must not be asked
  } cases[] = {
      {"http://www.bn.gov.ar/catalogo", true, "http://www.bn.gov.ar/catalogo"},
      {"mailto:biblioteca@escuela.edu", true, "mailto:biblioteca@escuela.edu"},
      {"www.unesco.org", true, "http://www.unesco.org"},
      {file, true, file},
      {tmp_.path().string(), true, tmp_.path().string()},
      {tmp_.file("falta.rtf"), false, ""},
      {"C:\\listado.rtf", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    recorder_.opened.clear();
    EXPECT_EQ(AbreConShell(c.target), c.result) << c.target;
    if (c.opened.empty()) {
      EXPECT_TRUE(recorder_.opened.empty()) << c.target;
    } else {
      EXPECT_EQ(recorder_.opened, std::vector<std::string>{c.opened});
    }
  }
}

TEST_F(AbreConShellTest, ReportsTheOpenersFailure) {
  recorder_.answer = false;
  EXPECT_FALSE(AbreConShell("http://x.org"));
  EXPECT_EQ(recorder_.opened.size(), 1u);
}

TEST_F(AbreConShellTest, ALeadingDashNeverReadsAsAnOption) {
  // A relative name beginning with "-" in the current folder.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.path());
  testsupport::WriteFileBytes("--help", "x");
  EXPECT_TRUE(AbreConShell("--help"));
  std::filesystem::current_path(old);
  EXPECT_EQ(recorder_.opened, std::vector<std::string>{"./--help"});
}

}  // namespace
}  // namespace platform
