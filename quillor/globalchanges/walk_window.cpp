#include "quillor/globalchanges/walk_window.h"

#include <algorithm>

#include "common/text.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/globalchanges/record_change.h"
#include "ui/dialogs.h"

namespace quillor::globalchanges {

namespace {

using ui::ControlKind;

// The dump's line feeds as the line ends of a multi-line box.
std::string ShownDump(engine::WorkArea& area) {
  std::string dump = engine::DumpRecord(area);
  ReplaceAll(dump, "\n", "\r\n");
  return dump;
}

// Takes the record's lock and reads it. False, with a message naming the record, when
// another desk holds it; false when it cannot be read.
bool LoadToChange(engine::WorkArea& area, int32_t mfn) {
  if (IsisRecLock(area.space, mfn) == ISIS_ERR_REC_LOCKED) {
    ui::MsgBox("El registro " + std::to_string(mfn) +
                   " est\xE1 siendo modificado en otro puesto: el cambio global lo saltea.",
               ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return false;
  }
  return engine::ReadRecordToChange(area, mfn);
}

// A write that stored nothing; an index update that failed after the store has shown its
// own message and leaves the record to be indexed later.
bool WriteFailed(int32_t rc) { return rc != 0 && rc != ISIS_ERR_INDEX && rc != ISIS_ERR_FORMAT; }

// The start of the first line where the two texts differ (where the change is to be seen).
int FirstChangedLine(const std::string& a, const std::string& b) {
  const size_t differs =
      static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  if (differs == 0) return 0;
  const size_t line_end = a.rfind('\n', differs - 1);
  return line_end == std::string::npos ? 0 : static_cast<int>(line_end + 1);
}

}  // namespace

FormCambiosGlobales::FormCambiosGlobales(WalkHooks hooks)
    : Form("FormCambiosGlobales"),
      lblTarea(Add(ControlKind::kLabel, "lblTarea")),
      LabelAntes(Add(ControlKind::kLabel, "LabelAntes")),
      txtViejo(Add(ControlKind::kTextBox, "txtViejo")),
      LabelDespues(Add(ControlKind::kLabel, "LabelDespues")),
      TxtNuevo(Add(ControlKind::kTextBox, "TxtNuevo")),
      lblRegistro(Add(ControlKind::kLabel, "lblRegistro")),
      Command1(Add(ControlKind::kButton, "Command1")),
      Command2(Add(ControlKind::kButton, "Command2")),
      hooks_(std::move(hooks)) {
  SetCaption("cambios globales").SetSize(10200, 7200).SetKeyPreview(true);
  lblTarea.Move(120, 120, 9840, 540).SetCaption("Tarea:");
  LabelAntes.Move(120, 720, 4860, 255).SetCaption("Antes");
  txtViejo.Move(120, 990, 4860, 4920).SetMultiLine(true).SetLocked(true);
  LabelDespues.Move(5100, 720, 4860, 255).SetCaption("Despu\xE9s");
  TxtNuevo.Move(5100, 990, 4860, 4920).SetMultiLine(true).SetLocked(true);
  lblRegistro.Move(120, 6120, 3000, 285).SetCaption("Registro ");
  Command1.Move(6300, 6060, 1500, 375).SetCaption("aceptar");
  Command2.Move(7920, 6060, 2040, 375).SetCaption("aceptar todos");
  OnActivate = [this] { Start(); };
  Command1.OnClick = [this] { Accept(); };
  Command2.OnClick = [this] { AcceptAll(); };
  OnKeyDown = [this](int& key, int) {
    if (key != ui::key::kEscape) return;
    key = 0;
    Leave();
    Hide();
  };
  OnUnload = [this](bool&) { Leave(); };
}

FormCambiosGlobales::~FormCambiosGlobales() = default;

void FormCambiosGlobales::Start() {
  ui::SetMousePointer(ui::MousePointer::kDefault);
  change_ = hooks_.read_set_up();
  task_ = TaskLine(change_);
  lblTarea.SetCaption("Tarea: ");
  changed_count_ = 0;
  current_mfn_ = 0;
  log_ = std::make_unique<ChangeLog>(hooks_.program_folder ? hooks_.program_folder() : ".");
  log_failed_ = false;
  {
    ui::HourglassScope busy;
    const std::vector<int32_t> hits = change_.limited && hooks_.last_search_mfns
                                          ? hooks_.last_search_mfns()
                                          : std::vector<int32_t>{};
    records_ = RecordsToChange(engine::BibArea, change_, hits);
  }
  ShowFrom(0);
}

// Shows the first record from `position` on that can be loaded to change; the end of the
// walk when none is left.
void FormCambiosGlobales::ShowFrom(size_t position) {
  for (position_ = position; position_ < records_.size(); ++position_) {
    if (!LoadToChange(engine::BibArea, records_[position_])) continue;
    current_mfn_ = records_[position_];
    lblRegistro.SetCaption("Registro " + std::to_string(current_mfn_));
    Cambiar();
    return;
  }
  Finish();
}

// Shows the record before and after the change, both boxes at the first line it changes.
void FormCambiosGlobales::Cambiar() {
  const std::string before = ShownDump(engine::BibArea);
  current_altered_ = ApplyChange(engine::BibArea, change_);
  const std::string after = ShownDump(engine::BibArea);
  lblTarea.SetCaption("Tarea: " + task_);
  txtViejo.SetText(before);
  TxtNuevo.SetText(after);
  const int changed_line = FirstChangedLine(before, after);
  txtViejo.SetSelStart(changed_line);
  TxtNuevo.SetSelStart(changed_line);
}

// Writes the record shown when the change altered it (its lock goes with the write), else
// leaves it; a written record goes to the log after the task line. False when the write
// failed (with a message naming the record).
bool FormCambiosGlobales::WriteShown() {
  if (current_mfn_ == 0) return true;
  const int32_t mfn = current_mfn_;
  current_mfn_ = 0;
  if (!current_altered_) {
    engine::LeaveRecord(engine::BibArea, mfn);
    return true;
  }
  engine::WriteRecord(engine::BibArea);
  if (WriteFailed(engine::LastRc)) {
    const int32_t rc = engine::LastRc;
    engine::LeaveRecord(engine::BibArea, mfn);
    ui::MsgBox("No se pudo grabar el registro " + std::to_string(mfn) + " (error " +
                   std::to_string(rc) + ").",
               ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return false;
  }
  ++changed_count_;
  if (!log_->Append(task_, mfn, engine::DumpRecord(engine::BibArea)) && !log_failed_) {
    log_failed_ = true;
    ui::MsgBox(
        "No se pudo escribir el archivo log.txt: los registros cambiados no quedan en \xE9l.",
        ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  }
  return true;
}

void FormCambiosGlobales::Accept() {
  WriteShown();
  ShowFrom(position_ + 1);
}

void FormCambiosGlobales::AcceptAll() {
  const size_t left = records_.size() - position_;
  if (ui::MsgBox("Se modificar\xE1n " + std::to_string(left) +
                     " registros. \xBF"
                     "Continuar?",
                 ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion) != ui::MsgAnswer::kYes)
    return;
  ui::HourglassScope busy;
  while (visible() && current_mfn_ != 0) {
    const bool written = WriteShown();
    ShowFrom(position_ + 1);
    if (!written) return;  // the operator sees the next record and decides
    ui::DoEvents();        // the window stays responsive; Escape stops the walk
  }
}

void FormCambiosGlobales::Finish() {
  ui::MsgBox(std::string(kDoneMessage) +
             ". Registros modificados: " + std::to_string(changed_count_));
  Hide();
}

void FormCambiosGlobales::Leave() {
  if (current_mfn_ != 0) engine::LeaveRecord(engine::BibArea, current_mfn_);
  current_mfn_ = 0;
}

}  // namespace quillor::globalchanges
