/*
 * Builds the search tab's controls on an existing form, wires their events, and runs catalogue
 * searches through the engine into the shared CatalogSearch. Every search path ends in
 * EfectuaBusqueda, which stores the hit count and MFNs, shows the first hit and records the
 * expression in the history combo. The pager then walks either the hits or the whole database
 * depending on browseHits, and the "Toda la base" toggle switches between the two. The worksheet's
 * own scope (worksheetInSearch) is kept separately and changed by SetWorksheetScope. Optional
 * hooks supply the program folder, CDU use, pick lists, asking to save and loading a record into
 * the worksheet.
 */
#include "quillor/search/search_tab.h"

#include <algorithm>
#include <cmath>

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/display/record_display.h"
#include "quillor/holdings/copies.h"

namespace quillor::search {

namespace {

using engine::BibArea;
using ui::ControlKind;

// The background shown while the toggle is pressed, meaning the pager walks the whole database.
constexpr ui::Color kWholeDatabaseColour{192, 255, 192};
constexpr const char* kEmptyFieldsExpression = "D:VACIOS";
constexpr int kRows = 4;

// caption is what the button shows, tag is the joiner written into the expression, and next names
// the caption that follows on a click, so AND, OR and NOT cycle in a loop.
struct Operator {
  const char* caption;
  const char* tag;
  const char* next;
};
constexpr Operator kOperators[] = {
    {"AND", " * ", "OR"},
    {"OR", " + ", "NOT"},
    {"NOT", " ^ ", "AND"},
};

// Trims spaces only; a string made only of spaces gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Example: Of(3, 10) gives "3 de 10".
std::string Of(int32_t number, int32_t of) {
  return std::to_string(number) + " de " + std::to_string(of);
}

}  // namespace

// Build must run before SetHandlers, because the handlers look up controls by name and several of
// them exist only after Build adds them.
SearchTab::SearchTab(ui::Form& form, CatalogSearch& search, SearchTabHooks hooks)
    : form_(form), hooks_(std::move(hooks)), search_(search) {
  Build();
  SetHandlers();
}

// Dereferences the lookup result directly, so the named control has to be on the form already.
ui::Control& SearchTab::C(const char* name) const { return *form_.Find(name); }
ui::Control& SearchTab::C(const char* name, int index) const { return *form_.Array(name)[index]; }

// Without a program_folder hook the path is just "/imagenes/" followed by the file name.
std::string SearchTab::Picture(const char* name) const {
  return (hooks_.program_folder ? hooks_.program_folder() : std::string()) + "/imagenes/" + name;
}

// ---- Layout ----

void SearchTab::Build() {
  ui::Control* frame = form_.Find("Frame1");
  BuildAssisted(frame);
  BuildExpert(frame);
  BuildPager(frame);
  BuildScope();
  ui::Control* strip = form_.Find("FrameDisplay");
  // Index 0 is the small "A" and index 1 the large one; SetHandlers wires them to FontStep(-2) and
  // FontStep(+2).
  for (int i = 0; i < 2; ++i)
    form_.Add(ControlKind::kButton, "BtnFuente", i)
        .SetContainer(strip)
        .Move(6720 + i * 480, 160, 420, 375)
        .SetCaption("A")
        .SetFont(ui::Font{"MS Sans Serif", i == 0 ? 7.0 : 11.0, true})
        .SetToolTip(i == 0 ? "Letra m\xE1s chica" : "Letra m\xE1s grande");
}

void SearchTab::BuildAssisted(ui::Control* frame) {
  form_.Add(ControlKind::kLabel, "lblAsistida")
      .SetContainer(frame)
      .Move(3360, 60, 2800, 240)
      .SetCaption("B\xFAsqueda asistida");
  for (int i = 0; i < kRows; ++i) {
    // The rows are 380 twips apart, so row 3's top is 300 + 3 × 380 = 1440.
    const int top = 300 + i * 380;
    C("cmbcampo", i).Move(240, top, 2400, 315);
    // Row 0 has no operator button, which matches AssistedRow row 0 having no op; BuscarGuiado
    // reads tags only for rows 1 to 3.
    if (i > 0)
      form_.Add(ControlKind::kButton, "operadorbool", i)
          .SetContainer(frame)
          .Move(2700, top, 600, 315)
          .SetCaption(kOperators[0].caption)
          .SetTag(kOperators[0].tag);
    form_.Add(ControlKind::kTextBox, "txtvalor", i).SetContainer(frame).Move(3360, top, 2800, 315);
  }
  // Starts checked, so terms get the truncation mark "$ " unless the user unchecks it.
  form_.Add(ControlKind::kCheckBox, "CheckTruncado")
      .SetContainer(frame)
      .Move(6300, 300, 1600, 315)
      .SetCaption("Truncar t\xE9rminos")
      .SetValue(1);
  form_.Add(ControlKind::kButton, "BotonBuscarGuiado")
      .SetContainer(frame)
      .Move(6300, 680, 1300, 375)
      .SetCaption("Buscar");
  form_.Add(ControlKind::kButton, "botonLimpia")
      .SetContainer(frame)
      .Move(6300, 1120, 1600, 375)
      .SetCaption("Limpiar formulario");
}

void SearchTab::BuildExpert(ui::Control* frame) {
  form_.Add(ControlKind::kLabel, "lblExperta")
      .SetContainer(frame)
      .Move(8000, 60, 3100, 240)
      .SetCaption("B\xFAsqueda experta en lenguaje ISIS ");
  form_.Add(ControlKind::kTextBox, "TextoBusquedaExperta")
      .SetContainer(frame)
      .Move(8000, 300, 3000, 480)
      .SetMultiLine(true);
  form_.Add(ControlKind::kButton, "BuscarExperta")
      .SetContainer(frame)
      .Move(8000, 1000, 1000, 375)
      .SetCaption("Buscar");
  form_.Add(ControlKind::kLabel, "lblEspeciales")
      .SetContainer(frame)
      .Move(9100, 800, 1900, 200)
      .SetCaption("B\xFAsquedas especiales");
  form_.Add(ControlKind::kButton, "BtnVacios")
      .SetContainer(frame)
      .Move(9100, 1000, 1900, 375)
      .SetCaption("Buscar vac\xEDos");
  form_.Add(ControlKind::kLabel, "lblAnteriores")
      .SetContainer(frame)
      .Move(8000, 1420, 3000, 200)
      .SetCaption("B\xFAsquedas anteriores");
  form_.Add(ControlKind::kComboBox, "ComboBusquedasAnteriores")
      .SetContainer(frame)
      .Move(8000, 1620, 2000, 315);
  form_.Add(ControlKind::kButton, "botonBusquedaAnterior")
      .SetContainer(frame)
      .Move(10060, 1600, 940, 375)
      .SetCaption("Buscar");
}

void SearchTab::BuildPager(ui::Control* frame) {
  const char* captions[] = {"<<", "<", ">", ">>"};
  const int top = 1800;
  for (int i = 0; i < 4; ++i) {
    // Buttons 0 and 1 sit at left 240 and 720, buttons 2 and 3 at 2120 and 2600; MfnActual fills
    // the gap at 1220.
    const int left = i < 2 ? 240 + i * 480 : 2120 + (i - 2) * 480;
    form_.Add(ControlKind::kButton, "MueveenBusqueda", i)
        .SetContainer(frame)
        .Move(left, top, 450, 315)
        .SetCaption(captions[i]);
  }
  // Starts disabled, showing "1"; a search with hits, the toggle or Editar's path enable it.
  form_.Add(ControlKind::kTextBox, "MfnActual")
      .SetContainer(frame)
      .Move(1220, top, 870, 315)
      .SetText("1")
      .SetEnabled(false)
      .SetToolTip("MFN");
  form_.Add(ControlKind::kLabel, "lblOrdinal").SetContainer(frame).Move(3200, top + 40, 2000, 285);
  form_.Add(ControlKind::kCheckBox, "OptionTodalaBase")
      .SetContainer(frame)
      .Move(5300, top, 1300, 315)
      .SetCaption("Toda la base")
      .SetGraphical(true);
}

void SearchTab::BuildScope() {
  ui::Control* frame = form_.Find("FrameRegistro");
  form_.Add(ControlKind::kPicture, "imgAlcance")
      .SetContainer(frame)
      .Move(11600, 120, 480, 330)
      .SetPicture(Picture("browse.bmp"))
      .SetToolTip("Alcance de la navegaci\xF3n");
  form_.Add(ControlKind::kLabel, "lblalcance")
      .SetContainer(frame)
      .Move(11400, 450, 1100, 200)
      .SetCaption("toda la base");
  // LabelBus stays hidden until SetWorksheetScope(true) shows the worksheet's position in the
  // hits.
  C("LabelBus").SetVisible(false);
}

void SearchTab::SetHandlers() {
  C("BotonBuscarGuiado").OnClick = [this] { BuscarGuiado(); };
  C("botonLimpia").OnClick = [this] { Limpiar(); };
  C("BuscarExperta").OnClick = [this] { BuscarExperta(); };
  C("BtnVacios").OnClick = [this] { BuscarVacios(); };
  C("botonBusquedaAnterior").OnClick = [this] { BusquedaAnterior(); };
  for (ui::Control* b : form_.Array("operadorbool").Elements())
    b->OnClick = [this](ui::Control& c) { CycleOperator(c); };
  for (ui::Control* box : form_.Array("txtvalor").Elements())
    box->OnKeyDown = [this](ui::Control& c, int& key, int) {
      if (key == ui::key::kReturn) {
        key = 0;
        BuscarGuiado();
      } else if (key == ui::key::kF3 && hooks_.open_pick_list) {
        hooks_.open_pick_list(c.index());
      }
    };
  for (ui::Control* b : form_.Array("MueveenBusqueda").Elements())
    b->OnClick = [this](ui::Control& c) { Pager(c.index()); };
  C("MfnActual").OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key != ui::key::kReturn) return;
    key = 0;
    MfnActualEnter();
  };
  C("OptionTodalaBase").OnClick = [this] { ToggleClicked(); };
  C("imgAlcance").OnMouseDown = [this](ui::Control&, const ui::MouseEvent&) { ScopeClicked(); };
  C("BotonEditar").OnClick = [this] { Editar(); };
  C("BotonFormato").OnClick = [this] { Formato(); };
  C("BtnFuente", 0).OnClick = [this] { FontStep(-2); };
  C("BtnFuente", 1).OnClick = [this] { FontStep(+2); };
  ui::Control& display = C("RichDisplay");
  // The link opened is the one at the display's caret position when the click happens.
  display.OnClick = [&display] { display::OpenLinkAt(display.rich(), display.sel_start()); };
}

