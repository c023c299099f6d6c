// One ISO 2709 record to and from the record model.
//
// Layout of a record (ISO 2709):
//   leader (24)  00-04 record length, 10 indicator count, 11 subfield code
//                count, 12-16 base address of data, 20-23 entry map: length
//                of the field-length part, of the start part, of the
//                implementation part, "0"
//   directory    one entry per field: tag (3), length (4), start (5), then
//                a field terminator
//   data         the fields, each ending with a field terminator, then a
//                record terminator
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "isis/iso/iso2709.h"
#include "isis/iso/marc8.h"

namespace isis {
namespace {

constexpr char kMarcFieldEnd = 0x1E;
constexpr char kMarcRecordEnd = 0x1D;
constexpr char kMarcSubfield = 0x1F;
constexpr char kIsisEnd = '#';
constexpr size_t kMaxRecordLength = 99999;
constexpr size_t kMaxFieldLength = 9999;
constexpr size_t kMaxFieldStart = 99999;
constexpr size_t kTagDigits = 3;

Status Corrupt(std::string message) { return Status(StatusCode::kCorrupt, std::move(message)); }

// The number in `digits`, or -1 when it holds anything but digits.
int64_t ParseNumber(std::string_view digits) {
  if (digits.empty()) return -1;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out + "\"";
}

// Shows subfield delimiters (1F) as "^", as the record model stores them, and
// tells whether the text reads the same in every character set (ASCII without
// MARC-8 escapes). Eight bytes at a time: this runs over every byte read.
bool ShowSubfieldDelimiters(std::string& text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  auto has_byte = [](uint64_t word, unsigned char b) {
    uint64_t x = word ^ (kOnes * b);
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  char* p = text.data();
  size_t n = text.size();
  uint64_t seen = 0;
  bool escape = false;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    seen |= word;
    escape |= has_byte(word, 0x1B);
    if (has_byte(word, kMarcSubfield)) {
      for (size_t j = i; j < i + 8; ++j) {
        if (p[j] == kMarcSubfield) p[j] = '^';
      }
    }
  }
  for (; i < n; ++i) {
    seen |= static_cast<unsigned char>(p[i]);
    escape |= p[i] == 0x1B;
    if (p[i] == kMarcSubfield) p[i] = '^';
  }
  return (seen & kHighs) == 0 && !escape;
}

bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != 0x1B; });
}

// The character set of a record's text, `leader_09` being its leader position 09.
IsoCharset ResolveCharset(IsoCharset asked, bool marc_layout, char leader_09) {
  if (asked != IsoCharset::kByLeader) return asked;
  if (!marc_layout) return IsoCharset::kAsStored;
  if (leader_09 == 'a') return IsoCharset::kUtf8;
  if (leader_09 == ' ') return IsoCharset::kMarc8;
  return IsoCharset::kAsStored;
}

// Converts a field's text from the file's character set to the database's
// code page, in place.
void ToDatabasePage(std::string& text, IsoCharset charset, CodePage page) {
  switch (charset) {
    case IsoCharset::kUtf8:
      return ConvertInPlace(text, CodePage::Utf8, page);
    case IsoCharset::kMarc8:
      return Marc8ToCodePageInPlace(text, page);
    case IsoCharset::kLatin1:
      return ConvertInPlace(text, CodePage::Latin1, page);
    default:
      return;
  }
}

// UTF-8 with letters split into letter and combining marks.
std::string DecomposedUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, pos);
    std::u32string marks;
    char32_t base = cp, mark = 0;
    while (DecomposeLatin(base, base, mark)) marks.insert(marks.begin(), mark);
    AppendUtf8(out, base);
    for (char32_t m : marks) AppendUtf8(out, m);
  }
  return out;
}

std::string FromDatabasePage(std::string_view text, IsoCharset charset, CodePage page) {
  if (charset == IsoCharset::kAsStored || IsPlainAscii(text)) return std::string(text);
  switch (charset) {
    case IsoCharset::kUtf8:
      return DecomposedUtf8(ConvertText(text, page, CodePage::Utf8));
    case IsoCharset::kMarc8:
      return Utf8ToMarc8(ConvertText(text, page, CodePage::Utf8));
    case IsoCharset::kLatin1:
      return ConvertText(text, page, CodePage::Latin1);
    default:
      return std::string(text);
  }
}

