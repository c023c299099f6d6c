// "Proceder" of FormAnalitica: a new analytic of the record shown, the record shown turned
// into an analytic of another, or one of its analytics opened.
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/analytics/analytic_links.h"
#include "quillor/analytics/analytic_records.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/holdings/copies.h"
#include "ui/dialogs.h"

namespace quillor::analytics {

namespace {
using engine::BibArea;
}  // namespace

void AnalyticRecords::Proceder() {
  switch (dialog_->option()) {
    case FormAnalitica::kCreate:
      CreateAnalytic();
      break;
    case FormAnalitica::kTransform:
      TransformIntoAnalytic();
      break;
    case FormAnalitica::kList:
      OpenAnalytic();
      break;
  }
}

// The analytic is stored at once with its host entry (773) and its host (901), and the host
// lists it in 900 by the MFN it received: the number is taken only when the record exists,
// so that a record another program adds meanwhile cannot take the link's place. The
// worksheet shows the new analytic, grey, without holdings, modified, to be completed.
void AnalyticRecords::CreateAnalytic() {
  if (!ReadyToRewrite()) return;  // the worksheet still shows the host
  editor_.RestoreWorksheetRecord();
  const int32_t host = catalog::WorksheetMfn;
  const std::string entry = ArmaCampo773();
  if (!editor_.ReserveNewRecord()) return;
  const int32_t analytic = catalog::WorksheetMfn;
  catalog::HostMfn = host;
  editor_.SetAnalyticMarks(true);
  worksheet::WorksheetType = worksheet::kAnalyticsWorksheet;
  engine::AddField(BibArea, "773", entry);
  worksheet::RecordModified = true;
  catalog::LoadingRecord = true;
  C("ListaOperadores").Clear();
  sheet_.ArmaHoja(worksheet::kAnalyticsWorksheet);
  editor_.holdings().StartEmpty(false);  // one tab, one empty copy: none of the host's
  catalog::LoadingRecord = false;
  engine::AddField(BibArea, "901", std::to_string(host));
  engine::WriteRecord(BibArea);
  if (engine::LastRc == 0) {
    ListAnalytic(host, analytic);
    editor_.TakeRecord(analytic);
  }
  dialog_->Hide();
}

// The host's MFN is checked before anything is asked or written; the worksheet then shows
// the record as stored, an analytic of its new host.
void AnalyticRecords::TransformIntoAnalytic() {
  const std::string typed = dialog_->TextMadre.text();
  const long long host = holdings::LeadingNumber(typed);
  if (!IsValidHost(host, catalog::WorksheetMfn)) {
    ui::MsgBox(kInvalidHostMessage);
    return;
  }
  if (!ReadyToRewrite()) return;
  if (!Relink({catalog::WorksheetMfn, static_cast<int32_t>(host), typed, true})) return;
  ui::MsgBox(kHostChangedMessage + typed);
  dialog_->Hide();
  editor_.CargaRegistro(catalog::WorksheetMfn);
}

// The analytic chosen in List1 (its leading number) replaces the record shown.
void AnalyticRecords::OpenAnalytic() {
  ui::Control& list = dialog_->List1;
  if (list.list_index() < 0) return;
  const long long mfn = holdings::LeadingNumber(list.list(list.list_index()));
  if (mfn < 1 || mfn > engine::LastMfn(BibArea)) return;
  if (!editor_.PreguntaSiGraba()) return;
  catalog::WorksheetMfn = static_cast<int32_t>(mfn);
  dialog_->Hide();
  ShowMfn(catalog::WorksheetMfn);
  editor_.CargaRegistro(catalog::WorksheetMfn);
}

}  // namespace quillor::analytics