// ---- Searching ----

void SearchTab::BuscarGuiado() {
  std::array<AssistedRow, kRows> rows;
  for (int i = 0; i < kRows; ++i) {
    rows[i].field = C("cmbcampo", i).text();
    rows[i].value = C("txtvalor", i).text();
    if (i > 0) rows[i].op = C("operadorbool", i).tag();
  }
  // The checkbox counts as checked only when its value is exactly 1.
  const std::string expression = AssistedExpression(rows, C("CheckTruncado").value() == 1);
  // When every row is empty, nothing is searched and no state changes.
  if (expression.empty()) return;
  // Only the expert box gets the trimmed text. The search and the history get the untrimmed
  // expression, which ends in "$ " when truncating.
  C("TextoBusquedaExperta").SetText(Trimmed(expression));
  EfectuaBusqueda(expression);
}

void SearchTab::BuscarExperta() {
  const std::string expression = C("TextoBusquedaExperta").text();
  if (!expression.empty()) EfectuaBusqueda(expression);
}

void SearchTab::BuscarVacios() {
  C("TextoBusquedaExperta").SetText(kEmptyFieldsExpression);
  BuscarExperta();
}

void SearchTab::BusquedaAnterior() {
  const std::string expression = C("ComboBusquedasAnteriores").text();
  // Clears the rows and the expert box, then searches the chosen expression as given.
  Limpiar();
  EfectuaBusqueda(expression);
}

