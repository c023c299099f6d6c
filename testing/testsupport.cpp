#include "testing/testsupport.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "common/ascii.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  for (;;) {
    fs::path candidate = fs::temp_directory_path() /
                         ("quillor-test-" + std::to_string(gen() % 1000000000ULL));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

fs::path TestData(const std::string& relative) { return fs::path(QUILLOR_TESTDATA_DIR) / relative; }

fs::path CopyTestData(const std::string& relative, const fs::path& dest) {
  fs::path src = TestData(relative);
  fs::path target = dest / src.filename();
  fs::copy(src, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (auto& entry : fs::recursive_directory_iterator(target)) {
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
  }
  fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
  return target;
}

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

bool ProgramInstalled(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

ScopedLocale::ScopedLocale(const std::string& name) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  previous_ = current ? current : "C";
  ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

ScopedLocale::~ScopedLocale() {
  if (ok_) std::setlocale(LC_ALL, previous_.c_str());
}

const std::vector<std::string>& TestLocales() {
  static const std::vector<std::string> locales = {"C", "es_ES.UTF-8", "tr_TR.UTF-8"};
  return locales;
}

void UnderEachLocale::SetUp() {
  locale_.emplace(GetParam());
  QUILLOR_NEEDS(locale_->ok(),
                "locale " + GetParam() + " is not installed (scripts/install-deps.sh)");
}

void UnderEachLocale::TearDown() { locale_.reset(); }

std::string LocaleTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!IsAsciiAlnum(c)) c = '_';
  }
  return name;
}

}  // namespace testsupport
