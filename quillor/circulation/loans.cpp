#include "quillor/circulation/loans.h"

#include <algorithm>
#include <functional>

#include "common/find_file.h"
#include "common/text.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/inline_formats.h"
#include "quillor/circulation/dated_fst.h"
#include "quillor/circulation/dates.h"

namespace quillor::circulation {

namespace {

using engine::LoansArea;

constexpr int kInventoryTag = 10;
constexpr int kDniTag = 20;
constexpr int kDueTag = 50;
constexpr int kReturnTag = 70;

std::string Existing(const std::string& path) { return FindFileAnyCase(path).value_or(path); }

// Walks the records that carry `value` in field `tag` among the postings of
// its key, in posting order or from the last posting back. Each record is in
// the buffer when `visit` sees it; `visit` returns false to stop. A record
// posted twice under the key (its DNI is also its loan date) is seen once.
void ForEachCarrier(const std::string& value, int tag, bool last_first,
                    const std::function<bool(int32_t mfn)>& visit) {
  const std::string key = IndexForm(value);
  if (key.empty()) return;
  const int32_t read = last_first ? engine::FindRecordByKey(LoansArea, key)
                                  : engine::FindRecordByKeyAt(LoansArea, key, 1);
  if (read == 0) return;
  std::vector<int32_t> postings = engine::Postings;
  if (last_first) std::reverse(postings.begin(), postings.end());
  postings.erase(std::unique(postings.begin(), postings.end()), postings.end());
  for (size_t i = 0; i < postings.size(); ++i) {
    if (i > 0) engine::ReadRecord(LoansArea, postings[i]);
    if (engine::RecordMfn(LoansArea) != postings[i]) continue;
    if (IndexForm(engine::GetField(LoansArea, tag, 1)) != key) continue;
    if (!visit(postings[i])) return;
  }
}

// Adds the loan's fields to the buffer in their order; false when the engine
// refused one (it has shown its message).
bool AddLoanFields(const LoanFields& loan) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"10", &loan.inventory},   {"12", &loan.item},          {"20", &loan.dni},
      {"25", &loan.reader_name}, {"26", &loan.reader_type},   {"30", &loan.title},
      {"100", &loan.operator_name}, {"60", &loan.loan_date},  {"50", &loan.due_date},
  };
  bool all = true;
  for (const auto& [tag, value] : fields) all = engine::AddField(LoansArea, tag, *value) == 0 && all;
  return all;
}

// Writes the buffer: ok with its MFN, or the engine's error.
LoanResult Write() {
  engine::WriteRecord(LoansArea);
  if (engine::LastRc == 0) return {true, engine::CurrentMfn, ""};
  return {false, engine::CurrentMfn,
          "Error " + std::to_string(engine::LastRc) + " al grabar el pr\xE9stamo"};
}

// Loads the open loan of `inventory` to change it, applies `change` and
// writes it.
LoanResult ChangeOpenLoan(const std::string& inventory, const char* not_found,
                          const std::function<bool()>& change) {
  const int32_t mfn = FindOpenLoan(inventory);
  if (mfn == 0) return {false, 0, not_found};
  if (!engine::ReadRecordToChange(LoansArea, mfn)) {
    // Held by another desk: the engine has said so.
    if (engine::LastRc == ISIS_ERR_REC_LOCKED) return {false, mfn, ""};
    return {false, mfn, not_found};
  }
  if (!change()) {
    engine::LeaveRecord(LoansArea, mfn);
    return {false, mfn, kLoanNotWrittenMessage};
  }
  return Write();
}

}  // namespace

std::string IndexForm(const std::string& text) { return NormalizeKey(text).substr(0, 30); }

LoanResult RefreshLoansFst() {
  const std::string path = LoansArea.path();
  std::string error;
  if (!WriteDatedFst(Existing(path + ".ori"), Existing(path + ".FST"), Today(), &error)) {
    return {false, 0, error};
  }
  return {true, 0, ""};
}

LoanResult CreateLoan(const LoanFields& loan) {
  LoanResult refreshed = RefreshLoansFst();
  if (!refreshed.ok) return refreshed;
  engine::NewRecord(LoansArea);
  if (!AddLoanFields(loan)) return {false, 0, kLoanNotWrittenMessage};
  return Write();
}

LoanResult ReturnLoan(const std::string& inventory) {
  return ChangeOpenLoan(inventory, kNoLoanToReturnMessage, [] {
    if (!engine::GetField(LoansArea, kReturnTag, 1).empty()) return true;
    return engine::AddField(LoansArea, "70", TodayText()) == 0;
  });
}

LoanResult RenewLoan(const std::string& inventory, int days) {
  return ChangeOpenLoan(inventory, kNoLoanToRenewMessage, [days] {
    engine::LastRc = IsisRecFieldUpdate(LoansArea.space, 0, "d50");
    return engine::LastRc == 0 && engine::AddField(LoansArea, "50", TodayPlus(days)) == 0;
  });
}

LoanState StateOf(const std::string& due, const std::string& returned, const std::string& today) {
  if (returned.empty()) return due < today ? LoanState::kOverdue : LoanState::kOpen;
  return returned > due ? LoanState::kReturnedLate : LoanState::kReturnedOnTime;
}

std::string LoanLine() {
  IsisSpaPft(LoansArea.space, catalog::PftPrestamo);
  return engine::FormatRecord(LoansArea);
}

int32_t FindOpenLoan(const std::string& inventory) {
  int32_t found = 0;
  ForEachCarrier(inventory, kInventoryTag, true, [&](int32_t mfn) {
    found = mfn;
    return false;
  });
  if (found != 0) engine::CurrentMfn = found;
  return found;
}

std::vector<OpenLoan> OpenLoansOf(std::string& dni) {
  std::vector<OpenLoan> loans;
  if (engine::CountPostings(LoansArea, dni) < 1) return loans;
  ForEachCarrier(dni, kDniTag, false, [&](int32_t mfn) {
    loans.push_back({mfn, engine::GetField(LoansArea, kInventoryTag, 1),
                     engine::GetField(LoansArea, kDueTag, 1), LoanLine()});
    return true;
  });
  return loans;
}

int CountOpenLoans(const std::string& dni) {
  int count = 0;
  ForEachCarrier(dni, kDniTag, false, [&](int32_t) {
    ++count;
    return true;
  });
  return count;
}

}  // namespace quillor::circulation