void SearchTab::Limpiar() {
  for (ui::Control* box : form_.Array("txtvalor").Elements()) box->SetText("");
  C("TextoBusquedaExperta").SetText("");
  SetDefaultFields();
}

void SearchTab::SetDefaultFields() {
  // Centro is detected from the list itself: it holds the three norm names in addition to the
  // ordinary list.
  const bool centro = C("cmbcampo", 0).list_count() > static_cast<int>(FieldNames(false).size());
  const std::array<int, 4> defaults = DefaultFields(centro);
  for (int i = 0; i < kRows; ++i) C("cmbcampo", i).SetListIndex(defaults[i]);
}

// A caption not found in kOperators leaves the button unchanged.
void SearchTab::CycleOperator(ui::Control& button) {
  for (const Operator& op : kOperators) {
    if (button.caption() != op.caption) continue;
    for (const Operator& next : kOperators)
      if (std::string_view(next.caption) == op.next)
        button.SetCaption(next.caption).SetTag(next.tag);
    return;
  }
}

void SearchTab::EfectuaBusqueda(const std::string& expression) {
  // SearchMfns receives a local copy, so whatever it does to its argument, the history still gets
  // `expression` as the caller passed it.
  std::string normalised = expression;
  const int32_t n = engine::SearchMfns(BibArea, normalised);
  search_.count = n;
  // The MFNs are stored even when there are no hits; NoHits then clears active, so hits() returns
  // none.
  search_.mfns = engine::HitMfns;
  if (n <= 0) {
    NoHits();
    return;
  }
  search_.active = true;
  ui::Control& toggle = C("OptionTodalaBase");
  // A pressed toggle is raised, so the pager walks the new hits rather than the whole database.
  if (toggle.value() == 1) toggle.SetValue(0);  // raised: back to the hits
  C("lblOrdinal").SetCaption(Of(1, n));
  search_.position = 1;
  C("MfnActual").SetEnabled(true).SetText(std::to_string(search_.mfns[0]));
  MuestraRegistroBuscado(search_.mfns[0]);
  search_.browseHits = true;
  ui::Control& previous = C("ComboBusquedasAnteriores");
  // The newest expression goes to the top of the history and is selected. Repeating a search adds
  // it again.
  previous.AddItem(expression, 0);
  previous.SetListIndex(0);
}

