/*
 * Keeps the program's day and converts circulation dates between stored "yyyymmdd" text, shown
 * "dd/mm/yyyy" text and chrono days. Today checks the override held by FixedDay and set through
 * SetToday before falling back to the local day, so TodayText and TodayPlus follow a fixed test
 * day too. Typed and stored texts both pass through MakeDay, which turns impossible calendar dates
 * into nullopt.
 */
#include "quillor/circulation/dates.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "common/text.h"

namespace quillor::circulation {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

std::optional<sys_days>& FixedDay() {
  static std::optional<sys_days> day;
  return day;
}

std::string_view Mid(std::string_view text, size_t from, size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view();
}

// m and d are checked as ints because chrono's month and day keep only a small unsigned value, so
// an out-of-range int could otherwise be stored as a valid one. ok() then rejects days past the
// month's end, such as 29 February 2005.
std::optional<sys_days> MakeDay(int y, int m, int d) {
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m),
                                        std::chrono::day(d)};
  if (m < 1 || m > 12 || d < 1 || d > 31 || !ymd.ok()) return std::nullopt;
  return sys_days(ymd);
}

// "yyyymmdd" as a day.
std::optional<sys_days> StoredDay(std::string_view text) {
  // Only the first eight characters are read. Anything after them is ignored.
  if (text.size() < 8) return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t widths[3] = {4, 2, 2};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    for (size_t k = 0; k < widths[i]; ++k, ++at) {
      if (text[at] < '0' || text[at] > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (text[at] - '0');
    }
  }
  return MakeDay(parts[0], parts[1], parts[2]);
}

}  // namespace

sys_days LocalToday() { return sys_days(LocalDay()); }

sys_days Today() { return FixedDay() ? *FixedDay() : LocalToday(); }

void SetToday(std::optional<sys_days> day) { FixedDay() = day; }

std::string DateText(sys_days day) { return CompactDate(std::chrono::year_month_day{day}); }

std::string TodayText() { return DateText(Today()); }

std::string TodayPlus(int n) { return DateText(Today() + days(n)); }

std::string DisplayDate(std::string_view date) {
  std::string shown(Mid(date, 6, 2));
  shown += '/';
  shown += Mid(date, 4, 2);
  shown += '/';
  shown += Mid(date, 0, 4);
  return shown;
}

std::string ListDate(std::string_view date) {
  return date.empty() ? "  /  /    " : DisplayDate(date);
}

std::optional<sys_days> ParseTypedDate(std::string_view text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '/' || c == '-' || c == '.') {
      parts.emplace_back();
    } else if (c >= '0' && c <= '9') {
      parts.back() += c;
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  if (parts.size() != 3) return std::nullopt;
  for (const std::string& p : parts)
    if (p.empty() || p.size() > 4) return std::nullopt;
  if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
  if (parts[2].size() != 2 && parts[2].size() != 4) return std::nullopt;
  // stoi cannot throw here, because each part is one to four digits.
  int year = std::stoi(parts[2]);
  // A two-digit year below 30 is taken as 20xx. "05/03/04" gives 2004-03-05, and "5-3-99" gives
  // 1999.
  if (parts[2].size() == 2) year += year < 30 ? 2000 : 1900;
  return MakeDay(year, std::stoi(parts[1]), std::stoi(parts[0]));
}

int DaysBetween(std::string_view from, std::string_view to) {
  const std::optional<sys_days> a = StoredDay(from), b = StoredDay(to);
  // From 20040228 to 20040301 gives 2, because the leap day is counted.
  return a && b ? static_cast<int>((*b - *a).count()) : 0;
}

}  // namespace quillor::circulation
