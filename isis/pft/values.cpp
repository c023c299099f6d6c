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

std::string DateText(const std::tm& t, int kind) {
  char buf[96];
  if (kind == 0) {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  } else if (kind == 1) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  }
  return buf;
}

}  // namespace isis::pft
