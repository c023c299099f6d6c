// Reading, saving, creating and deleting readers; the status line.
#include "quillor/users/frm_usuarios.h"

#include "engine/messages.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/readers.h"
#include "ui/dialogs.h"

namespace quillor::users {

namespace {

using engine::UsersArea;

// rfind starting at position 0 can only match at the start, so this tests for a prefix without
// scanning the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Field 150 as the status line holds it: the line from its 21st character.
std::string SuspensionOf(const std::string& status) {
  // kSuspendedUntil is 20 characters long, so substr(20) gives back exactly the field150 text that
  // ShowSuspension appended. A "SUS" caption of 20 characters or fewer gives "". So does any other
  // caption, including "HABILITADO".
  return StartsWith(status, "SUS") && status.size() > 20 ? status.substr(20) : "";
}

}  // namespace

std::string FrmUsuarios::OpenLoansMessage(int count) {
  return "El usuario tiene " + std::to_string(count) +
         " pr\xE9stamos pendientes: no se puede eliminar.";
}

void FrmUsuarios::Open() { ShowModal(); }

void FrmUsuarios::Wire() {
  OnLoad = [this](ui::Form&) { Loaded(); };
  // closing_ stops the OnDeactivate handler from asking a second time while the window is being
  // unloaded.
  OnUnload = [this](ui::Form&, bool&) {
    closing_ = true;
    AlertaGrabar();
  };
  OnDeactivate = [this](ui::Form&) {
    // AlertaGrabar already returns early while a dialog of this form is up. The visible() test
    // also skips deactivation while the form is hidden.
    if (!closing_ && visible()) AlertaGrabar();
  };
  // Any edit in the ten data boxes marks the reader as changed. Code that fills the boxes must
  // clear changed_ afterwards.
  for (ui::Control* box : DataBoxes()) box->OnChange = [this](ui::Control&) { changed_ = true; };
  Command1.OnClick = [this](ui::Control&) { NewReader(); };
  DuplicarRegistro.OnClick = [this](ui::Control&) { Duplicate(); };
  BorrarRegistro.OnClick = [this](ui::Control&) { Delete(); };
  grabarRegistro.OnClick = [this](ui::Control&) { GrabaUsuario(); };
  AnularCambios.OnClick = [this](ui::Control&) {
    Read(current_mfn_);
    ShowRecord();
  };
  TxtDni.OnLostFocus = [this](ui::Control&) { CheckDni(); };
  LblEstado.OnClick = [this](ui::Control&) { ChangeSuspension(); };
  ScrollMfn.OnChange = [this](ui::Control&) { Moved(); };
  TxtExpresion.OnChange = [this](ui::Control&) { ListTerms(); };
  TxtExpresion.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key == ui::key::kDown) ListTerminos.SetFocus();
  };
  ListTerminos.OnDblClick = [this](ui::Control&) { TakeTerm(); };
  ListTerminos.OnKeyPress = [this](ui::Control&, int& ch) {
    if (ch == 20) TakeTerm();  // Ctrl+T
  };
  BotonBuscar.OnClick = [this](ui::Control&) { Search(); };
  BtnLimpiar.OnClick = [this](ui::Control&) {
    TxtExpresion.SetText("");
    TxtExpresion.SetFocus();
  };
  CheckAlcance.OnClick = [this](ui::Control&) { ScopeClicked(); };
  BtnHistorial.OnClick = [this](ui::Control&) { History(); };
  BtnCarnets.OnClick = [this](ui::Control&) { PrintCards(); };
  BtnImportar.OnClick = [this](ui::Control&) { ImportList(); };
}

void FrmUsuarios::Loaded() {
  closing_ = false;
  search_active_ = false;
  hits_.clear();
  quiet_ = true;
  CheckAlcance.SetValue(0);
  quiet_ = false;
  ShowScope(false);
  CheckAlcance.SetEnabled(false);
  while (ComboTipo.list_count() > 3) ComboTipo.RemoveItem(3);
  if (mode_ == shell::DeploymentMode::kCentro) {
    ComboTipo.AddItem("Investigador");
  } else {
    for (const char* type : {"Curso", "Direcci\xF3n", "Escuela"}) ComboTipo.AddItem(type);
  }
  // Opens on the last reader; with an empty base current_mfn_ is 0, and no record is read.
  current_mfn_ = engine::LastMfn(UsersArea);
  SetScroll(current_mfn_, current_mfn_);
  if (current_mfn_ > 0) {
    Read(current_mfn_);
    ShowRecord();
  }
}

void FrmUsuarios::Read(int32_t mfn) {
  engine::ReadRecord(UsersArea, mfn);
  // Whatever was reserved by "nuevo" or "duplicar" is dropped once a record is read into the
  // buffer.
  unsaved_new_ = false;
}

