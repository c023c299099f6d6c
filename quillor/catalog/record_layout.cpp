/*
 * Builds the fixed parts of a saved record as plain strings from values the caller extracts,
 * keeping no state between calls; only LocalDate reads the clock. FixedLengthData uses
 * PublicationYear for the year and takes a language code that LanguageCode produces through
 * LowerAnsi. StatementOfResponsibility joins InvertedName forms of the main and added entries,
 * using RelatorPhrase to look up each relator. Widths are enforced by padding, truncation or fixed
 * fallbacks, so the leader always has 24 characters and the fixed-length data 40.
 */
#include "quillor/catalog/record_layout.h"

#include <algorithm>

#include "common/text.h"

namespace quillor::catalog {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// resize pads with blanks when text is short and truncates it when long, so the result is always
// exactly size characters.
std::string PaddedTo(std::string text, size_t size) {
  text.resize(size, ' ');
  return text;
}

// The phrase that introduces an added entry's relator: the table's phrase and a blank, or
// the relator and " de" when the table has none.
std::string RelatorPhrase(const std::string& relator,
                          const std::vector<shell::RelatorEntry>& relators) {
  if (relator.empty()) return {};
  // A relator matches by its term or its code, and the first matching entry wins.
  for (const shell::RelatorEntry& entry : relators)
    if (entry.term == relator || entry.code == relator) return entry.phrase + " ";
  return relator + " de ";
}

}  // namespace

std::string ControlNumber(int32_t mfn) {
  // Adding 1000000 gives at least seven digits for any MFN from 0 to 999999, so the last six carry
  // leading zeros (35 gives 1000035, then 000035). Widening to long long keeps the sum from
  // overflowing int32.
  const std::string digits = std::to_string(static_cast<long long>(mfn) + 1000000);
  return "QRB" + digits.substr(digits.size() - 6);
}

std::string LocalDate() { return CompactDate(LocalDay()); }

// Zero also gets the blank; a negative number's sign takes its place.
std::string WithLeadingBlank(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string LeaderText(const LeaderInputs& in) {
  // Negative lengths count as 0, and only the last five digits stay (123456 gives 23456); the
  // insert then pads to five (50 gives 00050).
  std::string length = std::to_string(std::max(in.length, 0LL) % 100000);
  length.insert(0, 5 - length.size(), '0');
  // Types 1, 2, 8 and any unlisted value keep 'm'.
  char type_of_record = 'm';
  switch (in.type) {
    case 3:
      type_of_record = 'e';
      break;
    case 4:
      type_of_record = 's';
      break;
    case 5:
      type_of_record = 'k';
      break;
    case 6:
      type_of_record = 'c';
      break;
    case 7:
      type_of_record = 'a';
      break;
  }
  char level = in.type == 4 ? 's' : in.type == 7 ? 'a' : 'm';
  // A series statement overrides the level for every type, including type 4 (giving "sc").
  if (in.has440) level = 'c';
  // The pieces add up to 5+1+1+1+4+5+1+1+1+4 = 24 characters whatever the inputs.
  return length + "n" + type_of_record + level + "  22" + "00000" + (in.has609 ? "5" : " ") + "a" +
         " " + "4500";
}

std::string PublicationYear(std::string_view date) {
  // Each window of four is tested in turn and the first all-digit one wins, so "c1990" gives 1990.
  // Otherwise the result is padded or cut: "199" gives "199 " and "[19--]" gives "[19-".
  for (size_t i = 0; i + 4 <= date.size(); ++i)
    if (std::all_of(date.begin() + i, date.begin() + i + 4, IsDigit))
      return std::string(date.substr(i, 4));
  return PaddedTo(std::string(date.substr(0, 4)), 4);
}

std::string FixedLengthData(const FixedDataInputs& in) {
  const std::string& f = in.first_cataloguing_date;
  // Eight or more characters are treated as yyyymmdd and reduced to yymmdd ("20230308" gives
  // 230308). Exactly six are used as they are, and any other length, such as "2023", takes the
  // fixed 011101.
  std::string entered = f.size() >= 8 ? f.substr(2, 6) : f.size() == 6 ? f : "011101";
  const bool dated = !in.date_of_publication.empty();
  std::string data = entered;
  data += dated ? "s" : "n";
  data += dated ? PublicationYear(in.date_of_publication) : "    ";
  data += "    ";
  // A country shorter than three characters becomes "|||". A longer one is cut, so "ag Argentina"
  // gives "ag ".
  data += in.country.size() >= 3 ? in.country.substr(0, 3) : "|||";
  data += "|||||||||||000 | ";
  data += in.language_code.size() >= 3 ? in.language_code.substr(0, 3) : "spa";
  data += "||";
  // The parts total 6+1+4+4+3+17+3+2 = 40 characters.
  return data;
}

std::string LowerAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Bytes are compared unsigned so that high CP1252 bytes are not negative. ASCII capitals and
    // the range 0xC0 to 0xDE, except 0xD7, move down by 0x20.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
      c = static_cast<char>(b + 0x20);
  }
  return out;
}

std::string LanguageCode(std::string_view name, const std::vector<shell::LanguageEntry>& table) {
  std::string code = LowerAnsi(name);
  const std::string wanted = code;
  // Every matching entry overwrites code, so the last one wins. When no entry matches, the
  // lower-cased name itself is the code ("Quechua" gives que).
  for (const shell::LanguageEntry& entry : table)
    if (LowerAnsi(entry.name) == wanted) code = entry.code;
  // Any result shorter than three characters, including a short table code or an empty name,
  // becomes "spa".
  return code.size() >= 3 ? code.substr(0, 3) : "spa";
}

std::string InvertedName(std::string_view name) {
  const size_t comma = name.find(", ");
  if (comma == std::string_view::npos) return std::string(name);
  return std::string(name.substr(comma + 2)) + " " + std::string(name.substr(0, comma));
}

std::string StatementOfResponsibility(const ResponsibilityInputs& in,
                                      const std::vector<shell::RelatorEntry>& relators) {
  std::string main;
  // The second form is preferred and inverted only at the first ", ", so "Juan" with numeration
  // XXIII gives "Juan XXIII".
  if (in.has100) main = InvertedName(in.second_form100.empty() ? in.name100 : in.second_form100);
  // The blank and numeration are appended even without a 100, so the statement starts with a blank
  // (a corporate name gives " UNESCO").
  main += " " + in.numeration100;
  if (in.has110) main += in.name110;
  std::string s = main;
  const size_t count = std::min<size_t>(in.added.size(), 3);
  for (size_t f = 0; f < count; ++f) {
    const std::string& relator = in.added[f].relator;
    std::string phrase = RelatorPhrase(relator, relators);
    // A phrase already present in the text is replaced by " y " when the next entry's relator
    // differs, or by nothing when it repeats. An empty relator's empty phrase is always found.
    if (s.find(phrase) != std::string::npos) {
      const std::string next = f + 1 < in.added.size() ? in.added[f + 1].relator : "";
      phrase = relator != next ? " y " : "";
    }
    const std::string name = InvertedName(in.added[f].name);
    // Entries with empty names are skipped but still count toward the three.
    if (name.empty()) continue;
    s = s.empty() ? phrase + name : s + ", " + phrase + name;
  }
  return s;
}

}  // namespace quillor::catalog
