/*
 * Functions over the loans work area. They read records into its buffer and format fixed-column
 * list lines, find loans through index searches or full scans, count index terms by month and by
 * reader type, and build a reader's history and titled printout text. The functions that read
 * fields with Field use whichever record was last read, so ReadActive must come before ListLine or
 * HistoryLine.
 */
#include "quillor/loanlists/loan_lists.h"

#include <algorithm>
#include <string_view>

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"

namespace quillor::loanlists {

namespace {

using circulation::DisplayDate;
using circulation::ListDate;
using engine::LoansArea;

// The loan record's field tags as read here.
constexpr int kInventoryTag = 10;
constexpr int kItemTag = 12;
constexpr int kDniTag = 20;
constexpr int kNameTag = 25;
constexpr int kTitleTag = 30;
constexpr int kDueTag = 50;
constexpr int kLoanDateTag = 60;
constexpr int kReturnTag = 70;

// Column ranges of a list line: inventory, reader name and DNI.
constexpr size_t kInventoryColumn = 0, kInventoryWidth = 7;
// These offsets follow ListLine. Inventory 7, "|", call number 14, " | ", title 25 and " | " place
// the name at 53, and the name's 20 characters plus "| " place the DNI at 75.
constexpr size_t kNameColumn = 7 + 1 + 14 + 3 + 25 + 3, kNameWidth = 20;
constexpr size_t kDniColumn = kNameColumn + kNameWidth + 2, kDniWidth = 8;

// Only the first occurrence of the tag is read from the record in the buffer.
std::string Field(int tag) { return engine::GetField(LoansArea, tag, 1); }

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool AllBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Reads `mfn` into the buffer: false when it is deleted or cannot be read.
bool ReadActive(int32_t mfn) {
  // A failed read can leave another record in the buffer, so the MFN is checked as well as the
  // deleted flag.
  engine::ReadRecord(LoansArea, mfn);
  return engine::RecordMfn(LoansArea) == mfn && !engine::IsDeleted(LoansArea);
}

std::vector<int32_t> Hits(std::string expression) {
  // A search with no hits, or a negative result, gives an empty list. Otherwise the engine's hit
  // list is returned.
  if (engine::SearchMfns(LoansArea, expression) <= 0) return {};
  return engine::HitMfns;
}

constexpr const char* kMonthPrefix = "MES:";
constexpr const char* kReaderTypePrefix = "UMES:";

// Every index term after `first` that begins with `prefix`, with its count.
std::vector<TermCount> TermCounts(const std::string& first, const std::string& prefix) {
  // The loop stops at the first term not starting with the prefix. Each count is taken from
  // engine::PostingCount as left by the NextTerm call that produced that term.
  std::vector<TermCount> counts;
  for (std::string term = engine::NextTerm(LoansArea, first); term.rfind(prefix, 0) == 0;
       term = engine::NextTerm(LoansArea, term)) {
    counts.push_back({term, engine::PostingCount});
  }
  return counts;
}

// A line per term: `length` characters of the term from `from` (0-based),
// trimmed, " ->", the count with the blank of a printed number, " préstamos".
std::string CountLines(const std::vector<TermCount>& counts, size_t from, size_t length) {
  // For example, the term "UMES:DOCENTE" with 12 postings, read from 5 for 24, gives "DOCENTE ->
  // 12 préstamos".
  std::string text;
  for (const TermCount& c : counts) {
    text += Trimmed(std::string_view(c.term).substr(from, length)) + " -> " +
            std::to_string(c.count) + " pr\xE9stamos" + kCrLf;
  }
  return text;
}

// A history line from the fields `field` gives.
std::string HistoryLineOf(const std::function<std::string(int tag)>& field) {
  const std::string due = field(kDueTag);
  const std::string returned = field(kReturnTag);
  // An unreturned loan shows ten characters of dashes in the return column.
  const std::string returned_column = returned.empty() ? "    --    " : DisplayDate(returned);
  return DisplayDate(field(kLoanDateTag)) + " | " + DisplayDate(due) + " | " + returned_column +
         " | " + Outcome(due, returned) + " | " + field(kInventoryTag) + " | " + field(kTitleTag);
}

}  // namespace

// Fit cuts the text or pads it with spaces to exactly `width`: "ABC" at 5 becomes "ABC  ", and
// "ABCDEFG" becomes "ABCDE".
std::string Fit(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

std::string ListLine() {
  // The call number joins subfields l, m and n of the first item field with spaces.
  const std::string call_number = engine::GetSubfield(LoansArea, kItemTag, 1, 'l') + " " +
                                  engine::GetSubfield(LoansArea, kItemTag, 1, 'm') + " " +
                                  engine::GetSubfield(LoansArea, kItemTag, 1, 'n');
  return Fit(Field(kInventoryTag), 7) + "|" + Fit(call_number, 14) + " | " +
         Fit(Field(kTitleTag), 25) + " | " + Fit(Field(kNameTag), 20) + "| " +
         Fit(Field(kDniTag), 8) + "| " + Fit(ListDate(Field(kDueTag)), 10) + " | " +
         Fit(ListDate(Field(kLoanDateTag)), 10);
}

// The substrings rely on the fixed length of ListLine's output, which always reaches past the DNI
// column.
bool IsBlankLoanLine(const std::string& line) {
  const std::string_view view(line);
  return AllBlank(view.substr(kInventoryColumn, kInventoryWidth)) &&
         AllBlank(view.substr(kNameColumn, kNameWidth)) &&
         AllBlank(view.substr(kDniColumn, kDniWidth));
}

std::string ListText(const std::vector<int32_t>& mfns, bool skip_blank) {
  // The header comes first, and each line is preceded by CR LF, so the text does not end with a
  // line break.
  std::string text = std::string(kListHeader) + kCrLf;
  for (int32_t mfn : mfns) {
    if (!ReadActive(mfn)) continue;
    const std::string line = ListLine();
    if (skip_blank && IsBlankLoanLine(line)) continue;
    text += kCrLf + line;
  }
  return text;
}

std::vector<int32_t> IndexedOverdueMfns() { return Hits("VENCIDOS"); }

std::vector<int32_t> LoansMadeOn(const std::string& day) {
  std::vector<int32_t> made;
  // Only active records whose loan-date field equals `day` are kept, so any hit that matched
  // through another key is dropped.
  for (int32_t mfn : Hits(day)) {
    if (ReadActive(mfn) && Field(kLoanDateTag) == day) made.push_back(mfn);
  }
  return made;
}

std::vector<int32_t> OverdueMfnsOn(const std::string& day) {
  std::vector<int32_t> overdue;
  // A full scan up to the last MFN, judging each record's due and return dates against `day`
  // rather than against the index.
  engine::ScanRecords(LoansArea, engine::LastMfn(LoansArea), [&](const engine::ScannedRecord& r) {
    if (!r.deleted() && circulation::StateOf(r.Field(kDueTag), r.Field(kReturnTag), day) ==
                            circulation::LoanState::kOverdue) {
      overdue.push_back(r.mfn());
    }
  });
  return overdue;
}

LoanCounts CountLoans() {
  // Both scans begin at the prefix followed by "1" and stop at the first term without the prefix.
  return {TermCounts(std::string(kMonthPrefix) + "1", kMonthPrefix),
          TermCounts(std::string(kReaderTypePrefix) + "1", kReaderTypePrefix)};
}

std::string StatisticsText(const LoanCounts& counts) {
  // Month lines keep the whole term, "MES:" included, up to 30 characters. Reader-type lines drop
  // the five characters of "UMES:".
  return std::string("Pr\xE9stamos realizados por mes") + kCrLf + kCrLf +
         CountLines(counts.months, 0, 30) + kCrLf + kCrLf + "Pr\xE9stamos por tipo de usuario" +
         kCrLf + CountLines(counts.reader_types, 5, 24);
}

std::string StatisticsText() { return StatisticsText(CountLoans()); }

std::string MonthName(const TermCount& month) {
  // Everything after "MES:" is kept, trimmed of spaces.
  return Trimmed(std::string_view(month.term).substr(std::string_view(kMonthPrefix).size()));
}

std::string ReaderTypeName(const TermCount& reader_type) {
  return Trimmed(
      std::string_view(reader_type.term).substr(std::string_view(kReaderTypePrefix).size(), 24));
}

std::string Outcome(const std::string& due, const std::string& returned) {
  if (returned.empty()) return "no devolvi\xF3";
  // The text comparison orders dates correctly only when both are digit strings of the same
  // length. Each answer is 11 characters long, so the column stays aligned.
  return returned > due ? "con mora   " : "en t\xE9rmino ";
}

std::string HistoryLine() { return HistoryLineOf(Field); }

std::vector<std::string> HistoryLines(
    const std::string& dni, const std::function<void(int32_t mfn, int32_t last)>& progress) {
  std::vector<std::string> lines;
  // With an empty key nothing is scanned, and only the final progress steps up to the last MFN are
  // reported.
  const std::string key = circulation::IndexForm(dni);
  const int32_t last = engine::LastMfn(LoansArea);
  int32_t passed = 0;  // the MFNs up to here have been reported
  auto pass_up_to = [&](int32_t mfn) {
    // Progress is reported at each multiple of ten passed. With passed at 17 and an MFN of 43, it
    // reports 20, 30 and 40, and passed becomes 43. `passed` advances even without a callback.
    for (int32_t tenth = (passed / 10 + 1) * 10; progress && tenth <= mfn; tenth += 10) {
      progress(tenth, last);
    }
    passed = std::max(passed, mfn);
  };
  if (!key.empty()) {
    engine::ScanRecords(LoansArea, last, [&](const engine::ScannedRecord& record) {
      // Reporting up to the MFN before this record covers any numbers the scan did not visit.
      pass_up_to(record.mfn() - 1);
      if (!record.deleted() && circulation::IndexForm(record.Field(kDniTag)) == key) {
        lines.push_back(HistoryLineOf([&](int tag) { return record.Field(tag); }));
      }
      pass_up_to(record.mfn());
    });
  }
  // This reports the remaining tens up to the last MFN, including those past the last record
  // scanned.
  pass_up_to(last);
  return lines;
}

std::string PrintedDate() {
  const std::string today = circulation::TodayText();
  // Today's text is read as year, month and day digits: "20240315" becomes "15/03/24".
  return today.substr(6, 2) + "/" + today.substr(4, 2) + "/" + today.substr(2, 2);
}

std::string PrintoutText(const std::string& ticket_header, const std::string& title,
                         const std::vector<std::string>& lines) {
  // The printout starts with two blank lines, then the ticket header, the date and the title, each
  // followed by CR LF, as is each of the lines after them.
  std::string text = std::string(kCrLf) + kCrLf + ticket_header + kCrLf +
                     "Fecha: " + PrintedDate() + kCrLf + title + kCrLf;
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

}  // namespace quillor::loanlists