void FrmUsuarios::LeeUsuario() {
  changed_ = false;
  lblMfn.SetCaption(std::to_string(current_mfn_));
  const circulation::Reader r = circulation::ReadReader();
  // Same order as DataBoxes and GrabaUsuario; index i pairs a Reader field with its box.
  const std::string* values[] = {&r.surname,   &r.names,       &r.dni,   &r.type,  &r.address,
                                 &r.file_number, &r.telephone, &r.grade, &r.shift, &r.other};
  std::vector<ui::Control*> boxes = DataBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetText(*values[i]);
  ShowSuspension(r.suspension);
  // SetText fires each box's OnChange, which sets changed_. Clearing it after filling keeps a
  // freshly shown record from counting as edited.
  changed_ = false;
}

// The buffer's record, a deleted one marked as such.
void FrmUsuarios::ShowRecord() {
  LeeUsuario();
  if (engine::IsDeleted(UsersArea)) ShowStatus(kDeleted, kDarkRed);
}

void FrmUsuarios::ShowStatus(const std::string& text, ui::Color colour) {
  LblEstado.SetCaption(text).SetForeColor(colour);
}

void FrmUsuarios::ShowSuspension(const std::string& field150) {
  if (field150.empty()) {
    ShowStatus(kEnabled, kEnabledColour);
  } else {
    ShowStatus(kSuspendedUntil + field150, kDarkRed);
  }
}

// Puts the record to be saved in the buffer: the reader reserved by "nuevo
// registro" as it is, a stored one loaded to change (its lock taken), or, for
// an MFN that holds no record, a new one.
bool FrmUsuarios::LoadForSave() {
  // A reader reserved by NewReader or Duplicate is used only while the buffer still holds that
  // MFN.
  if (unsaved_new_ && engine::RecordMfn(UsersArea) == current_mfn_) return true;
  if (current_mfn_ > 0 && engine::ReadRecordToChange(UsersArea, current_mfn_)) return true;
  // A record locked by another desk was already reported by the engine, so no second message is
  // shown.
  if (engine::LastRc == ISIS_ERR_REC_LOCKED) return false;  // the engine has said so
  if (current_mfn_ > 0 && engine::LastRc != ISIS_ERR_NO_RECORD) {
    Tell("Error " + std::to_string(engine::LastRc) + " al leer el usuario: no se grab\xF3.");
    return false;
  }
  // Reached when current_mfn_ is 0 or its record does not exist. A new record is created, and
  // current_mfn_ follows the engine's new last MFN.
  engine::NewRecord(UsersArea);
  current_mfn_ = engine::LastMfn(UsersArea);
  ShowNewMfn();
  return true;
}

bool FrmUsuarios::GrabaUsuario() {
  const std::string dni = TxtDni.text();
  // The DNI is checked before LoadForSave, so a refused save takes no lock.
  if (!dni.empty() && !circulation::OtherReadersWithDni(dni, current_mfn_).empty()) {
    Tell(kDniInUse);
    TxtDni.SetText("");
    return false;
  }
  if (!LoadForSave()) return false;
  // Saving a deleted reader restores it.
  if (engine::IsDeleted(UsersArea)) {
    engine::UndeleteRecord(UsersArea);
    ShowStatus(kEnabled, kEnabledColour);
  }
  circulation::Reader r;
  std::string* values[] = {&r.surname,   &r.names,       &r.dni,   &r.type,  &r.address,
                           &r.file_number, &r.telephone, &r.grade, &r.shift, &r.other};
  std::vector<ui::Control*> boxes = DataBoxes();
  // The suspension is rebuilt from the status line, not from the stored record. After Duplicate
  // the line reads "HABILITADO", so the copy is saved without field 150.
  for (size_t i = 0; i < boxes.size(); ++i) *values[i] = boxes[i]->text();
  r.suspension = SuspensionOf(LblEstado.caption());
  if (!circulation::PutReader(r)) {
    // Releases the record taken for the change, so nothing is written.
    engine::LeaveRecord(UsersArea, current_mfn_);
    Tell(kNotSaved);
    return false;
  }
  // A missing DNI only warns; the record is still written.
  if (r.dni.empty()) Tell(kDniRequired);
  engine::WriteRecord(UsersArea);
  if (engine::LastRc != 0) {
    Tell("Error " + std::to_string(engine::LastRc) + " al grabar el usuario");
    return false;
  }
  // These flags change only after a successful write, so a failed write leaves the reader marked
  // as edited.
  unsaved_new_ = false;
  Tell(kSaved);
  changed_ = false;
  return true;
}

void FrmUsuarios::AlertaGrabar() {
  // in_dialog_ stops the deactivation caused by this form's own message boxes and input boxes from
  // asking again.
  if (!changed_ || in_dialog_) return;
  if (Ask(kSaveQuestion, ui::MsgButtons::kYesNo) != ui::MsgAnswer::kYes) return;
  GrabaUsuario();
  // Cleared even when the save is refused, so the operator is asked once per change.
  changed_ = false;
}

