// BotonAnalitica, the questions about the host of an analytic and the host summary.
#include "quillor/analytics/analytic_records.h"

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/analytics/analytic_links.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/inline_formats.h"
#include "quillor/holdings/copies.h"
#include "ui/dialogs.h"

namespace quillor::analytics {

namespace {

using engine::BibArea;

constexpr ui::Point kHostPromptAt{400, 400};

}  // namespace

AnalyticRecords::AnalyticRecords(ui::Form& form, worksheet::Worksheet& sheet,
                                 catalog::RecordEditor& editor)
    : form_(form),
      sheet_(sheet),
      editor_(editor),
      dialog_(std::make_unique<FormAnalitica>([this] { return AnalyticsOfRecordShown(); })) {
  ui::Control& button = C("BotonAnalitica");
  button.SetEnabled(true);
  button.OnClick = [this] { BotonAnaliticaClick(); };
  button.OnMouseMove = [this](ui::Control&, const ui::MouseEvent&) { ShowHostSummary(); };
  dialog_->Command1.OnClick = [this] { Proceder(); };
}

AnalyticRecords::~AnalyticRecords() = default;

ui::Control& AnalyticRecords::C(const char* name) const { return *form_.Find(name); }

void AnalyticRecords::ShowMfn(int32_t mfn) { C("MuestraMfn").SetText(std::to_string(mfn)); }

void AnalyticRecords::BotonAnaliticaClick() {
  if (C("BotonAnalitica").caption() != "M") {
    dialog_->ShowModal();
    return;
  }
  if (ui::MsgBox(kEditHostQuestion, ui::MsgButtons::kYesNo, kAnalyticsTitle) ==
      ui::MsgAnswer::kYes) {
    EditHost();
    return;
  }
  if (ui::MsgBox(kChangeHostQuestion, ui::MsgButtons::kYesNo, kAnalyticsTitle) ==
      ui::MsgAnswer::kYes)
    ChangeHost();
}

// The host of the analytic shown replaces it on the worksheet, after the question about its
// edits. Loading a record that is no analytic gives "A", the button face colour and the
// holdings.
void AnalyticRecords::EditHost() {
  if (!editor_.PreguntaSiGraba()) return;
  editor_.RestoreWorksheetRecord();
  const long long host = holdings::LeadingNumber(engine::GetField(BibArea, 901, 1));
  if (host < 1 || host > engine::LastMfn(BibArea)) return;  // no record to show
  engine::CurrentMfn = static_cast<int32_t>(host);
  ShowMfn(engine::CurrentMfn);
  editor_.CargaRegistro(engine::CurrentMfn);
}

// Another host for the analytic shown: both hosts' lists and its host entry follow, and the
// worksheet shows the record as stored, so that a later save keeps the new entry.
void AnalyticRecords::ChangeHost() {
  const int32_t host = AskForHost();
  if (host == 0 || !ReadyToRewrite()) return;
  catalog::HostMfn = host;
  const std::string text = std::to_string(host);
  if (!Relink({catalog::WorksheetMfn, host, text, false})) return;
  ui::MsgBox(kHostChangedMessage + text);
  editor_.CargaRegistro(catalog::WorksheetMfn);
}

// Asks until the answer is empty (0: no change) or names a record that may be the host; an
// answer that is no number is asked again, a number that names no possible host is refused.
int32_t AnalyticRecords::AskForHost() {
  for (;;) {
    const std::string answer = ui::InputBox(kHostPrompt, kHostPromptTitle, "", kHostPromptAt);
    if (answer.empty()) return 0;
    const long long host = holdings::LeadingNumber(answer);
    if (host == 0) continue;
    if (IsValidHost(host, catalog::WorksheetMfn)) return static_cast<int32_t>(host);
    ui::MsgBox(kInvalidHostMessage);
  }
}

// Before the worksheet's record is rewritten or left: the question about its edits, and a
// record that was never stored cannot take part in a link. False when the command stops.
bool AnalyticRecords::ReadyToRewrite() {
  if (!editor_.PreguntaSiGraba()) return false;
  if (!editor_.new_record()) return true;
  ui::MsgBox(catalog::kNotYetSavedMessage);
  return false;
}

void AnalyticRecords::ShowHostSummary() {
  const std::string summary = HostSummary();
  if (summary.empty()) return;
  C("TxtMadre").SetText(summary).SetVisible(true);
  // Restarted at each move: the summary goes a second after the mouse last passed.
  C("Timer1").SetEnabled(false).SetInterval(kSummaryMs).SetEnabled(true);
}

std::string AnalyticRecords::HostSummary() {
  editor_.RestoreWorksheetRecord();
  if (engine::GetField(BibArea, 901, 1).empty()) return "";
  IsisSpaPft(BibArea.space, catalog::PftMadre);
  const std::string summary = engine::FormatRecord(BibArea);
  engine::LoadDisplayFormat(BibArea, BibArea.folder + catalog::FormatoActual);
  return summary;
}

std::vector<std::string> AnalyticRecords::AnalyticsOfRecordShown() {
  editor_.RestoreWorksheetRecord();
  std::vector<std::string> entries;
  const int count = IsisRecFieldOcc(BibArea.space, 0, 900);
  for (int occ = 1; occ <= count; ++occ) {
    std::string text = engine::GetField(BibArea, 900, occ);
    if (!text.empty()) entries.push_back(std::move(text));
  }
  for (std::string& entry : entries) {
    const long long mfn = holdings::LeadingNumber(entry);
    if (mfn < 1 || mfn > engine::LastMfn(BibArea)) continue;
    engine::ReadRecord(BibArea, static_cast<int32_t>(mfn));
    entry = std::to_string(mfn) + " - " + engine::GetSubfield(BibArea, 245, 1, 'a');
  }
  editor_.RestoreWorksheetRecord();
  return entries;
}

}  // namespace quillor::analytics
