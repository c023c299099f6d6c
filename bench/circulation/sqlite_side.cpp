/*
 * Keeps one SQLite connection and five prepared statements that are made in the constructor and
 * finalized in the destructor. A new database file first gets the schema, then is filled with the
 * same generated readers and loans as the engine library, in one transaction. Each operation binds
 * its parameters, steps its statement and resets it, so the statements are reused for the object's
 * lifetime. Empty field values are stored as NULL, and an open loan is a row whose return_date is
 * NULL.
 */
#include "bench/circulation/sqlite_side.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/generator/generator.h"

namespace benchcirc {

namespace {

// The dni and inventory indexes cover only open loans, which matches the WHERE clauses of
// open_loans_ and return_loan_. readers_dni is unique, so duplicate reader DNIs fail the insert.
constexpr const char* kSchema = R"(
CREATE TABLE loans(mfn INTEGER PRIMARY KEY, inventory TEXT, item TEXT, dni TEXT, name TEXT,
                   type TEXT, title TEXT, operator TEXT, loan_date TEXT, due_date TEXT,
                   return_date TEXT);
CREATE INDEX loans_open_dni ON loans(dni) WHERE return_date IS NULL;
CREATE INDEX loans_open_inventory ON loans(inventory) WHERE return_date IS NULL;
CREATE INDEX loans_date ON loans(loan_date);
CREATE INDEX loans_month ON loans(substr(loan_date, 1, 6));
CREATE INDEX loans_type ON loans(type);
CREATE TABLE readers(mfn INTEGER PRIMARY KEY, surname TEXT, names TEXT, dni TEXT, type TEXT,
                     address TEXT, telephone TEXT, grade TEXT, shift TEXT, other TEXT,
                     suspension TEXT);
CREATE UNIQUE INDEX readers_dni ON readers(dni);
CREATE INDEX readers_surname ON readers(surname);
)";

// A missing field gives "", which Bind stores as NULL.
std::string FieldOf(const isis::Record& r, int tag) {
  const std::string* v = r.occurrence(tag, 1);
  return v ? *v : "";
}

// SQLITE_TRANSIENT makes SQLite copy the text, because the caller's string may be temporary.
void Bind(sqlite3_stmt* s, int i, const std::string& text) {
  if (text.empty()) {
    sqlite3_bind_null(s, i);
  } else {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

// Any result other than SQLITE_DONE aborts. The reset lets the statement run again; the bound
// values stay until they are rebound.
void Step(sqlite3* db, sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_DONE) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
  sqlite3_reset(s);
}

}  // namespace

SqliteLibrary::SqliteLibrary(const std::string& file, int64_t loans, int64_t readers) {
  // Checked before sqlite3_open, which creates the file.
  const bool fresh = !std::filesystem::exists(file);
  sqlite3_open(file.c_str(), &db_);
  if (fresh) Exec(kSchema);
  // QUILLOR_BENCH_SQLITE_WAL=1: write-ahead log, synced at checkpoints only.
  const char* wal = std::getenv("QUILLOR_BENCH_SQLITE_WAL");
  if (wal && *wal == '1') Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  insert_loan_ = Prepare(
      "INSERT INTO loans(inventory, item, dni, name, type, title, operator, loan_date, "
      "due_date, return_date) VALUES (?,?,?,?,?,?,?,?,?,?)");
  return_loan_ = Prepare(
      "UPDATE loans SET return_date = ? WHERE inventory = ? AND return_date IS NULL");
  open_loans_ = Prepare("SELECT inventory FROM loans WHERE dni = ? AND return_date IS NULL");
  update_reader_ = Prepare("UPDATE readers SET other = ? WHERE mfn = ?");
  term_list_ = Prepare("SELECT surname FROM readers WHERE surname >= ? ORDER BY surname LIMIT 100");
  // Fill comes after Prepare because it uses insert_loan_.
  if (fresh) Fill(loans, readers);
}

// Every statement is finalized before the connection is closed.
SqliteLibrary::~SqliteLibrary() {
  for (sqlite3_stmt* s : {insert_loan_, return_loan_, open_loans_, update_reader_, term_list_}) {
    sqlite3_finalize(s);
  }
  sqlite3_close(db_);
}

void SqliteLibrary::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::abort();
  }
}

sqlite3_stmt* SqliteLibrary::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db_));
    std::abort();
  }
  return s;
}

void SqliteLibrary::Fill(int64_t loans, int64_t readers) {
  // A single transaction, so the 120,000 default rows commit once.
  Exec("BEGIN");
  sqlite3_stmt* reader = Prepare(
      "INSERT INTO readers(mfn, surname, names, dni, type, address, telephone, grade, shift, "
      "suspension) VALUES (?,?,?,?,?,?,?,?,?,?)");
  for (int64_t n = 1; n <= readers; ++n) {
    const isis::Record r = benchgen::GenerateReader(n);
    // The rowid is bound to the reader number so that UpdateReader(n) finds generated reader n.
    // Tags fill parameters 2 to 10, and the other column is left NULL.
    sqlite3_bind_int64(reader, 1, n);
    int i = 2;
    for (int tag : {10, 15, 20, 30, 40, 60, 70, 75, 150}) Bind(reader, i++, FieldOf(r, tag));
    Step(db_, reader);
  }
  sqlite3_finalize(reader);
  for (int64_t n = 1; n <= loans; ++n) InsertLoan(benchgen::GenerateLoan(n, readers));
  Exec("COMMIT");
}

void SqliteLibrary::InsertLoan(const isis::Record& loan) {
  int i = 1;
  // Tag 70 fills return_date; a generated loan that has one is stored as returned.
  for (int tag : {10, 12, 20, 25, 26, 30, 100, 60, 50, 70}) Bind(insert_loan_, i++, FieldOf(loan, tag));
  Step(db_, insert_loan_);
}

int SqliteLibrary::ReturnLoan(const std::string& inventory, const std::string& date) {
  Bind(return_loan_, 1, date);
  Bind(return_loan_, 2, inventory);
  Step(db_, return_loan_);
  // 1 when an open loan with that inventory existed, 0 when none did.
  return sqlite3_changes(db_);
}

std::vector<std::string> SqliteLibrary::OpenLoansOf(const std::string& dni) {
  std::vector<std::string> found;
  Bind(open_loans_, 1, dni);
  // The loop ends at the first step that is not a row.
  while (sqlite3_step(open_loans_) == SQLITE_ROW) {
    found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(open_loans_, 0)));
  }
  sqlite3_reset(open_loans_);
  return found;
}

void SqliteLibrary::UpdateReader(int64_t mfn, const std::string& other) {
  Bind(update_reader_, 1, other);
  sqlite3_bind_int64(update_reader_, 2, mfn);
  Step(db_, update_reader_);
}

// Takes surnames at or after the prefix in sort order, up to 100, not only those that begin with
// the prefix.
std::vector<std::string> SqliteLibrary::TermList(const std::string& prefix) {
  std::vector<std::string> terms;
  Bind(term_list_, 1, prefix);
  while (sqlite3_step(term_list_) == SQLITE_ROW) {
    terms.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(term_list_, 0)));
  }
  sqlite3_reset(term_list_);
  return terms;
}

}  // namespace benchcirc
