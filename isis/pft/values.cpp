#include "isis/pft/values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/ascii.h"
#include "common/decimal.h"
#include "isis/pft/cp850_case.h"

namespace isis::pft {

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  return GeneralText(v);
}

double FirstNumber(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::optional<double> v = ParseLeadingDecimal(text.substr(i))) return *v;
  }
  return 0;
}

bool ContainsIgnoringCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return true;
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
    return UpperCp850(static_cast<unsigned char>(a)) == UpperCp850(static_cast<unsigned char>(b));
  });
  return it != hay.end();
}

int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string FormatNumber(double v, int width, int decimals) {
  std::string text;
  if (decimals >= 0) {
    // Halves round away from zero (12.5 gives 13), not to even as printf does.
    double scale = std::pow(10.0, decimals);
    if (std::isfinite(v) && std::fabs(v) * scale < 9e15) v = std::round(v * scale) / scale;
    text = FixedText(v, decimals);
  } else {
    text = ExponentText(v, 6);
  }
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.insert(0, width - text.size(), ' ');
  return text;
}

std::string TypeOf(std::string_view s) {
  if (s.empty()) return "X";
  bool digits = true, letters = true;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < '0' || c > '9') digits = false;
    if (!(IsAsciiAlpha(ch) || c >= 0x80 || c == ' ')) letters = false;
  }
  return digits ? "N" : letters ? "A" : "X";
}

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// 0 = Sunday, for a date of the Gregorian calendar (month 1..12).
int Weekday(int y, int m, int d) {
  static const int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) --y;
  int w = (y + y / 4 - y / 100 + y / 400 + kMonthOffset[(m - 1) % 12] + d) % 7;
  return w < 0 ? w + 7 : w;
}

int DayOfYear(int y, int m, int d) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kDaysBefore[(m - 1) % 12] + d + (m > 2 && IsLeapYear(y) ? 1 : 0);
}

}  // namespace

std::string DateText(const std::tm& t, int kind) {
  char buf[128];
  if (kind == 0) {
    // Computed from the date: a clock given as fields need not fill tm_wday and tm_yday.
    const int y = t.tm_year + 1900, m = std::clamp(t.tm_mon + 1, 1, 12), d = t.tm_mday;
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d %d %03d", y, m, d, t.tm_hour,
                  t.tm_min, t.tm_sec, Weekday(y, m, d), DayOfYear(y, m, d));
  } else if (kind == 1) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  }
  return buf;
}

}  // namespace isis::pft
