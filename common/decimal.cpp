#include "common/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "common/ascii.h"

namespace {

// Characters of the unsigned part at the start of `text`: digits and at most
// one ".", with at least one digit.
size_t UnsignedDecimalLength(std::string_view text) {
  size_t n = 0;
  bool point = false, digit = false;
  for (; n < text.size(); ++n) {
    if (IsAsciiDigit(text[n])) {
      digit = true;
    } else if (text[n] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return digit ? n : 0;
}

// A digit string past the range of double: infinity when its whole part has
// a digit other than 0, else the value is below the smallest double.
double OutOfRange(std::string_view digits) {
  std::string_view whole = digits.substr(0, digits.find('.'));
  bool large = whole.find_first_not_of('0') != std::string_view::npos;
  return large ? HUGE_VAL : 0.0;
}

std::string ToChars(double v, std::chars_format format, int precision) {
  // The longest fixed form of a double is 309 digits before the point.
  std::string out(330 + static_cast<size_t>(std::max(precision, 0)), '\0');
  auto [end, ec] = std::to_chars(out.data(), out.data() + out.size(), v, format, precision);
  out.resize(ec == std::errc{} ? static_cast<size_t>(end - out.data()) : 0);
  return out;
}

}  // namespace

std::optional<double> ParseLeadingDecimal(std::string_view text, size_t* length) {
  size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  size_t n = UnsignedDecimalLength(text.substr(sign));
  if (n == 0) return std::nullopt;
  std::string_view digits = text.substr(sign, n);
  double v = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (read.ec == std::errc::result_out_of_range) v = OutOfRange(digits);
  if (length) *length = sign + n;
  return text[0] == '-' ? -v : v;
}

std::string FixedText(double v, int decimals) {
  return ToChars(v, std::chars_format::fixed, decimals);
}

std::string ExponentText(double v, int decimals) {
  std::string out = ToChars(v, std::chars_format::scientific, decimals);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string GeneralText(double v) { return ToChars(v, std::chars_format::general, 6); }
