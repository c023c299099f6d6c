// The parts of the catalogue search that do not talk to the network.
#include <fstream>

#include "common/text.h"
#include "isis/iso/iso2709.h"
#include "tesmonew/catalogue_search.h"

namespace tesmonew {
namespace {

// Strips spaces, tabs and CRs from both ends, and an all-blank text gives "". Including CR makes
// CRLF lines of catalogos.txt read the same as LF ones.
std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The first occurrence of `tag` ("" when absent).
std::string FieldText(const isis::Record& record, int tag) {
  // Only the first occurrence counts, so a record with two 245 fields is described by the first.
  for (const isis::Field& field : record.fields) {
    if (field.tag == tag) return field.value;
  }
  return {};
}

// ISBD punctuation left at the end of a MARC subfield.
std::string WithoutEndPunctuation(std::string text) {
  text = Trimmed(std::move(text));
  // Trailing marks are removed repeatedly, so "Rayuela /" becomes "Rayuela" and "1962." becomes
  // "1962"; punctuation inside the text stays.
  while (!text.empty() && std::string(" /:;,.").find(text.back()) != std::string::npos) {
    text.pop_back();
  }
  return text;
}

// The first four digits in a row ("c1991-" and "[1991]" give 1991); the
// text as it is when it has none.
std::string YearIn(const std::string& text) {
  // The scan runs left to right, so "1991-1995" gives 1991; a text shorter than four characters
  // comes back unchanged.
  for (size_t i = 0; i + 4 <= text.size(); ++i) {
    if (text.substr(i, 4).find_first_not_of("0123456789") == std::string::npos) {
      return text.substr(i, 4);
    }
  }
  return text;
}

}  // namespace

std::string HitLine(const Hit& hit) {
  std::string line;
  // Parts are joined in the fixed order title, author, year, and empty ones are skipped, so there
  // is never a leading or doubled separator.
  for (const std::string* part : {&hit.title, &hit.author, &hit.year}) {
    if (part->empty()) continue;
    if (!line.empty()) line += " - ";
    line += *part;
  }
  return line;
}

std::vector<Catalogue> ReadCatalogues(const std::string& file) {
  std::vector<Catalogue> catalogues;
  // A missing file leaves the stream unopened; getline then fails at once and the list is empty.
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    Catalogue c;
    const size_t first = line.find('|');
    const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    c.name = Trimmed(line.substr(0, first));
    // Without a second "|", second is npos and the length wraps to a huge value, which substr
    // clamps, so the address is the rest of the line.
    if (first != std::string::npos) c.address = Trimmed(line.substr(first + 1, second - first - 1));
    if (second != std::string::npos) c.protocol = Trimmed(line.substr(second + 1));
    if (c.protocol.empty()) c.protocol = "z3950";
    // A line with no "|" or with an empty address is dropped, like "Sin dirección" in the test.
    if (!c.address.empty()) catalogues.push_back(c);
  }
  return catalogues;
}

bool DescribeRecord(const std::string& iso, Hit& hit) {
  isis::Record record;
  std::string leader;
  isis::IsoOptions options;
  options.database_page = CodePage::Cp1252;
  // The record is decoded with CP1252 as the database page, so the texts put into hit come out in
  // CP1252 as the header states.
  if (!isis::DecodeIsoRecord(iso, options, record, leader).ok()) return false;
  const std::string title = FieldText(record, 245);
  hit.title = WithoutEndPunctuation(SubfieldValue(title, 'a'));
  if (const std::string rest = WithoutEndPunctuation(SubfieldValue(title, 'b')); !rest.empty()) {
    hit.title += " : " + rest;
  }
  // The first of 100, 110 and 111 that gives a non-empty ^a wins; the year loop below does the
  // same with 260, then 264.
  for (int tag : {100, 110, 111}) {
    if (hit.author.empty())
      hit.author = WithoutEndPunctuation(SubfieldValue(FieldText(record, tag), 'a'));
  }
  for (int tag : {260, 264}) {
    if (hit.year.empty())
      hit.year = WithoutEndPunctuation(SubfieldValue(FieldText(record, tag), 'c'));
  }
  const std::string fixed = FieldText(record, 8);
  // 008 is used only when its positions 7 to 10 all exist, that is, when the field is at least 11
  // characters long.
  if (hit.year.empty() && fixed.size() >= 11) hit.year = fixed.substr(7, 4);
  // YearIn is applied to either source, so "c1962." gives 1962 once the end punctuation is gone.
  hit.year = YearIn(hit.year);
  hit.iso = iso;
  return true;
}

}  // namespace tesmonew