void SearchTab::NoHits() {
  search_.active = false;
  // A failed search also puts the worksheet back on the whole database, then hides and clears the
  // display.
  SetWorksheetScope(false);
  C("lblOrdinal").SetCaption(kNoHits);
  C("MfnActual").SetText("0").SetEnabled(false);
  C("FrameDisplay").SetVisible(false);
  C("RichDisplay").SetTextRtf("");
  C("ComboBusquedasAnteriores").SetText("");
}

void SearchTab::MuestraRegistroBuscado(int32_t mfn) {
  engine::ReadRecord(BibArea, mfn);
  ShowRead(display::BannerBorrado);
}

// The record just read in the current display format, or `deleted_banner`.
void SearchTab::ShowRead(const char* deleted_banner) {
  ui::Control& display = C("RichDisplay");
  if (engine::IsDeleted(BibArea)) {
    display.SetTextRtf(deleted_banner);
    return;
  }
  C("FrameDisplay").SetVisible(true);
  // The current format is passed for both arguments. Without a uses_cdu hook, CDU use is taken as
  // true.
  display.SetTextRtf(display::FormateaRegistro(catalog::FormatoActual, catalog::FormatoActual,
                                               hooks_.uses_cdu ? hooks_.uses_cdu() : true));
}

// ---- The pager ----

