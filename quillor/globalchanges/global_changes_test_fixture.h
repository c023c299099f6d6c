// Form1 started in a fresh copy of the demo library, on the "Utilitarios" tab, with the
// worksheet of books defined; helpers to write records, read a field back as stored, set up
// a global change in the frame and run its walk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/records.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "quillor/globalchanges/frame5.h"
#include "quillor/globalchanges/walk_window.h"
#include "quillor/worksheet/worksheet_test_fixture.h"

namespace quillor::globalchanges::testing {

using Occurrences = std::vector<std::string>;
using Fields = std::vector<std::pair<int, std::string>>;

// The set-up typed into the frame.
struct Typed {
  int operation = 0;
  std::string tag{};
  std::string occurrence{};
  std::string subfield{};
  std::string old_text{};
  std::string new_text{};
  bool before = false;
};

class GlobalChangesTest : public worksheet::testing::WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ShowRecord(1);  // the books worksheet gives the default indicators
    frame().hooks().last_search_mfns = [this] { return hits; };
    w->search_scope.active = true;  // "Limitar los cambios..." enabled on the tab
    w->search_scope.mfns = {1};
    d.SelectTab(w->SolapadeCatalogacion, 2);
    d.ClearMessages();
  }

  Frame5& frame() { return w->global_changes(); }
  FormCambiosGlobales& walk() { return frame().walk_window(); }

  // A new record with `fields` (stored text as given, blanks kept); its MFN.
  int32_t WriteRecord(const Fields& fields) {
    std::vector<isis::Field> stored;
    for (const auto& [tag, value] : fields) stored.push_back({tag, value});
    engine::NewRecord(engine::BibArea);
    const int32_t mfn = engine::RecordMfn(engine::BibArea);
    EXPECT_EQ(IsisRecUpdate(engine::BibArea.space, 0, isis::DumpFields(stored).c_str()), 0);
    engine::WriteRecord(engine::BibArea);
    return mfn;
  }
  void Delete(int32_t mfn) { engine::DeleteRecord(engine::BibArea, mfn); }

  // Field `tag` of record `mfn` exactly as stored.
  Occurrences Stored(int32_t mfn, int tag) {
    engine::ReadRecord(engine::BibArea, mfn);
    const std::optional<std::vector<isis::Field>> fields =
        isis::ParseDump(engine::DumpRecordRaw(engine::BibArea));
    Occurrences out;
    for (const isis::Field& f : fields.value())
      if (f.tag == tag) out.push_back(f.value);
    return out;
  }
  // Grows with every record written (a write appends the record's new version).
  uintmax_t MasterFileSize() { return std::filesystem::file_size(home_path() / "marc/marc.mst"); }
  bool IsDeleted(int32_t mfn) {
    engine::ReadRecord(engine::BibArea, mfn);
    return engine::IsDeleted(engine::BibArea);
  }

  // Types the set-up into the frame (every box emptied first), limited to `hits` when any.
  void Type(const Typed& t) {
    for (ui::Control* box : {&frame().CampoGlobal, &frame().TxtOcurrencia, &frame().TxtSubcampo,
                             &frame().TxtViejoTexto, &frame().TxtNuevoTexto})
      box->SetText("");
    d.Click(*frame().OptionGlobales[t.operation]);
    const std::pair<ui::Control*, const std::string*> boxes[] = {
        {&frame().CampoGlobal, &t.tag},        {&frame().TxtOcurrencia, &t.occurrence},
        {&frame().TxtSubcampo, &t.subfield},   {&frame().TxtViejoTexto, &t.old_text},
        {&frame().TxtNuevoTexto, &t.new_text},
    };
    for (const auto& [box, text] : boxes)
      if (!text->empty()) d.Type(*box, *text);
    if (t.operation == static_cast<int>(Operation::kAddText))
      d.Click(*frame().OptionAgregar[t.before ? 0 : 1]);
    if ((w->CheckLimitarGlobales.value() == 1) != !hits.empty()) d.Click(w->CheckLimitarGlobales);
  }

  // Presses "cambiar"; `script` runs while the walk window is shown (none: it must not open).
  void Cambiar(std::function<void()> script = {}) {
    if (script) {
      d.OnModal("FormCambiosGlobales", [script](ui::Form&) { script(); });
    }
    d.Click(frame().BotonCambioGlobal);
  }

  // The MFN the walk shows.
  int32_t Shown() { return std::stoi(walk().lblRegistro.caption().substr(9)); }
  void Escape() { d.Press(walk().Command1, ui::key::kEscape); }

  static std::string Done(int changed) {
    return "Cambio global completado. Registros modificados: " + std::to_string(changed);
  }

  std::vector<int32_t> hits;
};

}  // namespace quillor::globalchanges::testing
