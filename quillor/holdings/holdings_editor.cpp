/*
 * Lays out and drives the holdings editor. It places eleven labelled boxes and combo boxes in the
 * frame on a grid of three rows and four columns, and sets the handlers of the tab strip, the
 * Inventario menu and the boxes. The copy table holds one Ejemplar per tab, and kBoxes ties each
 * control to its field, so ShownCopy and FillControls move a whole copy between the controls and
 * an element. LoadFromRecord and AppendToRecord move the table from and to field 859, and the
 * inventory box pads numbers, proposes the next one on F3 and refuses duplicates.
 */
#include "quillor/holdings/holdings_editor.h"

#include <algorithm>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "ui/dialogs.h"

namespace quillor::holdings {

namespace {

using ui::ControlKind;

// Each cell has a label 1500 wide followed by a box 1700 wide. Column 3 starts at 120 + 3 * 3300 =
// 10020, with its box at 11520.
constexpr int kRowTop[] = {220, 540, 860};
constexpr int kColumnWidth = 3300;
constexpr int kLabelWidth = 1500;
constexpr int kBoxWidth = 1700;
constexpr int kBoxHeight = 285;

// A control of the editor: its caption, place (row, column) and kind.
struct Cell {
  const char* name;
  const char* caption;  // "" for none
  int row;
  int column;
  ControlKind kind;
};
// In reading order, which is also the tab order.
constexpr Cell kCells[] = {
    {"EditaInventario", "Nro. de Inventario", 0, 0, ControlKind::kTextBox},
    {"EditaParte", "", 0, 0, ControlKind::kTextBox},
    {"EditaVolumen", "Volumen", 0, 1, ControlKind::kTextBox},
    {"EditaEstado", "Estado", 0, 2, ControlKind::kTextBox},
    {"Elige_Disponibilidad", "Disponibilidad", 0, 3, ControlKind::kComboBox},
    {"EditaPrefijo", "Ubicaci\xF3n", 1, 0, ControlKind::kTextBox},
    {"EditaCDU", "Clasificaci\xF3n", 1, 1, ControlKind::kTextBox},
    {"EditaLibristica", "Libr\xEDstica", 1, 2, ControlKind::kTextBox},
    {"EligeProcedencia", "Procedencia", 1, 3, ControlKind::kComboBox},
    {"EditaProovedor", "Proveedor", 2, 0, ControlKind::kTextBox},
    {"EditaObservaciones", "Notas locales", 2, 1, ControlKind::kTextBox},
};

std::string TabCaption(int k) { return " " + std::to_string(k + 1); }

}  // namespace

// The controls and the copy's fields they hold.
static constexpr struct {
  // Each name must be a control on the form, because its Find result is dereferenced; these are
  // the eleven names of kCells, in the field order of Ejemplar.
  const char* name;
  std::string Ejemplar::*field;
} kBoxes[] = {
    {"EditaInventario", &Ejemplar::inventario},
    {"EditaParte", &Ejemplar::parte},
    {"EditaVolumen", &Ejemplar::volumen},
    {"EditaEstado", &Ejemplar::estado},
    {"EligeProcedencia", &Ejemplar::procedencia},
    {"EditaProovedor", &Ejemplar::proveedor},
    {"EditaObservaciones", &Ejemplar::notas},
    {"EditaPrefijo", &Ejemplar::ubicacion},
    {"EditaCDU", &Ejemplar::clasificacion},
    {"EditaLibristica", &Ejemplar::libristica},
    {"Elige_Disponibilidad", &Ejemplar::disponibilidad},
};

HoldingsEditor::HoldingsEditor(ui::Form& form, engine::WorkArea& bib, HoldingsHooks hooks)
    : form_(form),
      bib_(bib),
      hooks_(std::move(hooks)),
      tabs_(*form.Find("SolapadeExistencias")),
      frame_(*form.Find("FramedeExistencias")) {
  // Controls come before handlers, because SetHandlers looks up and dereferences the boxes that
  // BuildControls adds.
  BuildControls();
  SetHandlers();
  SetTabs(1);
  table_.assign(1, Ejemplar{});
}

void HoldingsEditor::BuildControls() {
  for (const Cell& cell : kCells) {
    const int left = 120 + cell.column * kColumnWidth;
    const int top = kRowTop[cell.row];
    if (*cell.caption) {
      form_.Add(ControlKind::kLabel, std::string("Lbl") + cell.name)
          .SetContainer(&frame_)
          .Move(left, top + 30, kLabelWidth, kBoxHeight - 30)
          .SetCaption(cell.caption);
    }
    ui::Control& box = form_.Add(cell.kind, cell.name).SetContainer(&frame_);
    box.Move(left + kLabelWidth, top, kBoxWidth, kBoxHeight);
  }
  // The part sits in a narrow box right of the inventory number.
  form_.Find("EditaInventario")->SetWidth(kBoxWidth - 420);
  form_.Find("EditaParte")->Move(120 + kLabelWidth + kBoxWidth - 400, kRowTop[0], 400, kBoxHeight);
  // The notes take the rest of their row.
  form_.Find("EditaObservaciones")->SetWidth(3 * kColumnWidth - kLabelWidth - 120);
  for (const char* item : {"Compra", "Canje", "Donaci\xF3n"})
    form_.Find("EligeProcedencia")->AddItem(item);
  for (const char* item : {"domicilio", "sala", "no disponible"})
    form_.Find("Elige_Disponibilidad")->AddItem(item);
}

void HoldingsEditor::SetHandlers() {
  tabs_.OnClick = [this] { TabChanged(); };
  tabs_.OnMouseDown = [this](ui::Control&, const ui::MouseEvent& e) {
    if (e.button != ui::kRightButton) return;
    if (ui::Menu* menu = form_.FindMenu("Inventario")) form_.PopupMenu(*menu);
  };
  if (ui::Menu* menu = form_.FindMenu("Inventario")) {
    if (ui::Menu* entry = menu->Find("Nuevo_Ejemplar"))
      entry->OnClick = [this] { CrearNuevoEjemplar(); };
    if (ui::Menu* entry = menu->Find("Borrar_Ejemplar"))
      entry->OnClick = [this] { BorrarEjemplar(); };
  }
  for (const auto& box : kBoxes) {
    ui::Control& c = *form_.Find(box.name);
    c.OnChange = [this] { Changed(true); };
    if (c.kind() == ControlKind::kComboBox) c.OnClick = [this] { Changed(true); };
  }
  ui::Control& inventory = *form_.Find("EditaInventario");
  inventory.OnLostFocus = [this] { InventoryLeft(); };
  inventory.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key == ui::key::kF3) InventoryF3();
  };
}

