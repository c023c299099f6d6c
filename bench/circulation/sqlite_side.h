// The same loans and readers in SQLite, as a yardstick: one table each, with
// indexes equivalent to the loans and users index keys (open loans by DNI
// and by inventory number, loan date, month, reader type; readers by DNI and
// surname). Default durability (rollback journal, synchronous FULL), or with
// QUILLOR_BENCH_SQLITE_WAL=1 a write-ahead log synced at checkpoints; each
// statement is its own transaction, as each engine write is.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "isis/record.h"

namespace benchcirc {

class SqliteLibrary {
 public:
  // Opens (and fills on first use, from the generator) `file`.
  SqliteLibrary(const std::string& file, int64_t loans, int64_t readers);
  ~SqliteLibrary();

  void InsertLoan(const isis::Record& loan);
  // Sets the return date of the open loan of `inventory`; rows changed.
  int ReturnLoan(const std::string& inventory, const std::string& date);
  // Inventory numbers of the open loans of `dni`.
  std::vector<std::string> OpenLoansOf(const std::string& dni);
  void UpdateReader(int64_t mfn, const std::string& other);
  // Up to 100 surnames from `prefix` on.
  std::vector<std::string> TermList(const std::string& prefix);

 private:
  void Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void Fill(int64_t loans, int64_t readers);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_loan_ = nullptr;
  sqlite3_stmt* return_loan_ = nullptr;
  sqlite3_stmt* open_loans_ = nullptr;
  sqlite3_stmt* update_reader_ = nullptr;
  sqlite3_stmt* term_list_ = nullptr;
};

}  // namespace benchcirc
