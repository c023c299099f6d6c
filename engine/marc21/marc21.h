// The standard MARC 21 exchange of bibliographic records: how a record of this
// system's layout (leader in tag 2, fixed-length data in 18, language name in
// 8, country in 9, "#" for a blank indicator, copies in 859) becomes a MARC 21
// record that any library system reads, and back.
//
// Our record -> MARC 21 (ToExchange):
//   tag 2            the leader (24 characters; a default one when absent)
//   tags 1, 5, 18    001, 005, 008; tags 3, 6, 7 stay control fields
//   tags 8, 9        left out: their codes are in 008/35-37 and 008/15-17
//   859 (copies)     949, the local holdings field, with blank indicators
//   data fields      "#" indicators become blanks; a field without indicators
//                    gets two blanks, one without subfields also "^a"
//                    (900, 901, 902 hold bare values: MFNs, the worksheet type)
//   order            by tag (stable), as MARC 21 readers expect
// MARC 21 -> our record (FromExchange), for records without field 2:
//   leader -> 2 (09 blank, 12-16 "00000": they describe the file),
//   001/005/008 -> 1/5/18, blank indicators -> "#", 949 -> 859,
//   900, 901, 902 back to bare values,
//   8 = "##^a" language name of 008/35-37, 9 = "##^a" country code of
//   008/15-17, a blank and its name (names from NameTables), 902 from the
//   leader's type and level when absent. A record that holds field 2 was
//   written by this system in its own layout and is taken as it is.
//
// Text is passed through unchanged (the ISO reader and writer convert code
// pages); nothing here reads files except LoadNameTables.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "isis/record.h"

namespace marc21 {

inline constexpr int kLeaderTag = 2;
inline constexpr int kFixedDataTag = 18;
inline constexpr int kCopiesTag = 859;
inline constexpr int kExchangeCopiesTag = 949;
inline constexpr int kWorksheetTypeTag = 902;
// The leader given to a record without tag 2: a book, full level.
inline constexpr std::string_view kDefaultLeader = "00000nam  2200000   4500";

// Names by MARC code, in the stored code page.
struct NameTables {
  std::map<std::string, std::string> languages;  // "spa" -> "español"
  std::map<std::string, std::string> countries;  // "ag" -> "Argentina"
};

// Reads the auxiliary databases `folder`/idio (1 MARC code, 3 name) and
// `folder`/pais (2 MARC code, 3 name); a database that does not open gives an
// empty table.
NameTables LoadNameTables(const std::string& folder);

struct ExchangeRecord {
  isis::Record record;  // fields in MARC 21 form, by tag
  std::string leader;   // 24 characters
};

ExchangeRecord ToExchange(const isis::Record& ours);

// True when `record` is in this system's layout (it holds the leader tag).
bool IsOwnLayout(const isis::Record& record);

// `iso` as read from an ISO 2709 file with its leader; see above.
isis::Record FromExchange(const isis::Record& iso, std::string_view leader,
                          const NameTables& names);

// The worksheet type (902) that a leader's type of record (06) and
// bibliographic level (07) describe: 1 book, 2 electronic resource, 3 map,
// 4 serial, 5 visual material, 6 score or recording, 7 analytic.
char WorksheetTypeOf(std::string_view leader);

}  // namespace marc21
