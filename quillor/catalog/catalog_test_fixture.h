// Form1 in a copy of a library made by the installer, in the catalogue mode on "Edición",
// with helpers to store records behind the window's back, read what was stored and drive
// the record editor as the operator does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/codepage.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "isis/isis32.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/record_editor.h"
#include "quillor/catalog/record_layout.h"
#include "quillor/worksheet/worksheet_test_fixture.h"

namespace quillor::catalog::testing {

using Fields = std::vector<std::pair<int, std::string>>;

// A record as stored, read through a space of its own (the window's buffer is left alone):
// tag → occurrences, converted to CP1252.
struct Stored {
  std::map<int, std::vector<std::string>> fields;
  bool deleted = false;
  bool exists = false;

  std::string operator()(int tag, int occ = 1) const {
    auto it = fields.find(tag);
    return it == fields.end() || static_cast<int>(it->second.size()) < occ ? ""
                                                                           : it->second[occ - 1];
  }
  int count(int tag) const {
    auto it = fields.find(tag);
    return it == fields.end() ? 0 : static_cast<int>(it->second.size());
  }
};

class CatalogTest : public worksheet::testing::WorksheetTest {
 protected:
  RecordEditor& editor() { return w->record_editor(); }

  // Writes a new record with `fields` through BibArea; its MFN.
  int32_t Store(const Fields& fields) {
    engine::NewRecord(engine::BibArea);
    for (const auto& [tag, value] : fields)
      engine::AddField(engine::BibArea, std::to_string(tag), value);
    engine::WriteRecord(engine::BibArea);
    EXPECT_EQ(engine::LastRc, 0);
    return engine::CurrentMfn;
  }

  Stored Read(int32_t mfn) {
    Stored out;
    const int32_t space = IsisSpaNew(engine::EngineApp);
    const std::string path = engine::BibArea.path();
    if (IsisSpaMf(space, path.c_str()) == 0 && IsisRecRead(space, 0, mfn) == 0) {
      out.exists = true;
      IsisRecLeader leader{};
      IsisRecLeaderMap(space, 0, &leader);
      out.deleted = leader.status == 1;
      std::vector<char> buffer(ISIS_FIELD_SIZE);
      for (int tag = 1; tag < 1000; ++tag) {
        const int n = IsisRecFieldOcc(space, 0, tag);
        for (int occ = 1; occ <= n; ++occ) {
          IsisRecField(space, 0, tag, occ, buffer.data(), ISIS_FIELD_SIZE);
          out.fields[tag].push_back(OemToAnsi(buffer.data()));
        }
      }
    }
    IsisSpaDelete(space);
    return out;
  }

  // The operator types `mfn` into the MFN box and presses Enter.
  void Go(int32_t mfn) {
    d.Paste(*w->Find("MuestraMfn"), std::to_string(mfn));
    d.Press(*w->Find("MuestraMfn"), ui::key::kReturn);
  }
  void Click(const char* name) { d.Click(*w->Find(name)); }
  ui::Control& Box(const std::string& tag) { return Tagged("TextoCampo", tag); }

  std::string Log() {
    std::ifstream in(home_path() / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Today() { return LocalDate(); }
  int Questions(const std::string& text) {
    int n = 0;
    for (const std::string& m : d.Messages()) n += m == text;
    return n;
  }
  std::string Shown() { return w->Find("MuestraMfn")->text(); }
};

}  // namespace quillor::catalog::testing
