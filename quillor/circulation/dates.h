// The program's day and the date texts of circulation. Dates are stored as
// "yyyymmdd" texts, compared as texts (which orders them), and shown as
// "dd/mm/yyyy".
//
//   std::string due = DateText(Today() + std::chrono::days(7));
//   label.SetCaption(DisplayDate(due));          // "20/04/2004"
//
// Today() is the local calendar day of the machine, unless a test has fixed it
// with SetToday; every date that loans, readers and lists use comes from it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillor::circulation {

// The program's today: the local day, or the one fixed by SetToday.
std::chrono::sys_days Today();
// Fixes the day Today() gives (tests); nullopt returns to the local day.
void SetToday(std::optional<std::chrono::sys_days> day);
// The local calendar day of the machine's clock.
std::chrono::sys_days LocalToday();

// The day as "yyyymmdd".
std::string DateText(std::chrono::sys_days day);
// Today() as "yyyymmdd"; with `days` added.
std::string TodayText();
std::string TodayPlus(int days);

// "yyyymmdd" shown as "dd/mm/yyyy": characters 7-8, "/", 5-6, "/", 1-4 of the
// text (those present), so an empty date shows as "//".
std::string DisplayDate(std::string_view date);
// The form of the printed lists: DisplayDate, but an empty date is the blank
// mask "  /  /    " so that columns stay aligned.
std::string ListDate(std::string_view date);

// A date typed as day/month/year ("31/12/2004", "1/2/2005"; "-" and "." also
// separate): the day, or nullopt when it is not a real calendar date. A
// two-digit year is taken in 1930-2029.
std::optional<std::chrono::sys_days> ParseTypedDate(std::string_view text);

// Calendar days from `from` to `to` ("yyyymmdd" texts; 0 when either is not a
// date).
int DaysBetween(std::string_view from, std::string_view to);

}  // namespace quillor::circulation