struct EntryMap {
  size_t length_digits = 4;
  size_t start_digits = 5;
  size_t implementation_digits = 0;
  size_t entry_size() const {
    return kTagDigits + length_digits + start_digits + implementation_digits;
  }
};

// Leader 20-22; records that leave it blank get the usual "450".
Status ReadEntryMap(std::string_view leader, EntryMap& map) {
  std::string_view digits = leader.substr(20, 3);
  if (digits == "   ") return Status::Ok();
  int64_t n = ParseNumber(digits);
  if (n < 0 || digits[0] == '0' || digits[1] == '0') {
    return Corrupt("entry map " + Quoted(leader.substr(20, 4)) + " is not usable");
  }
  map.length_digits = static_cast<size_t>(digits[0] - '0');
  map.start_digits = static_cast<size_t>(digits[1] - '0');
  map.implementation_digits = static_cast<size_t>(digits[2] - '0');
  return Status::Ok();
}

Status DecodeField(std::string_view bytes, size_t base, std::string_view entry, const EntryMap& map,
                   char field_end, Field& field) {
  std::string_view tag_text = entry.substr(0, kTagDigits);
  int64_t tag = ParseNumber(tag_text);
  if (tag < 1) return Corrupt("tag " + Quoted(tag_text) + " is not a number from 1 to 999");
  int64_t length = ParseNumber(entry.substr(kTagDigits, map.length_digits));
  int64_t start = ParseNumber(entry.substr(kTagDigits + map.length_digits, map.start_digits));
  if (length < 1 || start < 0) {
    return Corrupt("directory entry " + Quoted(entry) + " has no valid length or start");
  }
  size_t data_end = bytes.size() - 1;  // before the record terminator
  size_t from = base + static_cast<size_t>(start);
  if (from > data_end || static_cast<size_t>(length) > data_end - from) {
    return Corrupt("field " + std::string(tag_text) + " lies beyond the record");
  }
  std::string_view data = bytes.substr(from, static_cast<size_t>(length));
  if (data.back() != field_end) {
    return Corrupt("field " + std::string(tag_text) + " does not end with a field terminator");
  }
  field.tag = static_cast<int>(tag);
  field.value.assign(data.data(), data.size() - 1);
  return Status::Ok();
}

}  // namespace

namespace {

Status DecodeInto(std::string_view bytes, const IsoOptions& options, Record& record,
                  std::string& leader) {
  if (bytes.size() < kIsoLeaderLength + 2) return Corrupt("record shorter than its leader");
  std::string_view label = bytes.substr(0, kIsoLeaderLength);
  int64_t length = ParseNumber(label.substr(0, 5));
  if (length != static_cast<int64_t>(bytes.size())) {
    return Corrupt("record length " + Quoted(label.substr(0, 5)) + " does not match the record");
  }
  char record_end = bytes.back();
  if (record_end != kMarcRecordEnd && record_end != kIsisEnd) {
    return Corrupt("no record terminator at the end of the record");
  }
  EntryMap map;
  if (Status s = ReadEntryMap(label, map); !s.ok()) return s;
  int64_t base = ParseNumber(label.substr(12, 5));
  if (base < 0) return Corrupt("base address " + Quoted(label.substr(12, 5)) + " is not a number");
  if (base <= static_cast<int64_t>(kIsoLeaderLength) || base >= length) {
    return Corrupt("base address " + std::to_string(base) + " is outside the record");
  }
  char field_end = bytes[static_cast<size_t>(base) - 1];
  if (field_end != kMarcFieldEnd && field_end != kIsisEnd) {
    return Corrupt("base address " + std::to_string(base) + " is not at the end of the directory");
  }
  bool marc_layout = field_end == kMarcFieldEnd;
  std::string_view directory =
      bytes.substr(kIsoLeaderLength, static_cast<size_t>(base) - 1 - kIsoLeaderLength);
  size_t entry_size = map.entry_size();
  if (directory.empty() || directory.size() % entry_size != 0) {
    return Corrupt(directory.empty() ? "record has no fields"
                                     : "directory length " + std::to_string(directory.size()) +
                                           " is not a multiple of " + std::to_string(entry_size));
  }
  IsoCharset charset = ResolveCharset(options.charset, marc_layout, label[9]);
  // The record's old fields are overwritten in place, reusing their storage:
  // readers decode millions of records into one Record.
  size_t count = directory.size() / entry_size;
  record.fields.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Field& field = record.fields[i];
    Status s = DecodeField(bytes, static_cast<size_t>(base),
                           directory.substr(i * entry_size, entry_size), map, field_end, field);
    if (!s.ok()) return s;
    bool plain = ShowSubfieldDelimiters(field.value);
    if (charset != IsoCharset::kAsStored && !plain) {
      ToDatabasePage(field.value, charset, options.database_page);
    }
  }
  leader.assign(label);
  return Status::Ok();
}

}  // namespace

