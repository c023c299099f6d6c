// The three databases that maintenance and backups work on: the bibliographic, loans and users
// databases, by their list captions, their names in backups and on the command line, and
// their work areas.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/work_area.h"

namespace quillor::maintenance {

enum class Database { kBib, kLoans, kUsers };
inline constexpr std::array<Database, 3> kAllDatabases = {Database::kBib, Database::kLoans,
                                                          Database::kUsers};

// "Bibliográfica", "Préstamos", "Usuarios": the entries of the databases' lists.
const char* Caption(Database db);
// "marc", "presta", "usua": the names of a database's backup copies and of the command line.
const char* BackupName(Database db);
// The database of a backup name; nullopt for any other text.
std::optional<Database> DatabaseNamed(std::string_view name);

// The entry of the work-area table that holds the database (0, 1, 2) and its named work area
// (BibArea, LoansArea, UsersArea).
int TableEntry(Database db);
engine::WorkArea& NamedArea(Database db);

// The databases in use, by path without extension.
struct LibraryPaths {
  std::string bib, loans, users;
  const std::string& of(Database db) const;
};
// The paths of the named work areas.
LibraryPaths PathsInUse();

// The outcome of an operation: what to tell the operator (Spanish, CP1252), and whether it
// was done.
struct Outcome {
  bool ok = true;
  std::string message;
};

}  // namespace quillor::maintenance
