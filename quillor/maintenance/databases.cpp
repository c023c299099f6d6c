/*
 * Maps each Database to its list caption, its name in backups and on the command line, its
 * work-area table entry, its named work area and its path, and maps a backup name back to its
 * database. DatabaseNamed tries every entry of kAllDatabases against BackupName, so the names must
 * stay distinct for the lookup to be one to one.
 */
#include "quillor/maintenance/databases.h"

namespace quillor::maintenance {

const char* Caption(Database db) {
  switch (db) {
    case Database::kBib:
      return "Bibliogr\xE1"
             "fica";
    case Database::kLoans:
      return "Pr\xE9stamos";
    case Database::kUsers:
      return "Usuarios";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

const char* BackupName(Database db) {
  switch (db) {
    case Database::kBib:
      return "marc";
    case Database::kLoans:
      return "presta";
    case Database::kUsers:
      return "usua";
  }
  return "";
}

std::optional<Database> DatabaseNamed(std::string_view name) {
  for (Database db : kAllDatabases)
    if (name == BackupName(db)) return db;
  return std::nullopt;
}

// Relies on the enumerator order kBib, kLoans, kUsers to give table entries 0, 1 and 2.
int TableEntry(Database db) { return static_cast<int>(db); }

engine::WorkArea& NamedArea(Database db) {
  switch (db) {
    case Database::kLoans:
      return engine::LoansArea;
    case Database::kUsers:
      return engine::UsersArea;
    case Database::kBib:
      break;
  }
  // kBib, and any value outside the enum, falls through to BibArea.
  return engine::BibArea;
}

const std::string& LibraryPaths::of(Database db) const {
  switch (db) {
    case Database::kLoans:
      return loans;
    case Database::kUsers:
      return users;
    case Database::kBib:
      break;
  }
  // As in NamedArea, kBib and anything unlisted give the bibliographic path.
  return bib;
}

LibraryPaths PathsInUse() {
  // Brace order follows the member order bib, loans, users of LibraryPaths.
  return {engine::BibArea.path(), engine::LoansArea.path(), engine::UsersArea.path()};
}

}  // namespace quillor::maintenance
