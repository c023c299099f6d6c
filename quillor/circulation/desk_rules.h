// The rules of the loan desk that need no window: inventory numbers, the days
// of a loan, the length of a suspension and the texts of the tickets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::circulation {

// An inventory number of fewer than six characters whose first character
// sorts at or below "9" becomes six digits: its leading numeric value plus
// 1000000, last six digits ("45" gives "000045", "12a" "000012"). Empty
// texts, alphanumeric numbers ("A12") and six characters or more stay as
// typed.
std::string ZeroFillInventory(std::string_view text);

// The days of a loan from the days box: its first word as a whole number
// >= 0 ("7 días" gives 7), 0 for the "el" of "el día" (due the same day).
// nullopt for anything else ("abc", "-3"), which the desk refuses.
std::optional<int> LoanDaysFromBox(std::string_view box);

// A renewal answer: a whole number >= 0, blanks around it allowed; nullopt
// for anything else.
std::optional<int> RenewalDays(std::string_view answer);

// The suspension of a reader `days_late` days late at `per_day` days for
// each day: computed wide and held to 32767 days (0 for nothing negative).
int SuspensionLength(int days_late, int per_day);

// An occurrence of field 859 as its composed inventory: ^a, and "-" ^b when
// ^b is not empty.
std::string ComposedInventory(std::string_view holdings);

// The days box text for a copy: "el día" for a reading-room copy, else the
// loan days followed by " días".
std::string DaysBoxText(bool reading_room, int loan_days);

// The common head of every ticket: CR LF, CR LF, the header, CR LF,
// "Fecha: " dd/mm/yy of `today` ("yyyymmdd"), CR LF, the reader, CR LF.
std::string TicketHead(const std::string& header, const std::string& today,
                       const std::string& reader);
std::string LoanTicket(const std::string& head, const std::string& loan_line);
std::string ReturnTicket(const std::string& head, const std::string& title,
                         const std::string& inventory);
std::string ReaderLoansTicket(const std::string& head, const std::vector<std::string>& lines);

std::string Trimmed(std::string_view text);

}  // namespace quillor::circulation