Status DecodeIsoRecord(std::string_view bytes, const IsoOptions& options, Record& record,
                       std::string& leader) {
  record.mfn = 0;
  record.status = RecordStatus::Active;
  Status s = DecodeInto(bytes, options, record, leader);
  if (!s.ok()) record.fields.clear();
  return s;
}

Status EncodeIsoRecord(const Record& record, std::string_view leader, const IsoOptions& options,
                       std::string& out) {
  out.clear();
  bool marc_layout = options.layout == IsoLayout::kMarc;
  bool given = leader.size() >= kIsoLeaderLength;
  std::string label(given
                        ? leader.substr(0, kIsoLeaderLength)
                        : (marc_layout ? "     n    22        4500" : "000000000000000000004500"));
  // A MARC record without a leader of its own is written in UTF-8, which
  // holds every character of every code page.
  IsoCharset charset = marc_layout && !given && options.charset == IsoCharset::kByLeader
                           ? IsoCharset::kUtf8
                           : ResolveCharset(options.charset, marc_layout, label[9]);
  if (marc_layout && charset == IsoCharset::kUtf8) label[9] = 'a';
  if (marc_layout && (charset == IsoCharset::kMarc8 || charset == IsoCharset::kLatin1)) {
    label[9] = ' ';
  }
  char field_end = marc_layout ? kMarcFieldEnd : kIsisEnd;

  std::string directory, data;
  directory.reserve(record.fields.size() * 12 + 1);
  for (const Field& field : record.fields) {
    if (field.tag < 1 || field.tag > 999) {
      return Status(StatusCode::kInvalidArgument,
                    "tag " + std::to_string(field.tag) + " does not fit an ISO 2709 directory");
    }
    std::string text = FromDatabasePage(field.value, charset, options.database_page);
    if (marc_layout) std::replace(text.begin(), text.end(), '^', kMarcSubfield);
    size_t length = text.size() + 1;
    if (length > kMaxFieldLength || data.size() > kMaxFieldStart) {
      return Status(StatusCode::kTooLarge,
                    "field " + std::to_string(field.tag) + " is too long for an ISO 2709 record");
    }
    char entry[16];
    std::snprintf(entry, sizeof entry, "%03d%04zu%05zu", field.tag, length, data.size());
    directory += entry;
    data += text;
    data.push_back(field_end);
  }
  directory.push_back(field_end);
  size_t base = kIsoLeaderLength + directory.size();
  size_t total = base + data.size() + 1;
  if (total > kMaxRecordLength) {
    return Status(StatusCode::kTooLarge,
                  "record of " + std::to_string(total) + " bytes is too long for ISO 2709");
  }
  char number[8];
  std::snprintf(number, sizeof number, "%05zu", total);
  label.replace(0, 5, number);
  std::snprintf(number, sizeof number, "%05zu", base);
  label.replace(12, 5, number);
  label.replace(10, 2, marc_layout ? "22" : "00");
  label.replace(20, 4, "4500");
  out.reserve(total);
  out += label;
  out += directory;
  out += data;
  out.push_back(marc_layout ? kMarcRecordEnd : kIsisEnd);
  return Status::Ok();
}

}  // namespace isis
