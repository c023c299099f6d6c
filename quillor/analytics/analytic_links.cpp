#include "quillor/analytics/analytic_links.h"

#include <vector>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/holdings/copies.h"

namespace quillor::analytics {

namespace {

using engine::BibArea;

// The MFN an occurrence of 900 or 901 names (0 for a text that is no number).
long long NamedMfn(const std::string& text) { return holdings::LeadingNumber(text); }

bool WriteBuffer() {
  engine::WriteRecord(BibArea);
  return engine::LastRc == 0;
}

}  // namespace

std::string ArmaCampo773() {
  std::string title = engine::GetSubfield(BibArea, 245, 1, 'a');
  const std::string subtitle = engine::GetSubfield(BibArea, 245, 1, 'b');
  if (!subtitle.empty()) title += " : " + subtitle;
  std::string publication;
  const std::string date = engine::GetSubfield(BibArea, 260, 1, 'c');
  if (!date.empty()) publication = ", " + date;
  const std::string publisher = engine::GetSubfield(BibArea, 260, 1, 'b');
  if (!publisher.empty()) publication = publisher + publication;
  const std::string place = engine::GetSubfield(BibArea, 260, 1, 'a');
  if (!place.empty()) publication = place + " : " + publication;
  return "  ^t" + title + "^d" + publication;
}

std::string HostEntryOf(int32_t host) {
  engine::ReadRecord(BibArea, host);
  return ArmaCampo773();
}

bool IsValidHost(long long mfn, int32_t analytic) {
  return mfn >= 1 && mfn <= engine::LastMfn(BibArea) && mfn != analytic;
}

bool ListAnalytic(int32_t host, int32_t analytic) {
  if (!engine::ReadRecordToChange(BibArea, host)) return false;
  const int count = IsisRecFieldOcc(BibArea.space, 0, 900);
  for (int occ = 1; occ <= count; ++occ) {
    if (NamedMfn(engine::GetField(BibArea, 900, occ)) == analytic) {
      engine::LeaveRecord(BibArea, host);
      return true;
    }
  }
  engine::AddField(BibArea, "900", std::to_string(analytic));
  return WriteBuffer();
}

bool UnlistAnalytic(int32_t host, int32_t analytic) {
  if (!engine::ReadRecordToChange(BibArea, host)) return false;
  std::vector<std::string> kept;
  bool named = false;
  const int count = IsisRecFieldOcc(BibArea.space, 0, 900);
  for (int occ = 1; occ <= count; ++occ) {
    std::string text = engine::GetField(BibArea, 900, occ);
    if (NamedMfn(text) == analytic)
      named = true;
    else
      kept.push_back(std::move(text));
  }
  if (!named) {
    engine::LeaveRecord(BibArea, host);
    return true;
  }
  IsisRecFieldUpdate(BibArea.space, 0, "d900");
  for (const std::string& text : kept) engine::AddField(BibArea, "900", text);
  return WriteBuffer();
}

bool Relink(const NewHost& change) {
  const std::string entry = HostEntryOf(change.host);
  if (!engine::ReadRecordToChange(BibArea, change.analytic)) return false;
  const long long old_host = NamedMfn(engine::GetField(BibArea, 901, 1));
  IsisRecFieldUpdate(BibArea.space, 0, change.sets_worksheet_type ? "d901d902d773" : "d901d773");
  engine::AddField(BibArea, "901", change.host_text);
  if (change.sets_worksheet_type) engine::AddField(BibArea, "902", "7");
  engine::AddField(BibArea, "773", entry);
  if (!WriteBuffer()) return false;
  // The hosts' lists follow the analytic; one another desk holds was said and stays behind.
  if (old_host != change.host && IsValidHost(old_host, change.analytic))
    UnlistAnalytic(static_cast<int32_t>(old_host), change.analytic);
  ListAnalytic(change.host, change.analytic);
  return true;
}

}  // namespace quillor::analytics