void FrmUsuarios::ShowNewMfn() {
  lblMfn.SetCaption(std::to_string(current_mfn_));
  // SetMax can fire ScrollMfn's OnChange; quiet_ makes Moved ignore it, so no record is read over
  // the new one.
  quiet_ = true;
  ScrollMfn.SetMax(std::max(ScrollMfn.max(), current_mfn_));
  quiet_ = false;
}

void FrmUsuarios::NewReader() {
  engine::NewRecord(UsersArea);
  unsaved_new_ = true;
  current_mfn_ = engine::LastMfn(UsersArea);
  ShowNewMfn();
  changed_ = true;
  // The cleared boxes set changed_ through OnChange. Leaving the reader therefore asks to save the
  // blank record.
  for (ui::Control* box : DataBoxes()) box->SetText("");
  TxtExpresion.SetText("");
  ShowStatus(kEnabled, kEnabledColour);
}

// The boxes keep the shown reader's data, so the next save writes a copy under the newly reserved
// MFN.
void FrmUsuarios::Duplicate() {
  engine::NewRecord(UsersArea);
  unsaved_new_ = true;
  current_mfn_ = engine::LastMfn(UsersArea);
  ShowNewMfn();
  ShowStatus(kEnabled, kEnabledColour);
  Tell(kDuplicated);
  changed_ = true;
}

void FrmUsuarios::Delete() {
  if (Ask(kDeleteQuestion, ui::MsgButtons::kYesNo, kDeleteTitle) != ui::MsgAnswer::kYes) return;
  // Asked first, but a reader reserved and never written has nothing stored to delete.
  if (unsaved_new_) return;  // never written: nothing to delete
  Read(current_mfn_);
  if (engine::LastRc != 0) return;  // nothing stored under this number
  // The first occurrence of field 20 of the record just read is what CountOpenLoans looks up; any
  // open loan blocks the deletion.
  const int open = circulation::CountOpenLoans(engine::GetField(UsersArea, 20, 1));
  if (open > 0) {
    Tell(OpenLoansMessage(open));
    return;
  }
  engine::DeleteRecord(UsersArea, current_mfn_);
  if (engine::LastRc != 0) return;  // held by another desk: the engine has said so
  Tell(kDeletedMessage);
  ShowStatus(kDeleted, kDarkRed);
}

void FrmUsuarios::CheckDni() {
  const std::string dni = TxtDni.text();
  if (dni.empty() || circulation::OtherReadersWithDni(dni, current_mfn_).empty()) return;
  Tell(kDniInUse);
  TxtDni.SetText("");
}

void FrmUsuarios::ChangeSuspension() {
  const std::string status = LblEstado.caption();
  // Only captions starting "SUS" or "HAB" act. "REGISTRO BORRADO" matches neither, so clicking a
  // deleted record's status does nothing.
  if (StartsWith(status, "SUS")) {
    Lift();
  } else if (StartsWith(status, "HAB")) {
    Suspend();
  }
}

void FrmUsuarios::Lift() {
  if (Ask(kLiftQuestion, ui::MsgButtons::kOkCancel) != ui::MsgAnswer::kOk) return;
  changed_ = true;
  // Drops field 150 from the buffer's record; the change reaches the base only when the reader is
  // saved.
  IsisRecFieldUpdate(UsersArea.space, 0, "d150");
  ShowStatus(kEnabled, kEnabledColour);
  if (hooks_.suspension_lifted) hooks_.suspension_lifted();
}

void FrmUsuarios::Suspend() {
  if (Ask(kSuspendQuestion, ui::MsgButtons::kOkCancel) != ui::MsgAnswer::kOk) return;
  changed_ = true;
  // The loop repeats the prompt until a date parses; an empty answer leaves with changed_ already
  // set and nothing shown or added.
  std::optional<std::chrono::sys_days> until;
  while (!until) {
    in_dialog_ = true;
    const std::string typed = ui::InputBox(kDatePrompt);
    in_dialog_ = false;
    if (typed.empty()) return;
    until = circulation::ParseTypedDate(typed);
    if (!until) Tell(kNotADate);
  }
  in_dialog_ = true;
  const std::string reason = ui::InputBox(kReasonPrompt);
  in_dialog_ = false;
  // The status line then reads kSuspendedUntil plus this text, which SuspensionOf recovers on
  // save.
  const std::string field150 = circulation::SuspensionText(circulation::DateText(*until), reason);
  ShowSuspension(field150);
  engine::AddField(UsersArea, "150", field150);
}

ui::MsgAnswer FrmUsuarios::Ask(const std::string& text, ui::MsgButtons buttons,
                               const std::string& title) {
  // Every message box goes through here, so in_dialog_ is true for as long as any of them is up.
  in_dialog_ = true;
  const ui::MsgAnswer answer = ui::MsgBox(text, buttons, title);
  in_dialog_ = false;
  return answer;
}

void FrmUsuarios::Tell(const std::string& text) { Ask(text, ui::MsgButtons::kOk); }

}  // namespace quillor::users