int32_t SearchTab::ShownMfn() const {
  // The MFN shown is the number that LeadingNumber takes from MfnActual's text, so the box's text
  // (not the buffer) decides which record the pager, Editar and Formato act on.
  return static_cast<int32_t>(holdings::LeadingNumber(C("MfnActual").text()));
}

void SearchTab::Pager(int button) {
  if (search_.browseHits) {
    // While walking hits after a search that found nothing, the buttons do nothing at all, not
    // even a reread.
    if (!search_.active) return;
    PageHits(button);
  } else {
    PageDatabase(button);
  }
  // Both paging modes only rewrite MfnActual; this step turns that text into CurrentMfn and shows
  // the record.
  engine::CurrentMfn = ShownMfn();
  MuestraRegistroBuscado(engine::CurrentMfn);
}

// Buttons: 0 first, 1 previous, 2 next, anything else last. active is set only when count > 0, so
// the clamp range 1..n is never empty. Example with n = 5 and k = 5: next leaves k at 5.
void SearchTab::PageHits(int button) {
  int& k = search_.position;
  const int n = search_.count;
  switch (button) {
    case 0:
      k = 1;
      break;
    case 1:
      if (k >= 2) --k;
      break;
    case 2:
      if (k < n) ++k;
      break;
    default:
      k = n;
      break;
  }
  k = std::clamp(k, 1, n);
  C("MfnActual").SetText(std::to_string(search_.mfns[static_cast<size_t>(k) - 1]));
  C("lblOrdinal").SetCaption(Of(k, n));
}

void SearchTab::PageDatabase(int button) {
  const int32_t last = engine::LastMfn(BibArea);
  // The shown MFN is first clamped into 1..last (at least 1). Example: with last 100 and 250 in
  // the box, m becomes 100 and "next" keeps it at 100.
  int32_t m = std::clamp(ShownMfn(), 1, std::max(last, 1));
  switch (button) {
    case 0:
      m = 1;
      break;
    case 1:
      if (m > 1) --m;
      break;
    case 2:
      if (m < last) ++m;
      break;
    default:
      m = std::max(last, 1);
      break;
  }
  C("MfnActual").SetText(std::to_string(m));
  C("lblOrdinal").SetCaption(Of(m, last));
}

// Enter in MfnActual: 0, text and negative numbers show MFN 1; beyond the last, the last.
void SearchTab::MfnActualEnter() {
  const int32_t last = engine::LastMfn(BibArea);
  const int32_t m = std::clamp(ShownMfn(), 1, std::max(last, 1));
  C("MfnActual").SetText(std::to_string(m));
  // Typing an MFN always switches to walking the whole database: the toggle is pressed and the
  // history text is cleared.
  search_.browseHits = false;
  C("OptionTodalaBase").SetValue(1);
  C("ComboBusquedasAnteriores").SetText("");
  MuestraRegistroBuscado(m);
  C("lblOrdinal").SetCaption(Of(m, last));
}

// ---- "Toda la base" ----

void SearchTab::ToggleClicked() {
  // Reads the toggle's value after the click, which says whether the click pressed it or raised
  // it.
  if (C("OptionTodalaBase").value() == 1)
    TogglePressed();
  else
    ToggleRaised();
}

void SearchTab::TogglePressed() {
  C("OptionTodalaBase").SetBackColor(kWholeDatabaseColour);
  search_.browseHits = false;
  // With an active search, CurrentMfn becomes the first hit. Otherwise the record in BibArea's
  // buffer becomes the one shown and counted.
  if (search_.active) {
    engine::CurrentMfn = search_.mfns[0];
  } else {
    engine::CurrentMfn = engine::RecordMfn(BibArea);
    C("MfnActual").SetText(std::to_string(engine::CurrentMfn));
    MuestraRegistroBuscado(engine::CurrentMfn);
  }
  C("lblOrdinal").SetCaption(Of(engine::CurrentMfn, engine::LastMfn(BibArea)));
  C("ComboBusquedasAnteriores").SetText("");
  C("MfnActual").SetEnabled(true);
}

