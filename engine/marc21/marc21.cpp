/*
 * Converts records between this system's layout and the MARC 21 exchange form, field by field.
 * ToExchange drops tags 8 and 9, moves the leader, fixed data and copies to their MARC tags, and
 * rewrites indicators as blanks. It then stable-sorts the fields by tag. FromExchange reverses
 * this and rebuilds 8 and 9 from 008, using the name tables that LoadNameTables reads from two
 * auxiliary databases. It also adds a worksheet type taken from the leader. A record that already
 * holds the leader tag passes through unchanged.
 */
#include "engine/marc21/marc21.h"

#include <algorithm>
#include <array>

#include "isis/isis32.h"

namespace marc21 {

namespace {

// Tags below 10 are control fields: they have no indicators or subfields and are copied as they
// are.
constexpr int kFirstDataTag = 10;

bool IsControlTag(int tag) { return tag < kFirstDataTag; }

// Our fields that hold a bare value (analytic links, worksheet type): the
// exchange gives them a subfield a, which the way back takes off again.
bool IsBareValueTag(int tag) { return tag == 900 || tag == 901 || tag == kWorksheetTypeTag; }

std::string BareValue(const std::string& value) {
  // Keeps what follows the first "^a": "^a14" gives "14". A value without "^a" is kept whole.
  const size_t a = value.find("^a");
  return a == std::string::npos ? value : value.substr(a + 2);
}

// A data field's value as MARC 21 holds it: two indicators, then subfields.
std::string ExchangeDataField(std::string value) {
  // Indicators are taken to be present only when the third character is '^' and the first two are
  // not: "1#^aX" has them, while "^aX" and "14" do not.
  const bool has_indicators =
      value.size() > 2 && value[0] != '^' && value[1] != '^' && value[2] == '^';
  if (!has_indicators) {
    // "14" becomes "  ^a14", "^a000001" becomes "  ^a000001", and an empty value becomes "  ^a".
    if (value.empty() || value[0] != '^') value.insert(0, "^a");
    return "  " + value;
  }
  for (int i = 0; i < 2; ++i)
    if (value[i] == '#') value[i] = ' ';
  return value;
}

// Our form of a data field read from MARC 21: blank indicators shown as "#".
std::string OwnDataField(std::string value) {
  // Unlike the export test, no '^' is needed at position 2. Any value whose first two characters
  // are not '^' has its blanks there shown as '#', so "1 ^aX" becomes "1#^aX".
  if (value.size() >= 2 && value[0] != '^' && value[1] != '^') {
    for (int i = 0; i < 2; ++i)
      if (value[i] == ' ') value[i] = '#';
  }
  return value;
}

// The copies field without the indicators the exchange gave it.
std::string WithoutIndicators(const std::string& value) {
  // "  ^a000001" gives "^a000001"; a value without '^' is kept whole.
  const size_t first_subfield = value.find('^');
  return first_subfield == std::string::npos ? value : value.substr(first_subfield);
}

std::string Trimmed(std::string_view text) {
  // Strips blanks, '|' and '#' at both ends. " ag" gives "ag", and an all-'|' code gives an empty
  // string, so no field is added for it.
  const size_t first = text.find_first_not_of(" |#");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" |#");
  return std::string(text.substr(first, last - first + 1));
}

// "##^a" and the name of `code` in `table`, or the code itself.
std::string NamedField(const std::string& code, const std::map<std::string, std::string>& table,
                       bool keep_code) {
  auto it = table.find(code);
  // A code missing from the table is kept as the name. With keep_code, "xxu" gives "##^axxu
  // Estados Unidos".
  if (it == table.end()) return "##^a" + code;
  return keep_code ? "##^a" + code + " " + it->second : "##^a" + it->second;
}

// The leader as our records keep it: the exchange's character coding (09)
// and base address (12-16) describe the file, not the record.
std::string OwnLeader(std::string_view leader) {
  std::string own(leader);
  // A leader of any other length is replaced whole, so the writes at positions 9 and 12 to 16
  // below stay in range.
  if (own.size() != kDefaultLeader.size()) return std::string(kDefaultLeader);
  own[9] = ' ';
  own.replace(12, 5, "00000");
  return own;
}

std::string FieldText(int32_t space, int tag, int occ) {
  std::array<char, ISIS_FIELD_SIZE> buffer{};
  // Reads occurrence `occ` of the current record's field. A result of zero or less gives an empty
  // string.
  const int32_t n = IsisRecField(space, 0, tag, occ, buffer.data(), buffer.size());
  return n > 0 ? std::string(buffer.data()) : std::string();
}

// Every record of `db`: field `key_tag` -> field `value_tag`.
std::map<std::string, std::string> ReadTable(int32_t space, const std::string& db, int key_tag,
                                             int value_tag) {
  std::map<std::string, std::string> table;
  // A database that does not open leaves the table empty.
  if (IsisSpaMf(space, db.c_str()) != ISIS_OK) return table;
  IsisRecControl control{};
  IsisRecControlMap(space, &control);
  // Reads MFNs 1 up to, but not including, nxtmfn and skips records that fail to read. Records
  // with an empty key are skipped. For a repeated key, emplace keeps the first record's value.
  for (int32_t mfn = 1; mfn < control.nxtmfn; ++mfn) {
    if (IsisRecRead(space, 0, mfn) < 0) continue;
    std::string key = FieldText(space, key_tag, 1);
    if (!key.empty()) table.emplace(std::move(key), FieldText(space, value_tag, 1));
  }
  return table;
}

}  // namespace

