// Form1 on "Edición" in a copy of the demo library or of an empty one, with helpers to open
// FormAnalitica as the operator does and to read the links of stored records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quillor/analytics/analytic_links.h"
#include "quillor/analytics/analytic_records.h"
#include "quillor/analytics/form_analitica.h"
#include "quillor/catalog/catalog_test_fixture.h"

namespace quillor::analytics::testing {

using catalog::HostMfn;
using catalog::WorksheetMfn;
using catalog::testing::Fields;
using catalog::testing::Stored;

inline const std::filesystem::path& EmptyLibrary() {
  static const std::filesystem::path library = worksheet::testing::MakeLibrary({}, false);
  return library;
}

class AnalyticsTest : public catalog::testing::CatalogTest {
 protected:
  // Clicks "A" and runs `script` on the dialog; the script leaves it hidden (Proceder,
  // Cancelar) or the helper cancels it.
  void WithDialog(const std::function<void(FormAnalitica&)>& script) {
    d.OnModal("FormAnalitica", [&](ui::Form& f) {
      FormAnalitica& dialog = static_cast<FormAnalitica&>(f);
      script(dialog);
      if (dialog.visible()) d.Click(dialog.Command2);
    });
    Click("BotonAnalitica");
  }
  // Chooses `option`, types `host` or chooses entry `listed` of List1 (from 0), and presses
  // "Proceder"; true when the dialog closed.
  bool Proceed(int option, const std::string& host = "", int listed = -1) {
    bool closed = false;
    WithDialog([&](FormAnalitica& dialog) {
      d.Click(*dialog.Option1()[option]);
      if (!host.empty()) d.Type(dialog.TextMadre, host);
      if (listed >= 0) d.Choose(dialog.List1, listed);
      d.Click(dialog.Command1);
      closed = !dialog.visible();
    });
    return closed;
  }
  // Every MFN that tag 900 of `mfn` names, in order.
  std::vector<std::string> Listed(int32_t mfn) {
    const Stored r = Read(mfn);
    std::vector<std::string> out;
    for (int occ = 1; occ <= r.count(900); ++occ) out.push_back(r(900, occ));
    return out;
  }
  // The host entry of stored record `mfn`, as ArmaCampo773 gives it.
  std::string EntryOf(int32_t mfn) {
    const std::string entry = HostEntryOf(mfn);
    editor().RestoreWorksheetRecord();
    return entry;
  }
  // Subfield a of 245 of stored record `mfn`.
  std::string Title(int32_t mfn) {
    const std::string field = Read(mfn)(245);
    const size_t a = field.find("^a");
    if (a == std::string::npos) return "";
    return field.substr(a + 2, field.find('^', a + 2) - (a + 2));
  }
  bool Grey() { return w->Fields.back_color() == ui::Color(142, 142, 142); }
  void Modify() {
    d.Type(Box("24501a"), " (bis)");
    ASSERT_TRUE(worksheet::RecordModified);
  }
};

// The same in an empty library that each test fills.
class EmptyLibraryTest : public AnalyticsTest {
 protected:
  const std::filesystem::path& Library() override { return EmptyLibrary(); }
};

}  // namespace quillor::analytics::testing
