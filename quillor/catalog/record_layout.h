// The fixed parts of a saved bibliographic record, computed from the record's content:
// control number (tag 1), leader (tag 2), fixed-length data (tag 18), the statement of
// responsibility added to 245 when the cataloguer left it empty, and the log entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillor/shell/program.h"

namespace quillor::catalog {

// "QRB" and the last six digits of MFN + 1000000 (MFN 35 gives "QRB000035").
std::string ControlNumber(int32_t mfn);

// Today's local date as "yyyymmdd".
std::string LocalDate();

// A number formatted with the leading blank of a positive number (" 245").
std::string WithLeadingBlank(long long n);

// The 24 characters of the leader.
struct LeaderInputs {
  long long length = 0;  // characters of the worksheet's fields
  int type = 1;          // worksheet type 1..8
  bool has440 = false;   // series statement
  bool has609 = false;
};
std::string LeaderText(const LeaderInputs& in);

// The 40 characters of the fixed-length data.
struct FixedDataInputs {
  std::string first_cataloguing_date;  // subfield f of the first 959 (yyyymmdd)
  std::string date_of_publication;     // subfield c of 260
  std::string country;                 // subfield a of 9
  std::string language_code;           // LanguageCode()
};
std::string FixedLengthData(const FixedDataInputs& in);

// Positions 07-10: the first four digits in a row of the date ("c1990" gives "1990"), else
// its first four characters padded with blanks.
std::string PublicationYear(std::string_view date);

// The three-letter code of a language name (subfield a of 8): the code of the last entry
// whose name equals it in lower case, else the name; its first three characters in lower
// case, or "spa" when shorter.
std::string LanguageCode(std::string_view name, const std::vector<shell::LanguageEntry>& table);

// "Surname, Forenames" becomes "Forenames Surname" (at the first ", "); other names stay.
std::string InvertedName(std::string_view name);

// What the statement of responsibility is built from.
struct ResponsibilityInputs {
  bool has100 = false;
  std::string name100, numeration100, second_form100;  // 100 ^a ^b ^9
  bool has110 = false;
  std::string name110;  // 110 ^a
  struct Added {
    std::string name;     // 700 ^a
    std::string relator;  // 700 ^e
  };
  std::vector<Added> added;  // every occurrence of 700
};
// The text that follows "^c" in 245: main entry, then up to three added entries with their
// relator phrases.
std::string StatementOfResponsibility(const ResponsibilityInputs& in,
                                      const std::vector<shell::RelatorEntry>& relators);

// CP1252 lower case of ASCII and accented letters.
std::string LowerAnsi(std::string_view text);

}  // namespace quillor::catalog
