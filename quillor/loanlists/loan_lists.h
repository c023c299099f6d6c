// The texts of the three views of the loans database: the overdue list and
// the day's loans (fixed-width lines), the loans per month and per reader
// type, and a reader's history. Records are read through LoansArea, whose
// buffer keeps the last one read.
//
//   std::string text = ListText(OverdueMfns(TodayText()), /*skip_blank=*/true);
//   rich_box.SetText(text);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::loanlists {

// The first line of both lists.
inline constexpr const char* kListHeader =
    "Invent.|   Signatura   |  T\xEDtulo                   | Nombre de Usuario   | DNI     |"
    "hasta el:   | desde el:";

// The two first lines of a history.
inline constexpr const char* kHistoryHeader1 =
    "prestado   |   hasta    | devuelto   | devolvi\xF3    |Invent. | T\xEDtulo";
inline constexpr const char* kHistoryHeader2 =
    "-----------|------------|------------|-------------|--------|-------";

inline constexpr const char* kCrLf = "\r\n";

// `text` cut or padded with blanks on the right to `width` characters.
std::string Fit(std::string_view text, size_t width);

// The record in LoansArea's buffer as a list line: inventory 7, call number
// (^l ^m ^n of field 12) 14, title 25, reader 20, DNI 8, due and loan dates.
std::string ListLine();
// True when the line's reader name, DNI and inventory are all blank.
bool IsBlankLoanLine(const std::string& line);

// The header, CR LF, then CR LF and the line of each record of `mfns` (in
// that order). With `skip_blank`, records without reader name, DNI and
// inventory are left out. Deleted or unreadable records are left out.
std::string ListText(const std::vector<int32_t>& mfns, bool skip_blank);

// The postings of "VENCIDOS" in the loans index: the overdue loans as of the
// last indexing of each record.
std::vector<int32_t> IndexedOverdueMfns();
// The loans made on `day` ("yyyymmdd"): the hits of the day's key whose
// field 60 is that day (a DNI or inventory may read as the same key).
std::vector<int32_t> LoansMadeOn(const std::string& day);
// The open loans due before `day`, read from every record of the master
// file (no index), in MFN order.
std::vector<int32_t> OverdueMfnsOn(const std::string& day);

// A term of the loans index and its number of postings.
struct TermCount {
  std::string term;
  int64_t count = 0;
};

// Loans per month ("MES:" terms) and per reader type ("UMES:" terms) of the
// loans index, in the index's order.
struct LoanCounts {
  std::vector<TermCount> months;
  std::vector<TermCount> reader_types;
};
LoanCounts CountLoans();

// The counts as the statistics window shows them, with their headings: a
// month line shows the whole term, a reader type line the term without
// "UMES:".
std::string StatisticsText(const LoanCounts& counts);
std::string StatisticsText();

// What a month's or a reader type's bar is called: the term without its
// prefix.
std::string MonthName(const TermCount& month);
std::string ReaderTypeName(const TermCount& reader_type);

// The outcome column of a history line: "no devolvió", "en término " or
// "con mora   " from the due (50) and return (70) dates.
std::string Outcome(const std::string& due, const std::string& returned);
// The record in LoansArea's buffer as a history line.
std::string HistoryLine();

// The history lines (without the headers) of the reader `dni`: every active
// record whose field 20 is that DNI in the index's form (trimmed, upper
// case), in MFN order. An empty DNI has none. `progress` (when given) is
// called after every tenth MFN with the MFN and the last MFN.
std::vector<std::string> HistoryLines(
    const std::string& dni, const std::function<void(int32_t mfn, int32_t last)>& progress = {});

// Today as "dd/mm/yy", as printouts date themselves.
std::string PrintedDate();

// A printout: CR LF, CR LF, the ticket header, CR LF, "Fecha: " dd/mm/yy of
// today, CR LF, `title`, CR LF, then every line followed by CR LF.
std::string PrintoutText(const std::string& ticket_header, const std::string& title,
                         const std::vector<std::string>& lines);

}  // namespace quillor::loanlists
