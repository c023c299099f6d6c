// Temporary libraries for the conversion tests: an empty one and a copy of
// the demo, made once per test binary with InitLibrary and copied per test,
// and helpers that read databases and ISO files back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "isis/iso/iso2709.h"
#include "quillor/conversion/conversion_commands.h"
#include "quillor/conversion/record_space.h"
#include "quillor/install/installer.h"
#include "quillor/shell/settings.h"
#include "testing/testsupport.h"

namespace quillor::conversion::testing {

namespace fs = std::filesystem;

// Institution values with the characters that once broke every record.
inline constexpr const char* kInstitutionCode = "AR-SfO'Higgins@1";
inline constexpr const char* kInstitutionLocation = "^aBiblioteca \"O'Higgins\" @ Santa Fe^bSanta Fe";

inline const fs::path& TemplateLibrary(bool demo) {
  static testsupport::TempDir* dir = new testsupport::TempDir;  // lives for the binary
  auto make = [](bool with_demo) {
    install::InitOptions options;
    options.target = dir->path() / (with_demo ? "demo" : "empty");
    options.demo = with_demo;
    install::InitResult r = install::InitLibrary(options);
    EXPECT_TRUE(r.ok) << r.message;
    shell::Settings settings;
    settings.InstitutionCode = kInstitutionCode;
    settings.InstitutionLocation = kInstitutionLocation;
    shell::WriteInstallationFile(shell::InstallationFilePath(options.target.string()), settings);
    return options.target;
  };
  static const fs::path empty = make(false);
  static const fs::path with_demo = make(true);
  return demo ? with_demo : empty;
}

// Every record of a database (deleted ones too), in MFN order.
inline std::vector<isis::Record> ReadDatabase(const std::string& db) {
  const int32_t app = IsisAppNew();
  std::vector<isis::Record> records;
  {
    RecordSpace space(app);
    if (space.Open(db)) {
      for (int32_t mfn = 1; mfn <= space.LastMfn(); ++mfn) {
        isis::Record r;
        if (space.Read(mfn, r)) records.push_back(std::move(r));
      }
    }
  }
  IsisAppDelete(app);
  return records;
}

// Every record of an ISO file, with its leader in field 3000.
inline std::vector<isis::Record> ReadIso(const std::string& file) {
  std::vector<isis::Record> records;
  isis::IsoReader reader;
  if (!reader.Open(file).ok()) return records;
  isis::Record r;
  while (reader.Next(r) == isis::IsoReadResult::kRecord) {
    r.add(3000, reader.leader());
    records.push_back(r);
  }
  return records;
}

inline void CreateDatabase(const std::string& db) {
  const int32_t app = IsisAppNew();
  const int32_t space = IsisSpaNew(app);
  IsisSpaMf(space, db.c_str());
  IsisSpaMfCreate(space);
  IsisAppDelete(app);
}

// A record's fields as comparable text.
inline std::string Dump(const isis::Record& r) { return isis::DumpFields(r.fields); }

// The values of `tag` in a record, in order.
inline std::vector<std::string> Values(const isis::Record& r, int tag) {
  std::vector<std::string> out;
  for (std::string_view v : r.values(tag)) out.emplace_back(v);
  return out;
}

// Subfield `code` of a field text, "" when absent.
inline std::string Subfield(std::string_view field, char code) {
  const size_t at = field.find(std::string("^") + code);
  if (at == std::string_view::npos) return {};
  const size_t end = field.find('^', at + 2);
  return std::string(field.substr(at + 2, end == std::string_view::npos ? end : end - at - 2));
}

struct CommandResult {
  int code = 0;
  std::string err;
};

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(TemplateLibrary(false), home_path(), fs::copy_options::recursive);
    fs::copy(TemplateLibrary(true), demo_path(), fs::copy_options::recursive);
  }
  fs::path home_path() const { return tmp_.path() / "lib"; }
  fs::path demo_path() const { return tmp_.path() / "demo"; }
  std::string home() const { return home_path().string(); }
  std::string demo() const { return demo_path().string(); }
  std::string bib() const { return home() + "/marc/marc"; }
  std::string demo_bib() const { return demo() + "/marc/marc"; }
  std::string file(const std::string& name) const { return tmp_.file(name); }
  // Another empty library, under the test's folder: its program folder.
  std::string FreshLibrary(const std::string& name) {
    fs::copy(TemplateLibrary(false), tmp_.path() / name, fs::copy_options::recursive);
    return (tmp_.path() / name).string();
  }

  CommandResult Import(const std::string& into, std::vector<std::string> args) {
    std::ostringstream err;
    const int code = ImportCommand(into, args, err);
    return {code, err.str()};
  }
  CommandResult Export(const std::string& from, std::vector<std::string> args) {
    std::ostringstream err;
    const int code = ExportCommand(from, args, err);
    return {code, err.str()};
  }

  testsupport::TempDir tmp_;
};

}  // namespace quillor::conversion::testing
