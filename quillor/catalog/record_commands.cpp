// The record commands and the navigation from record to record.
#include <algorithm>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/record_editor.h"
#include "quillor/catalog/record_layout.h"
#include "quillor/holdings/copies.h"
#include "quillor/operators/operators.h"
#include "ui/dialogs.h"

namespace quillor::catalog {

// ---- Record commands ----

void RecordEditor::BorrarRegistro() {
  // A record not yet saved has nothing on disk to delete, so the operator is told so and no
  // question is asked.
  if (new_record_) {
    ui::MsgBox(kNotYetSavedMessage, ui::MsgButtons::kOk, "Borrar registro");
    return;
  }
  const std::string question = operators::CurrentOperator.name +
                               ": \xBF"
                               "Desea realmente borrar el registro?";
  if (ui::MsgBox(question, ui::MsgButtons::kYesNo, "Borrar registro") != ui::MsgAnswer::kYes)
    return;
  // The deletion targets WorksheetMfn, not engine::CurrentMfn, so a read made by another part of
  // the program cannot turn it onto a different record.
  engine::DeleteRecord(engine::BibArea, WorksheetMfn);
  if (engine::LastRc == ISIS_ERR_REC_LOCKED) return;  // another desk holds it: said
  locked_mfn_ = 0;                                    // the write released the lock
  // The record on disk tells whether the deletion was written.
  engine::ReadRecord(engine::BibArea, WorksheetMfn);
  // A failed reread and a record not marked deleted both end in the warning, and the deleted label
  // stays hidden.
  if (engine::LastRc != 0 || !engine::IsDeleted(engine::BibArea)) {
    ui::MsgBox("No se pudo borrar el registro" + WithLeadingBlank(WorksheetMfn),
               ui::MsgButtons::kOk, ui::MsgIcon::kExclamation, "Borrar registro");
    return;
  }
  ShowDeleted(true);
  ui::MsgBox("Registro marcado como borrado", ui::MsgButtons::kOk, "Registro Borrado");
}

void RecordEditor::DuplicarRegistro() {
  // The worksheet's record goes back into the buffer first, so the host read next is that of the
  // record being duplicated rather than whatever was read last.
  RestoreWorksheetRecord();
  duplicate_host_ = engine::GetField(engine::BibArea, 901, 1);  // the copy's host is its own
  // When no new MFN can be reserved, nothing is cleared and nothing is saved.
  if (!ReserveNewRecord()) return;
  // The copy starts with an empty cataloguer list and one empty copy, so the original's copies are
  // not carried over.
  C("ListaOperadores").Clear();
  holdings_->StartEmpty(false);
  if (GrabaRegistro())
    ui::MsgBox("Registro duplicado. Nuevo MFN: " + std::to_string(engine::CurrentMfn));
}

// The stored record at WorksheetMfn is loaded again, which drops every edit made on the worksheet.
void RecordEditor::AnularCambios() { CargaRegistro(WorksheetMfn); }

void RecordEditor::EnterCatalogue() {
  if (!PreguntaSiGraba()) return;
  const int32_t last = LastDatabaseMfn();
  ShowMfn(std::to_string(last));
  CargaRegistro(last);
}

// The answer is not checked: the program leaves either way, and the lock is released afterwards.
void RecordEditor::LeaveAtExit() {
  PreguntaSiGraba();
  LeaveLockedRecord();
}

void RecordEditor::OptionSoporteClick(int index) {
  // Clicks raised by PressMaterialButton come back through here, and this flag stops them from
  // acting as the operator's choice.
  if (pressing_by_program_) return;
  const int shown_type = worksheet::WorksheetType;
  if (worksheet::RecordModified && !PreguntaSiGraba()) {
    // A declined question or a failed save presses the previous button again; the clamp keeps a
    // type outside 1..8 on a real button, so type 0 gives index 0.
    PressMaterialButton(std::clamp(shown_type, 1, 8) - 1);  // the worksheet stays as it is
    return;
  }
  if (LoadingRecord) return;
  // Buttons count from 0 while WorksheetType counts from 1: button 3 gives type 4.
  PressMaterialButton(index);  // a save at the question pressed the record's own type
  worksheet::WorksheetType = static_cast<int16_t>(index + 1);
  RestoreWorksheetRecord();
  sheet_.ArmaHoja(worksheet::WorksheetType);
}

// ---- Navigation ----

int32_t RecordEditor::LastDatabaseMfn() const { return engine::LastMfn(engine::BibArea); }

// The number in the MFN box: its leading number, 0 for a text that is none.
int32_t RecordEditor::ShownNumber() const {
  return static_cast<int32_t>(
      std::clamp<long long>(holdings::LeadingNumber(C("MuestraMfn").text()), INT32_MIN, INT32_MAX));
}

// A number below 1 loads MFN 1.
void RecordEditor::LoadShown(int32_t mfn) { CargaRegistro(std::max(mfn, 1)); }

// The position of the hit on the worksheet: the number that starts LabelBus.
int RecordEditor::SearchPosition() const {
  return static_cast<int>(holdings::LeadingNumber(C("LabelBus").caption()));
}

// Hit k (from 1) of the search into the MFN box, LabelBus and the worksheet.
void RecordEditor::ShowHit(int k) {
  const SearchScope& scope = hooks_.search_scope();
  // A position outside the hit list does nothing, so scope.mfns is only indexed within its bounds.
  if (k < 1 || k > static_cast<int>(scope.mfns.size())) return;
  const int32_t mfn = scope.mfns[k - 1];
  ShowMfn(std::to_string(mfn));
  // For example, k = 2 with count 3 shows "2 de 3".
  C("LabelBus").SetCaption(std::to_string(k) + " de " + std::to_string(scope.count));
  CargaRegistro(mfn);
}

void RecordEditor::PrimerMfn() {
  if (!PreguntaSiGraba()) return;
  // Without a search_scope hook, navigation runs over the whole database.
  const SearchScope* scope = hooks_.search_scope ? &hooks_.search_scope() : nullptr;
  if (scope && scope->worksheetInSearch) {
    ShowHit(1);
    C("siguienteMfn").SetEnabled(scope->count > 1);
  } else {
    ShowMfn("1");
    C("siguienteMfn").SetEnabled(LastDatabaseMfn() > 1);
    CargaRegistro(1);
  }
  C("AnteriorMfn").SetEnabled(false);
}

void RecordEditor::AnteriorMfn() {
  const int32_t m = ShownNumber();
  // On MFN 1, or on a box that holds no number, this returns before any question about unsaved
  // edits.
  if (m <= 1) return;
  if (!PreguntaSiGraba()) return;
  const SearchScope* scope = hooks_.search_scope ? &hooks_.search_scope() : nullptr;
  if (scope && scope->worksheetInSearch) {
    const int k = SearchPosition();
    if (k <= 1) {
      if (m == 1) C("AnteriorMfn").SetEnabled(false);
      return;
    }
    ShowHit(k - 1);
    C("siguienteMfn").SetEnabled(k - 1 < scope->count);
    C("AnteriorMfn").SetEnabled(ShownNumber() != 1);
    return;
  }
  ShowMfn(std::to_string(m - 1));
  C("siguienteMfn").SetEnabled(m - 1 < LastDatabaseMfn());
  CargaRegistro(m - 1);
  if (m - 1 == 1) C("AnteriorMfn").SetEnabled(false);
}

void RecordEditor::SiguienteMfn() {
  if (!PreguntaSiGraba()) return;
  const int32_t n = LastDatabaseMfn();
  const SearchScope* scope = hooks_.search_scope ? &hooks_.search_scope() : nullptr;
  if (scope && scope->worksheetInSearch) {
    const int k = SearchPosition();
    if (k < scope->count) ShowHit(k + 1);
  } else {
    const int32_t m = ShownNumber();
    // At the last MFN the box keeps its number, yet the record is loaded again, so a No at the
    // question drops the edits: with n = 10 and the box on 10, MFN 10 is reloaded.
    if (m < n) ShowMfn(std::to_string(m + 1));
    if (ShownNumber() <= n) LoadShown(ShownNumber());
  }
  // After a step forward there is always a record behind.
  C("AnteriorMfn").SetEnabled(true);
  if (ShownNumber() == n) C("siguienteMfn").SetEnabled(false);
}

void RecordEditor::UltimoMfn() {
  if (!PreguntaSiGraba()) return;
  const SearchScope* scope = hooks_.search_scope ? &hooks_.search_scope() : nullptr;
  if (scope && scope->worksheetInSearch) {
    if (SearchPosition() >= scope->count) return;
    ShowHit(scope->count);
    return;
  }
  const int32_t n = LastDatabaseMfn();
  // When the last MFN is already shown, it is not reloaded.
  if (ShownNumber() == n) return;
  ShowMfn(std::to_string(n));
  CargaRegistro(n);
  C("siguienteMfn").SetEnabled(false);
  C("AnteriorMfn").SetEnabled(true);
}

// ---- The MFN box ----

void RecordEditor::MfnBoxKey(int& key) {
  if (!PreguntaSiGraba()) {
    // Every key, not only Enter, first passes the question about unsaved edits.
    key = 0;  // the record was not saved: the key does nothing
    return;
  }
  if (key == ui::key::kReturn) MfnBoxEnter();
}

void RecordEditor::MfnBoxEnter() {
  const int32_t n = LastDatabaseMfn();
  int32_t m = ShownNumber();
  // Typed text is brought into range: "0" or "-5" loads 1, n + 50 loads n, and an in-range 7 is
  // shown as " 7".
  if (m < 1) {
    m = 1;  // 0, and a negative number too
    ShowMfn("1");
  } else if (m > n) {
    m = n;
    ShowMfn(std::to_string(n));
  } else {
    ShowMfn(WithLeadingBlank(m));
  }
  CargaRegistro(m);
  // These lines only ever enable the previous button; an MFN of 1 leaves it as it was.
  if (m == n) C("siguienteMfn").SetEnabled(false);
  if (m < n) C("siguienteMfn").SetEnabled(true);
  if (m > 1) C("AnteriorMfn").SetEnabled(true);
}

void RecordEditor::MfnBoxChanged() {
  const int32_t m = ShownNumber();
  // Typing in the box can enable the buttons but never disables them.
  if (m < LastDatabaseMfn()) C("siguienteMfn").SetEnabled(true);
  if (m > 1) C("AnteriorMfn").SetEnabled(true);
}

}  // namespace quillor::catalog
