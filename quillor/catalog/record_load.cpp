// Loading a stored record, or a new one, into the worksheet and the holdings editor.
#include <algorithm>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/inline_formats.h"
#include "quillor/catalog/record_editor.h"
#include "ui/dialogs.h"

namespace quillor::catalog {

namespace {

constexpr int kNormasButton = 7;
constexpr int kLibrosButton = 0;

}  // namespace

void RecordEditor::TakeRecord(int32_t mfn) {
  if (locked_mfn_ != 0 && locked_mfn_ != mfn) LeaveLockedRecord();
  new_record_ = false;
  if (mfn < 1) {
    engine::ReadRecord(engine::BibArea, mfn);  // an empty catalogue: nothing to show
    return;
  }
  if (engine::ReadRecordToChange(engine::BibArea, mfn)) {
    locked_mfn_ = mfn;
    return;
  }
  const bool held_elsewhere = engine::LastRc == ISIS_ERR_REC_LOCKED;  // said; shown, not saved
  engine::ReadRecord(engine::BibArea, mfn);
  if (!held_elsewhere && engine::RestoreNewRecord(engine::BibArea, mfn, "")) {
    new_record_ = true;
    new_record_dump_.clear();
  }
}

void RecordEditor::LeaveLockedRecord() {
  if (locked_mfn_ == 0) return;
  engine::LeaveRecord(engine::BibArea, locked_mfn_);
  locked_mfn_ = 0;
}

// The button of an analytic's host type: the host's tag 902 minus 1, at least 0.
int RecordEditor::HostTypeButton() {
  IsisSpaPft(engine::BibArea.space, PftTipoMadre);
  const int host_type = worksheet::NumberOrZero(engine::FormatRecord(engine::BibArea));
  engine::LoadDisplayFormat(engine::BibArea, engine::BibArea.folder + FormatoActual);
  return std::max(host_type - 1, 0);
}

void RecordEditor::FillOperators() {
  ui::Control& list = C("ListaOperadores");
  list.Clear();
  const int count = IsisRecFieldOcc(engine::BibArea.space, 0, 959);
  for (int occ = 1; occ <= count; ++occ) {
    list.AddItem(engine::GetSubfield(engine::BibArea, 959, occ, 'e') + " - " +
                 engine::GetSubfield(engine::BibArea, 959, occ, 'f'));
  }
}

void RecordEditor::CargaRegistro(int32_t mfn) {
  ui::HourglassScope hourglass;
  LoadingRecord = true;
  engine::CurrentMfn = WorksheetMfn = mfn;
  TakeRecord(mfn);
  ShowDeleted(engine::IsDeleted(engine::BibArea));
  int type = worksheet::NumberOrZero(engine::GetField(engine::BibArea, 902, 1));
  if (type == 0) type = 1;
  worksheet::WorksheetType = static_cast<int16_t>(type);
  PressMaterialButton(type > 6 ? HostTypeButton() : type - 1);
  if (type == 8) PressMaterialButton(kNormasButton);
  const bool analytic = !engine::GetField(engine::BibArea, 901, 1).empty();
  if (IsisRecFieldOcc(engine::BibArea.space, 0, 901) > 0)
    worksheet::WorksheetType = worksheet::kAnalyticsWorksheet;
  sheet_.ArmaHoja(worksheet::WorksheetType);
  SetAnalyticMarks(analytic);
  holdings_->LoadFromRecord(engine::BibArea);
  FillOperators();
  worksheet::RecordModified = false;
  LoadingRecord = false;
}

void RecordEditor::IniciaRegistro() {
  if (!PreguntaSiGraba()) return;
  LoadingRecord = true;  // the "Libros" button below need not build the old record's sheet
  worksheet::WorksheetType = 1;
  PressMaterialButton(kLibrosButton);
  if (!ReserveNewRecord()) {
    LoadingRecord = false;
    return;  // the database takes no new record: the worksheet stays as it was
  }
  C("ListaOperadores").Clear();
  engine::AddField(engine::BibArea, "8", "##^aespa\xF1ol");
  new_record_dump_ = engine::DumpRecord(engine::BibArea);
  SetAnalyticMarks(false);  // a new record is no analytic of the record shown before
  sheet_.ArmaHoja(1);
  holdings_->StartEmpty(true);
  LoadingRecord = false;
}

bool RecordEditor::ReserveNewRecord() {
  LeaveLockedRecord();
  engine::NewRecord(engine::BibArea);
  if (engine::LastRc != 0) return false;
  ShowDeleted(false);
  engine::CurrentMfn = WorksheetMfn = engine::RecordMfn(engine::BibArea);
  new_record_ = true;
  new_record_dump_.clear();
  ShowMfn(std::to_string(WorksheetMfn));
  return true;
}

void RecordEditor::RestoreWorksheetRecord() {
  if (engine::RecordMfn(engine::BibArea) == WorksheetMfn) return;
  if (new_record_)
    engine::RestoreNewRecord(engine::BibArea, WorksheetMfn, new_record_dump_);
  else
    engine::ReadRecord(engine::BibArea, WorksheetMfn);
}

}  // namespace quillor::catalog