NameTables LoadNameTables(const std::string& folder) {
  NameTables names;
  // A separate application handle for this read only. It is deleted before returning, whether or
  // not a space was made.
  const int32_t app = IsisAppNew();
  if (app <= 0) return names;
  const int32_t space = IsisSpaNew(app);
  if (space > 0) {
    names.languages = ReadTable(space, folder + "/idio", 1, 3);
    names.countries = ReadTable(space, folder + "/pais", 2, 3);
  }
  IsisAppDelete(app);
  return names;
}

bool IsOwnLayout(const isis::Record& record) { return record.occurrences(kLeaderTag) > 0; }

char WorksheetTypeOf(std::string_view leader) {
  // A short leader counts as type 'a' and level 'm', which gives '1'.
  const char type = leader.size() > 6 ? leader[6] : 'a';
  const char level = leader.size() > 7 ? leader[7] : 'm';
  // The record type decides first; the level is looked at only for types not listed here. "naa"
  // gives '7', "nas" gives '4'.
  switch (type) {
    case 'e': case 'f': return '3';
    case 'm': return '2';
    case 'g': case 'k': case 'o': case 'r': return '5';
    case 'c': case 'd': case 'i': case 'j': return '6';
    default: break;
  }
  if (level == 'a' || level == 'b') return '7';
  if (level == 's' || level == 'i') return '4';
  return '1';
}

ExchangeRecord ToExchange(const isis::Record& ours) {
  ExchangeRecord out;
  const std::string* leader = ours.occurrence(kLeaderTag, 1);
  // A leader of the wrong length is replaced by kDefaultLeader.
  out.leader = leader && leader->size() == kDefaultLeader.size() ? *leader
                                                                 : std::string(kDefaultLeader);
  for (const isis::Field& f : ours.fields) {
    switch (f.tag) {
      // Tags 8 and 9 come back from 008 in FromExchange.
      case kLeaderTag: case 8: case 9: continue;  // in the leader and in 008
      case 1: case 3: case 5: case 6: case 7: out.record.add(f.tag, f.value); continue;
      case kFixedDataTag: out.record.add(8, f.value); continue;
      case kCopiesTag: out.record.add(kExchangeCopiesTag, ExchangeDataField(f.value)); continue;
      default: break;
    }
    if (!IsControlTag(f.tag)) out.record.add(f.tag, ExchangeDataField(f.value));
  }
  // The sort is stable, so occurrences of one tag keep their order. The sort also places 949 after
  // 902 and a late-added 020 before 040.
  std::stable_sort(out.record.fields.begin(), out.record.fields.end(),
                   [](const isis::Field& a, const isis::Field& b) { return a.tag < b.tag; });
  return out;
}

isis::Record FromExchange(const isis::Record& iso, std::string_view leader,
                          const NameTables& names) {
  // The leader argument is ignored here.
  if (IsOwnLayout(iso)) return iso;
  isis::Record out;
  // The leader is added first, so tag 2 stands before 001 in the result.
  out.add(kLeaderTag, OwnLeader(leader));
  for (const isis::Field& f : iso.fields) {
    switch (f.tag) {
      case 8: out.add(kFixedDataTag, f.value); continue;
      case 9: continue;  // not a MARC 21 field; our 9 is the country
      case kExchangeCopiesTag: out.add(kCopiesTag, WithoutIndicators(f.value)); continue;
      default: break;
    }
    // Bare-value tags are checked before the control-tag test, so 900, 901 and 902 lose their "^a"
    // rather than getting '#' indicators.
    if (IsBareValueTag(f.tag)) out.add(f.tag, BareValue(f.value));
    else out.add(f.tag, IsControlTag(f.tag) ? f.value : OwnDataField(f.value));
  }
  // At least 38 characters are required, because the language code ends at position 37.
  if (const std::string* fixed = iso.occurrence(8, 1); fixed && fixed->size() >= 38) {
    const std::string language = Trimmed(fixed->substr(35, 3));
    const std::string country = Trimmed(fixed->substr(15, 3));
    if (!language.empty()) out.add(8, NamedField(language, names.languages, false));
    if (!country.empty()) out.add(9, NamedField(country, names.countries, true));
  }
  // A 902 that came in the exchange record is kept, and no second one is added.
  if (out.occurrences(kWorksheetTypeTag) == 0)
    out.add(kWorksheetTypeTag, std::string(1, WorksheetTypeOf(leader)));
  return out;
}

}  // namespace marc21
