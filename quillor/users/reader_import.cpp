/*
 * Turns a class-list CSV into candidate readers, gives each row a status, and writes the accepted
 * ones to UsersArea. CsvTextOf converts the file's bytes to the program's text. PreviewReaders
 * splits that text into lines and cells, maps cells to Reader fields, and checks each DNI against
 * the database and against earlier rows. ImportReaders later writes the rows still marked kNew
 * after checking the database again.
 */
#include "quillor/users/reader_import.h"

#include <algorithm>
#include <set>

#include "common/ascii.h"
#include "common/codepage.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/circulation/loans.h"

namespace quillor::users {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// True when `bytes` hold a multi-byte UTF-8 sequence and no malformed one.
bool LooksLikeUtf8(std::string_view bytes) {
  bool multi_byte = false;
  // Bytes below 0x80 are skipped; a replacement character from DecodeUtf8 counts as malformed
  // unless the input itself held U+FFFD's UTF-8 encoding. Pure ASCII returns false and is left
  // unconverted, being the same text in CP1252.
  for (size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const size_t start = pos;
    if (DecodeUtf8(bytes, pos) == 0xFFFD && bytes.substr(start, 3) != "\xEF\xBF\xBD") return false;
    multi_byte = true;
  }
  return multi_byte;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // <= makes text ending in a newline yield a final empty line, and empty text one empty line;
  // both are later skipped as blank, while line numbers still count them.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // Drops the CR of CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

char SeparatorOf(const std::string& first_line) {
  const auto count = [&](char c) { return std::count(first_line.begin(), first_line.end(), c); };
  // Ties, including a line with neither, choose ';': "a,b;c" gives ';'.
  return count(';') >= count(',') ? ';' : ',';
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Cells(const std::string& line, char separator) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote is a literal one and separators are kept: "Paz, Ana";12 with
      // ';' gives the cells Paz, Ana and 12.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  // Trimming comes after unquoting, so blanks inside quotes at a cell's edge are dropped too.
  for (std::string& cell : cells) cell = Trimmed(cell);
  return cells;
}

bool NamesColumns(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells)
    if (EqualsIgnoringAsciiCase(cell, "dni")) return true;
  return false;
}

circulation::Reader ReaderOf(std::vector<std::string> cells) {
  // Pads missing trailing cells with empty strings and drops any beyond the eighth.
  cells.resize(8);
  circulation::Reader r;
  r.surname = cells[0];
  r.names = cells[1];
  r.dni = cells[2];
  r.type = cells[3];
  r.grade = cells[4];
  r.shift = cells[5];
  r.address = cells[6];
  r.telephone = cells[7];
  return r;
}

ImportStatus StatusAgainstDatabase(const circulation::Reader& r) {
  if (r.dni.empty()) return ImportStatus::kNoDni;
  if (!circulation::OtherReadersWithDni(r.dni, 0).empty()) return ImportStatus::kDniInUse;
  return ImportStatus::kNew;
}

}  // namespace

std::string CsvTextOf(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) return Utf8ToAnsi(bytes.substr(kBom.size()));
  return LooksLikeUtf8(bytes) ? Utf8ToAnsi(bytes) : std::string(bytes);
}

std::vector<ImportRow> PreviewReaders(std::string_view text) {
  std::vector<ImportRow> rows;
  const std::vector<std::string> lines = Lines(text);
  if (lines.empty()) return rows;
  const char separator = SeparatorOf(lines.front());
  std::set<std::string> seen;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trimmed(lines[i]).empty()) continue;
    std::vector<std::string> cells = Cells(lines[i], separator);
    // A line naming DNI is a header only while no row has been taken; a later one is read as data.
    if (rows.empty() && NamesColumns(cells)) continue;
    // i + 1 is the file line, blank lines included.
    ImportRow row{static_cast<int>(i + 1), ReaderOf(std::move(cells)), ImportStatus::kNew};
    row.status = StatusAgainstDatabase(row.reader);
    // Rows refused by the database still enter `seen`, so a later copy of that DNI becomes
    // kRepeated; DNIs are compared in IndexForm.
    if (row.status != ImportStatus::kNoDni &&
        !seen.insert(circulation::IndexForm(row.reader.dni)).second) {
      row.status = ImportStatus::kRepeated;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string PreviewLine(const ImportRow& row) {
  const circulation::Reader& r = row.reader;
  std::string line = "L\xEDnea " + std::to_string(row.line) + ": " + r.DisplayName() + " - DNI " +
                     (r.dni.empty() ? "(vac\xEDo)" : r.dni) + " - " + r.type;
  if (!r.grade.empty() || !r.shift.empty()) line += " " + r.grade + " " + r.shift;
  switch (row.status) {
    case ImportStatus::kNew:
      break;
    case ImportStatus::kNoDni:
      line += "   RECHAZADO: sin DNI";
      break;
    case ImportStatus::kDniInUse:
      line += "   RECHAZADO: el DNI ya es de otro usuario";
      break;
    case ImportStatus::kRepeated:
      line += "   RECHAZADO: DNI repetido en el archivo";
      break;
  }
  return line;
}

int ImportReaders(std::vector<ImportRow>& rows) {
  int written = 0;
  for (ImportRow& row : rows) {
    if (row.status != ImportStatus::kNew) continue;
    // Status is recomputed at write time, and a row refused now keeps its new status for the
    // caller.
    row.status = StatusAgainstDatabase(row.reader);
    if (row.status != ImportStatus::kNew) continue;
    engine::NewRecord(engine::UsersArea);
    // When PutReader fails, the new record is not written and the row stays kNew.
    if (!circulation::PutReader(row.reader)) continue;
    engine::WriteRecord(engine::UsersArea);
    if (engine::LastRc == 0) ++written;
  }
  return written;
}

}  // namespace quillor::users