void SearchTab::ToggleRaised() {
  ui::Control& toggle = C("OptionTodalaBase");
  if (!search_.active) {
    // Raising the toggle with no active search is undone.
    toggle.SetValue(1);  // the whole database stays the only scope
    return;
  }
  toggle.SetBackColor(std::nullopt);
  search_.browseHits = true;
  // Raising the toggle restarts the walk at the first hit and puts the worksheet back on the whole
  // database.
  search_.position = 1;
  C("lblOrdinal").SetCaption(Of(1, search_.count));
  C("MfnActual").SetEnabled(true).SetText(std::to_string(search_.mfns[0]));
  MuestraRegistroBuscado(search_.mfns[0]);
  SetWorksheetScope(false);
  ui::Control& previous = C("ComboBusquedasAnteriores");
  // Selects the newest expression, the one EfectuaBusqueda put at index 0.
  if (previous.list_count() > 0) previous.SetListIndex(0);
}

void SearchTab::EnterCatalogue() {
  SetWorksheetScope(false);
  // Applies whatever state the toggle is in after the worksheet scope is reset.
  ToggleClicked();
}

// ---- The worksheet's scope and "Editar" ----

void SearchTab::SetWorksheetScope(bool in_search) {
  search_.worksheetInSearch = in_search;
  C("imgAlcance").SetPicture(Picture(in_search ? "busqueda.bmp" : "browse.bmp"));
  C("lblalcance").SetCaption(in_search ? "la b\xFAsqueda" : "toda la base");
  ui::Control& position = C("LabelBus");
  // The worksheet's walk always starts at the first hit, so the label opens at "1 de count".
  if (in_search) position.SetCaption(Of(1, search_.count));
  position.SetVisible(in_search);
}

// The worksheet then walks the hits from the first, which it shows (after the question
// about unsaved edits, so that the next save cannot write them over that hit).
void SearchTab::ScopeClicked() {
  // A second click only returns the worksheet to the whole database.
  if (search_.worksheetInSearch) {
    SetWorksheetScope(false);
    return;
  }
  if (!search_.active) return;
  // A false answer from ask_to_save cancels the switch, leaving the scope and the worksheet as
  // they were.
  if (hooks_.ask_to_save && !hooks_.ask_to_save()) return;
  SetWorksheetScope(true);
  const int32_t first = search_.mfns[0];
  C("MuestraMfn").SetText(std::to_string(first));
  engine::CurrentMfn = first;
  if (hooks_.load_record) hooks_.load_record(first);
}

void SearchTab::Editar() {
  // The MFN is read before anything else runs. The catalogue tab is selected even when saving is
  // then refused, but the record loads only after a true answer.
  const int32_t mfn = ShownMfn();
  C("SolapadeCatalogacion").SetTab(0);
  if (hooks_.ask_to_save && !hooks_.ask_to_save()) return;
  C("MuestraMfn").SetText(C("MfnActual").text());
  engine::CurrentMfn = mfn;
  if (hooks_.load_record) hooks_.load_record(mfn);
  SetWorksheetScope(false);
}

// ---- The display strip ----

void SearchTab::Formato() {
  catalog::FormatoActual = display::NextFormat(catalog::FormatoActual);
  // Rereads the shown MFN so that the display uses the new format; a deleted record gets the
  // format's own banner instead.
  engine::ReadRecord(BibArea, ShownMfn());
  ShowRead(display::BannerBorradoFormato);
}

void SearchTab::FontStep(int delta) {
  ui::Control& display = C("RichDisplay");
  // The current size is rounded before stepping, so 9.75 points become 10 and then 12 with the
  // larger button.
  display.SetFontSize(std::round(display.font().size) + delta);
}

}  // namespace quillor::search