int HoldingsEditor::selected() const { return std::max(tabs_.tab(), 0); }

// Typing marks the record modified; values the program puts in do not.
void HoldingsEditor::Changed(bool marks_record) {
  if (!filling_ && marks_record && hooks_.mark_modified) hooks_.mark_modified();
}

Ejemplar HoldingsEditor::ShownCopy() const {
  Ejemplar copy;
  for (const auto& box : kBoxes) copy.*box.field = form_.Find(box.name)->text();
  return copy;
}

// filling_ is raised around the SetText calls, so change handlers run by them do not mark the
// record modified.
void HoldingsEditor::FillControls(const Ejemplar& copy) {
  filling_ = true;
  for (const auto& box : kBoxes) form_.Find(box.name)->SetText(copy.*box.field);
  filling_ = false;
}

// A negative index stores nothing. k = 3 on a table of two grows it to four, leaving element 2
// empty.
void HoldingsEditor::GuardaEjemplar(int k) {
  if (k < 0) return;
  if (static_cast<int>(table_.size()) <= k) table_.resize(k + 1);
  table_[k] = ShownCopy();
}

void HoldingsEditor::MuestraEjemplar(int k) {
  if (k < 0 || k >= static_cast<int>(table_.size())) return;
  FillControls(table_[k]);
}

void HoldingsEditor::SetTabs(int count) {
  tabs_.SetTabCount(count);
  for (int k = 0; k < count; ++k) tabs_.SetTabCaption(k, TabCaption(k));
}

// The copy is stored first, because showing the new element first would overwrite the controls and
// lose the edits of the tab being left.
void HoldingsEditor::TabChanged() {
  GuardaEjemplar(tabs_.previous_tab());
  MuestraEjemplar(tabs_.tab());
}

// Selects tab 0 without storing the copy shown into the element of the tab being left.
static void SelectFirstTabQuietly(ui::Control& tabs) {
  // With the handler removed, TabChanged does not run; otherwise it would store the controls,
  // which still hold the earlier record's copy, over the element just loaded.
  auto handler = std::move(tabs.OnClick);
  tabs.OnClick = nullptr;
  tabs.SetTab(0);
  tabs.OnClick = std::move(handler);
}

void HoldingsEditor::LoadFromRecord(engine::WorkArea& area) {
  const int count = IsisRecFieldOcc(area.space, 0, 859);
  table_.clear();
  for (int f = 1; f <= count; ++f) table_.push_back(ReadCopy(area, f));
  if (table_.empty()) table_.push_back(Ejemplar{});  // a record without copies shows an empty one
  SetTabs(static_cast<int>(table_.size()));
  SelectFirstTabQuietly(tabs_);
  MuestraEjemplar(0);
}

void HoldingsEditor::StartEmpty(bool new_record) {
  // A new record keeps two elements under one tab; AppendToRecord cuts off the spare.
  table_.assign(new_record ? 2 : 1, Ejemplar{});
  SetTabs(1);
  SelectFirstTabQuietly(tabs_);
  MuestraEjemplar(0);
  ui::Control& availability = *form_.Find("Elige_Disponibilidad");
  if (new_record && availability.visible()) {
    filling_ = true;
    availability.SetText("domicilio");
    filling_ = false;
  }
}

