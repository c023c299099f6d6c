#include "common/text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

// The text after position `pos`, or the whole text when `pos` is npos or the
// last character (the rule shared by AfterLastBlank and AfterLastBackslash).
std::string AfterOrWhole(std::string_view text, size_t pos) {
  if (pos == std::string_view::npos || pos + 1 == text.size()) return std::string(text);
  return std::string(text.substr(pos + 1));
}

int16_t Saturate16(size_t n) {
  return static_cast<int16_t>(std::min<size_t>(n, std::numeric_limits<int16_t>::max()));
}

// CP1252 upper case: ASCII letters, the accented letters E0..FE (except the
// division sign F7) and the four letters of the 80..9F range that have capitals.
unsigned char UpperCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x9A:
      return 0x8A;  // š → Š
    case 0x9C:
      return 0x8C;  // œ → Œ
    case 0x9E:
      return 0x8E;  // ž → Ž
    case 0xFF:
      return 0x9F;  // ÿ → Ÿ
    default:
      return c;
  }
}

// Accented CP1252 capitals folded to their plain letters.
unsigned char FoldCapital(unsigned char c) {
  switch (c) {
    case 0xD1:
      return 'N';  // Ñ
    case 0xC1:
    case 0xC4:
      return 'A';  // Á Ä
    case 0xC9:
    case 0xCB:
      return 'E';  // É Ë
    case 0xCD:
    case 0xCF:
      return 'I';  // Í Ï
    case 0xD3:
    case 0xD6:
      return 'O';  // Ó Ö
    case 0xDA:
    case 0xDC:
      return 'U';  // Ú Ü
    case 0xC7:
      return 'C';  // Ç
    default:
      return c;
  }
}

// The punctuation rows of the key table: bytes the OEM code page reads as the
// original marks, since keys travel to the engine without conversion.
unsigned char FoldKeyPunctuation(unsigned char c) {
  switch (c) {
    case 0xBF:
      return 0xA8;  // ¿
    case 0xA1:
      return 0xAD;  // ¡
    case 0xAA:
      return '|';  // ª
    case 0xBA:
      return 0xA7;  // º
    default:
      return c;
  }
}

// Removes comments from one source line; `in_comment` carries an open comment
// from line to line.
std::string StripCommentsFromLine(std::string_view line, bool& in_comment) {
  if (in_comment) {
    size_t close = line.find("*/");
    if (close == std::string_view::npos) return {};
    in_comment = false;
    return std::string(line.substr(close + 2));
  }
  size_t open = line.find("/*");
  if (open == std::string_view::npos) return std::string(line);
  std::string kept(line.substr(0, open));
  size_t close = line.find("*/", open + 2);
  if (close == std::string_view::npos) {
    in_comment = true;
    return kept;
  }
  std::string_view rest = line.substr(close + 2);
  size_t second = rest.find("/*");
  if (second == std::string_view::npos) return kept.append(rest);
  kept.append(rest.substr(0, second));
  if (rest.find("*/", second + 2) == std::string_view::npos) in_comment = true;
  return kept;
}

}  // namespace

void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return;
  size_t pos = text.find(search);
  while (pos != std::string::npos) {
    text.replace(pos, search.size(), replacement);
    pos = text.find(search, pos + replacement.size());
  }
}

std::string WordAt(std::string_view text, int start) {
  size_t from = static_cast<size_t>(std::max(start, 1)) - 1;
  if (from >= text.size()) return {};
  std::string_view rest = text.substr(from);
  return std::string(rest.substr(0, rest.find(' ')));
}

std::string AfterLastBlank(std::string_view text) { return AfterOrWhole(text, text.rfind(' ')); }

std::string AfterLastBackslash(std::string_view path) {
  return AfterOrWhole(path, LastSeparator(path));
}

std::string FolderOf(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string FileNameOf(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string(path) : std::string(path.substr(sep + 1));
}

std::string LineOf(std::string_view text, int n) {
  if (n < 1) return {};
  size_t begin = 0;
  for (int line = 1; line < n; ++line) {
    size_t end = text.find(kCrLf, begin);
    if (end == std::string_view::npos) return {};
    begin = end + kCrLf.size();
  }
  std::string_view rest = text.substr(begin);
  return std::string(rest.substr(0, rest.find(kCrLf)));
}

int16_t CountLines(std::string_view text) {
  if (text.empty()) return 0;
  size_t count = 1;
  size_t line_start = 0;
  for (size_t pos = text.find(kCrLf); pos != std::string_view::npos;
       pos = text.find(kCrLf, line_start)) {
    if (pos > line_start) ++count;
    line_start = pos + kCrLf.size();
  }
  return Saturate16(count);
}

std::string SubfieldValue(std::string_view field, char code) {
  const char mark[] = {'^', code};
  size_t pos = field.find(std::string_view(mark, 2));
  if (pos == std::string_view::npos) return {};
  std::string_view value = field.substr(pos + 2);
  return std::string(value.substr(0, value.find('^')));
}

std::string NthSubfield(std::string_view field, int n) {
  if (n < 1) return {};
  size_t mark = field.find('^');
  for (int i = 1; i < n && mark != std::string_view::npos; ++i) {
    mark = field.find('^', mark + 2);
  }
  if (mark == std::string_view::npos) return {};
  size_t next = field.find('^', mark + 2);
  return std::string(field.substr(mark, next == std::string_view::npos ? next : next - mark));
}

int16_t CountSubfields(std::string_view field) {
  size_t count = 0;
  for (size_t pos = field.find('^'); pos != std::string_view::npos;
       pos = field.find('^', pos + 2)) {
    ++count;
  }
  return Saturate16(count);
}

std::string AddSubfieldToLine(std::string_view text, std::string_view value, int n, char code) {
  std::string subfield = "^";
  subfield.push_back(code);
  subfield.append(value);
  if (text.empty()) return subfield;
  n = std::max(n, 1);
  std::string out(text);
  // CountLines ignores empty lines, so the missing lines are counted once and
  // appended together: re-counting after each append would never reach n.
  for (int missing = n - CountLines(out); missing > 0; --missing) out.append(kCrLf);
  size_t begin = 0;
  for (int line = 1; line < n; ++line) begin = out.find(kCrLf, begin) + kCrLf.size();
  size_t end = out.find(kCrLf, begin);
  out.insert(end == std::string::npos ? out.size() : end, subfield);
  return out;
}

std::string NormalizeKey(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(FoldKeyPunctuation(FoldCapital(UpperCp1252(u))));
  }
  return out;
}

std::string UpperCaseAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
  return out;
}

std::string FoldCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldCapital(static_cast<unsigned char>(c)));
  return out;
}

std::string ReadWithoutComments(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string out;
  std::string line;
  bool in_comment = false;
  while (std::getline(in, line)) {
    // A CR before LF ends the line too; a lone CR splits the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view rest = line;
    for (size_t cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
      out.append(StripCommentsFromLine(rest.substr(0, cr), in_comment)).append(kCrLf);
      rest = rest.substr(cr + 1);
    }
    out.append(StripCommentsFromLine(rest, in_comment)).append(kCrLf);
  }
  return out;
}

std::string DateStamp(std::chrono::year_month_day date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u%02u%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return buf;
}

std::chrono::year_month_day LocalDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(local.tm_mon + 1),
                                     std::chrono::day(local.tm_mday)};
}

std::string CompactDate(std::chrono::year_month_day date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buf;
}

std::string DateStamp() { return DateStamp(LocalDay()); }
