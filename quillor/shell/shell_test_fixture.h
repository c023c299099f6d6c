// A fresh program folder per test: an empty library made once per test binary with
// InitLibrary and copied, and a temporary system folder for the operator file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quillor/install/installer.h"
#include "quillor/operators/operators.h"
#include "testing/testsupport.h"

namespace quillor::shell::testing {

inline const std::filesystem::path& TemplateLibrary() {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  static const std::filesystem::path library = [] {
    install::InitOptions options;
    options.target = dir->path() / "biblioteca";
    install::InitResult r = install::InitLibrary(options);
    EXPECT_TRUE(r.ok) << r.message;
    return options.target;
  }();
  return library;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(TemplateLibrary(), home_path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(system_path());
    setenv("QUILLOR_SYSTEM_DIR", system_path().c_str(), 1);
  }
  std::filesystem::path home_path() const { return tmp_.path() / "lib"; }
  std::filesystem::path system_path() const { return tmp_.path() / "system"; }
  std::string home() const { return home_path().string(); }
  std::string system() const { return system_path().string(); }
  void Touch(const std::string& name) { testsupport::WriteFileBytes(home_path() / name, ""); }

  // Writes the operator file with (name, password, rights as "111111").
  void WriteOperators(const std::vector<std::array<std::string, 3>>& rows) {
    operators::OperatorFileOptions file{system(), std::string(kDefaultOperatorFileKey), 1000};
    std::vector<operators::Operator> table;
    for (const auto& [name, password, rights] : rows) {
      operators::Operator op{name, password, {}};
      for (int i = 0; i < operators::kRightCount; ++i) op.rights[i] = rights[i] == '1';
      table.push_back(op);
    }
    ASSERT_TRUE(operators::WriteOperatorFile(file, table));
  }

  testsupport::TempDir tmp_;
};

}  // namespace quillor::shell::testing