void HoldingsEditor::AppendToRecord(engine::WorkArea& area) {
  // The shown copy is stored first, because its edits may not have reached the table. Resizing to
  // the tab count then drops spare elements (three elements on two tabs lose the third) or adds
  // empty ones.
  GuardaEjemplar(selected());
  table_.resize(tabs_.tab_count());
  for (const Ejemplar& copy : table_) {
    const std::string text = OccurrenceText(copy);
    // An emptied copy gives "" and writes nothing, so a record whose only copy was emptied loses
    // field 859.
    if (!text.empty()) engine::AddField(area, "859", text);
  }
}

void HoldingsEditor::CrearNuevoEjemplar() {
  const int added = tabs_.AddTab("");
  SetTabs(tabs_.tab_count());
  // Nothing here clears the controls, so the new tab still shows the copy shown before.
  tabs_.SetTab(added);
  ui::Control& inventory = *form_.Find("EditaInventario");
  inventory.SetFocus();
  if (hooks_.mark_modified) hooks_.mark_modified();
  if (!hooks_.automatic_inventory || !hooks_.automatic_inventory()) return;
  const std::string last = InventoryOfTerm(LastInventoryTerm(bib_));
  // A last term starting above '9' stops the numbering without a message, unlike F3. With no term
  // at all, numbering starts from 000001.
  if (!last.empty() && static_cast<unsigned char>(last[0]) > '9') return;
  // The duplicated copy is stored in the new element so its number also counts: a shown 000009
  // with last term 000007 gives 000010, not 000008.
  GuardaEjemplar(added);
  inventory.SetText(ProximoInventario(last, table_));
}

void HoldingsEditor::BorrarEjemplar() {
  const int k = selected();
  const std::string inventory = form_.Find("EditaInventario")->text();
  // The question is asked only for a non-empty number that the on_loan hook reports as lent; any
  // answer but Yes keeps the copy.
  if (!inventory.empty() && hooks_.on_loan && hooks_.on_loan(inventory) &&
      ui::MsgBox(kOnLoanQuestion, ui::MsgButtons::kYesNo, "Borrar Ejemplar") != ui::MsgAnswer::kYes)
    return;
  if (tabs_.tab_count() < 2) {
    FillControls(Ejemplar{});
    Changed(true);
    return;
  }
  const int tabs = tabs_.tab_count();
  // Elements appear only when stored, so the table is first grown to the tab count to make the
  // erase at k valid. With three tabs and k = 1, 700001, 700002, 700003 become 700001, 700003 plus
  // an empty spare, shown on two tabs.
  table_.resize(std::max<int>(table_.size(), tabs));
  table_.erase(table_.begin() + k);
  table_.resize(tabs);  // the tabs and a spare element
  SetTabs(tabs - 1);    // a removed last tab shows the one before it
  MuestraEjemplar(selected());
  Changed(true);
}

// F3: the next number after the last inventory term and the record's copies.
void HoldingsEditor::InventoryF3() {
  const std::string last = InventoryOfTerm(LastInventoryTerm(bib_));
  if (!last.empty() && static_cast<unsigned char>(last[0]) > '9') {
    ui::MsgBox(kAlphanumericInventoryMessage);
    return;
  }
  form_.Find("EditaInventario")->SetText(ProximoInventario(last, table_));
}

void HoldingsEditor::InventoryLeft() {
  ui::Control& box = *form_.Find("EditaInventario");
  const std::string stored = StoredInventory(box.text());
  if (stored != box.text()) box.SetText(stored);
  if (stored.empty() || !hooks_.refuse_duplicates || !hooks_.refuse_duplicates()) return;
  if (!HeldElsewhere(stored)) return;
  ui::MsgBox(kDuplicateInventoryMessage);
  box.SetText("");
}

// Another copy of the record, or a record other than the worksheet's, holds the number.
bool HoldingsEditor::HeldElsewhere(const std::string& inventory) const {
  for (size_t k = 0; k < table_.size(); ++k)
    if (static_cast<int>(k) != selected() && table_[k].inventario == inventory) return true;
  const std::string key = NormalizeKey("I:" + inventory);
  // FindTerm runs only for a term that exists, and its postings are then read from
  // engine::Postings. Without worksheet_mfn, own is 0 and any posting counts as another record.
  if (!engine::TermExists(bib_, key)) return false;
  engine::FindTerm(bib_, key);
  const int32_t own = hooks_.worksheet_mfn ? hooks_.worksheet_mfn() : 0;
  return std::any_of(engine::Postings.begin(), engine::Postings.end(),
                     [own](int32_t mfn) { return mfn != own; });
}

}  // namespace quillor::holdings
