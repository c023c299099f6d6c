/*
 * Builds and drives the modal window that lends an item absent from the catalogue to the reader
 * held by a LoanDesk. Open puts the typed number in the box and blocks until the window hides.
 * Either button calls Lend, which zero-fills the number, rejects it through Refused and asks the
 * desk for the lending days. It then, for one button, writes a minimal bibliographic record with
 * AddToCatalogue, and puts inventory and title in the desk's shared state before the desk writes
 * the loan. The item joins the desk's loans on hand, and the window hides, only when every step
 * succeeded; any failure leaves the window open.
 */
#include "quillor/circulation/prestamo_libre.h"

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/desk.h"
#include "quillor/circulation/desk_rules.h"
#include "quillor/circulation/loans.h"
#include "quillor/operators/operators.h"
#include "ui/dialogs.h"

namespace quillor::circulation {

namespace {

using ui::ControlKind;

// Every refusal goes through the same OK-only exclamation box, so the warnings differ only in
// their text.
void Warn(const char* text) { ui::MsgBox(text, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation); }

}  // namespace

FormPrestamoLibre::FormPrestamoLibre(LoanDesk& desk)
    : Form("FormPrestamoLibre"),
      Label1(Add(ControlKind::kLabel, "Label1")),
      TxtInventario(Add(ControlKind::kTextBox, "TxtInventario")),
      TxtTitulo(Add(ControlKind::kTextBox, "TxtTitulo")),
      txtAutor(Add(ControlKind::kTextBox, "txtAutor")),
      btnPrestaSolo(Add(ControlKind::kButton, "btnPrestaSolo")),
      BtnPrestayCarga(Add(ControlKind::kButton, "BtnPrestayCarga")),
      desk_(desk) {
  SetCaption(kCaption).Move(0, 0, 7200, 3600);
  Label1.Move(240, 120, 6600, 360).SetCaption(kHeading).SetFont(ui::Font{"MS Sans Serif", 12, true});
  const std::pair<const char*, ui::Control*> boxes[] = {
      {"Inventario:", &TxtInventario}, {"T\xEDtulo:", &TxtTitulo}, {"Autor: ", &txtAutor}};
  // The three captioned boxes are stacked 480 apart from 660, and each label sits 40 below its
  // box's top; for i = 2 the box is at 1620 and its label at 1660.
  for (int i = 0; i < 3; ++i) {
    const int top = 660 + 480 * i;
    Add(ControlKind::kLabel, "LblCampo", i).Move(240, top + 40, 1100, 285).SetCaption(boxes[i].first);
    boxes[i].second->Move(1440, top, 5400, 315);
  }
  // Narrowed after the loop, which gave all three boxes the same 5400 width.
  TxtInventario.SetWidth(1800);
  btnPrestaSolo.Move(240, 2280, 3240, 480).SetCaption("Prestar SIN incorporar a la base");
  BtnPrestayCarga.Move(3600, 2280, 3240, 480).SetCaption("Prestar e incorporar a la base ");
  // Lend zero-fills again itself, so the checks never depend on this event having fired.
  TxtInventario.OnLostFocus = [this](ui::Control&) { ZeroFill(); };
  btnPrestaSolo.OnClick = [this](ui::Control&) { Lend(false); };
  BtnPrestayCarga.OnClick = [this](ui::Control&) { Lend(true); };
}

void FormPrestamoLibre::Open(const std::string& inventory) {
  TxtInventario.SetText(inventory);
  TxtTitulo.SetText("");
  txtAutor.SetText("");
  ShowModal();
}

// Rewrites the box in place, so every later read of TxtInventario sees the filled number.
void FormPrestamoLibre::ZeroFill() { TxtInventario.SetText(ZeroFillInventory(TxtInventario.text())); }

// An empty number, one of the catalogue or one already on loan is not lent.
bool FormPrestamoLibre::Refused(const std::string& inventory) {
  if (Trimmed(inventory).empty()) {
    Warn(kNoInventory);
    return true;
  }
  // An inventory term in the bibliographic index means the item is already catalogued, so it is
  // not lent from this window.
  if (engine::TermExists(engine::BibArea, "I:" + inventory)) {
    Warn(kInCatalogue);
    return true;
  }
  // A nonzero result from FindOpenLoan means an open loan already carries this number.
  if (FindOpenLoan(inventory) != 0) {
    Warn(kOnLoan);
    return true;
  }
  return false;
}

void FormPrestamoLibre::Lend(bool add_to_catalogue) {
  // The checks run on the zero-filled text read back from the box, the same value later stored in
  // the desk state and the loans-on-hand list.
  ZeroFill();
  const std::string inventory = TxtInventario.text();
  if (Refused(inventory)) return;
  // Asked before any record is written, so a refusal from the desk leaves the catalogue and the
  // desk state untouched.
  const std::optional<int> days = desk_.LendingDays();
  if (!days) return;
  // Only the add-and-lend button writes a record, and it does so before any desk state changes; a
  // failed write returns with the state and the window as they were.
  if (add_to_catalogue && !AddToCatalogue(inventory)) return;
  // Inventory and title reach the loan through the desk's shared state; author and days are passed
  // to WriteLoan directly.
  DeskState& state = desk_.state();
  state.item_inventory = inventory;
  state.item_title = TxtTitulo.text();
  if (!desk_.WriteLoan(txtAutor.text(), *days)) return;
  // Recorded as on hand only after the loan was written.
  state.loans_on_hand.push_back(inventory);
  Hide();
}

// The minimal record of the item: one home-loan copy, title, author and who
// added it when. False when it could not be written whole.
bool FormPrestamoLibre::AddToCatalogue(const std::string& inventory) {
  // Starts a new record in BibArea's buffer; the fields are added to it and it is written only if
  // all four were accepted.
  engine::NewRecord(engine::BibArea);
  const std::pair<const char*, std::string> fields[] = {
      {"859", "^a" + inventory + "^ddomicilio"},
      {"245", "^a" + TxtTitulo.text()},
      {"100", "^a" + txtAutor.text()},
      {"959", "^e" + operators::CurrentOperator.name + "^f" + TodayText()},
  };
  bool all = true;
  // The AddField call comes before "&& all", so every field is still attempted after a failure: if
  // the 245 add fails, 100 and 959 are still added but all stays false.
  for (const auto& [tag, value] : fields) all = engine::AddField(engine::BibArea, tag, value) == 0 && all;
  if (!all) return false;
  // WriteRecord's outcome is read from engine::LastRc, where zero means written.
  engine::WriteRecord(engine::BibArea);
  return engine::LastRc == 0;
}

}  // namespace quillor::circulation
