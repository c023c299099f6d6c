// Test helpers: a temporary folder removed at the end of the test, and access
// to the shared test data (which tests must copy before opening, since opening
// a database may write to it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Absolute path of a file or folder under the shared test data.
std::filesystem::path TestData(const std::string& relative);

// Copies a folder of the shared test data (for example "isis/cds") into
// `dest` and makes the copies writable. Returns dest / last component.
std::filesystem::path CopyTestData(const std::string& relative,
                                   const std::filesystem::path& dest);

// Whole content of a file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

// Whether the tests run under continuous integration (the variable CI is set
// and not empty). There a missing peer tool or locale is a fault of the
// machine's setup, so the tests that need one fail instead of skipping.
bool UnderCi();

// Whether `program` is found on the PATH.
bool ProgramInstalled(const std::string& program);

// The C library's locale set to `name` in every category for the life of the
// object, as a desktop toolkit sets the user's at start, and the previous one
// restored after. When the system lacks `name`, ok() is false and nothing
// changes.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string previous_;
  bool ok_ = false;
};

// The locales that locale-sensitive code is tested under: C, one that writes
// a decimal comma (es_ES.UTF-8) and one whose "i" has a dotted capital and
// whose "I" a dotless small letter (tr_TR.UTF-8).
const std::vector<std::string>& TestLocales();

// A test that runs once under each of TestLocales() (instantiate it with
// QUILLOR_UNDER_EACH_LOCALE). A fixture that overrides SetUp calls this one's
// first.
class UnderEachLocale : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::optional<ScopedLocale> locale_;
};

// The test name suffix for a locale: its name with "_" for other characters.
std::string LocaleTestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace testsupport

// Skips the current test with `what` when `condition` is false, or fails it
// under CI (see UnderCi). Returns from the test body or SetUp it is used in.
#define QUILLOR_NEEDS(condition, what)                                              \
  do {                                                                              \
    if (!(condition)) {                                                             \
      if (::testsupport::UnderCi()) GTEST_FAIL() << (what) << " (needed under CI)"; \
      GTEST_SKIP() << (what);                                                       \
    }                                                                               \
  } while (0)

#define QUILLOR_UNDER_EACH_LOCALE(Suite)                                                      \
  INSTANTIATE_TEST_SUITE_P(Locales, Suite, ::testing::ValuesIn(::testsupport::TestLocales()), \
                           ::testsupport::LocaleTestName)
