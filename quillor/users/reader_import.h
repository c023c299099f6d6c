// Readers from a class list: a CSV file with the columns surname, names,
// DNI, type, grade, shift, address, telephone (in that order; missing
// trailing columns are empty). Cells are separated by ";" or "," (whichever
// the first line holds more of) and may be quoted ("..." with "" for a
// quote). The text is UTF-8 (with or without a byte-order mark) or CP1252. A
// first line naming the columns (a cell "DNI") is skipped.
//
// Nothing is written until ImportReaders: PreviewReaders tells which rows
// would be added and which are refused, and why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillor/circulation/readers.h"

namespace quillor::users {

enum class ImportStatus {
  kNew,       // would be added
  kNoDni,     // refused: the DNI is empty
  kDniInUse,  // refused: an active reader of the users database has it
  kRepeated,  // refused: an earlier row of the file has it
};

struct ImportRow {
  int line = 0;  // in the file, from 1
  circulation::Reader reader;
  ImportStatus status = ImportStatus::kNew;
};

// The file's bytes as the program's text (CP1252).
std::string CsvTextOf(std::string_view bytes);

// The rows of a class list (CP1252 text) with their status against
// UsersArea's index and each other. Blank lines are skipped.
std::vector<ImportRow> PreviewReaders(std::string_view text);

// The row as the preview lists it: line, name, DNI, type, grade and shift,
// and the reason it is refused.
std::string PreviewLine(const ImportRow& row);

// Writes the rows whose status is kNew as new readers, each checked again
// against the users index first (a row whose DNI was taken meanwhile becomes
// kDniInUse and is not written). The number written.
int ImportReaders(std::vector<ImportRow>& rows);

}  // namespace quillor::users
