// Loans and readers on the access layer, at a school library's scale: a loans
// database of 100,000 loans and a users database of 20,000 readers from the
// generator, made once in $QUILLOR_BENCH_DIR (default /tmp/quillor-bench-
// circulation) and reused. Beside each operation, SQLite doing the same on an
// equivalent table with its indexes (sqlite_side.h).
//
//   QUILLOR_BENCH_LOANS=N, QUILLOR_BENCH_READERS=N change the sizes;
//   QUILLOR_BENCH_SQLITE_WAL=1 runs SQLite with its write-ahead log.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/circulation/library_databases.h"
#include "bench/circulation/sqlite_side.h"
#include "bench/generator/generator.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/readers.h"
#include "quillor/install/installer.h"
#include "quillor/users/frm_usuarios.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace circ = quillor::circulation;

// A fixed date, so that loan and due dates are the same on every run and match the date the
// library is made with.
constexpr std::chrono::sys_days kToday{2025y / 6 / 16};

// An unset or empty variable gives the fallback; atoll turns text that is not a number into 0.
int64_t EnvCount(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}
int64_t LoanCount() { return EnvCount("QUILLOR_BENCH_LOANS", 100000); }
int64_t ReaderCount() { return EnvCount("QUILLOR_BENCH_READERS", 20000); }

fs::path Folder() {
  const char* v = std::getenv("QUILLOR_BENCH_DIR");
  return v && *v ? fs::path(v) : fs::path("/tmp/quillor-bench-circulation");
}
// For example "100000-20000"; it names both the library folder and the SQLite file, so other sizes
// get their own files instead of reusing these.
std::string SizeTag() { return std::to_string(LoanCount()) + "-" + std::to_string(ReaderCount()); }

// Aborts because a benchmark that cannot open its database has no result to report.
void Open(engine::WorkArea& area, int entry, const fs::path& library, const std::string& name) {
  if (!bench_circulation::OpenLibraryDatabase(area, entry, library, name)) std::abort();
}

// Writes generated records without indexing them, then inverts once.
template <typename Generate>
void Load(engine::WorkArea& area, int64_t count, Generate generate) {
  // Indexing is switched off during the writes and the inverted file is rebuilt once afterwards.
  bench_circulation::WriteGenerated(area, count, generate);
  engine::RebuildInvertedFile(area);
}

// The library, made on first use; the engine started on it.
const fs::path& Library() {
  // A static local, so the lambda runs only on the first call from any benchmark. fresh is taken
  // from whether the folder exists, so an existing folder is reused as it is.
  static const fs::path library = [] {
    const fs::path path = Folder() / ("library-" + SizeTag());
    circ::SetToday(kToday);
    engine::SetMessageSink([](const std::string&) {});
    engine::StartEngine(5);
    const bool fresh = !fs::exists(path);
    if (fresh) {
      fs::create_directories(Folder());
      quillor::install::InitOptions options;
      options.target = path;
      options.today = kToday;
      if (!quillor::install::InitLibrary(options).ok) std::abort();
    }
    // Work-area entries 1 and 2; they are opened both on a new library and on a reused one.
    Open(engine::LoansArea, 1, path, "presta");
    Open(engine::UsersArea, 2, path, "usua");
    if (fresh) {
      std::fprintf(stderr, "making the library in %s ...\n", path.c_str());
      // Readers are written first, and the loan generator is given the reader count.
      Load(engine::UsersArea, ReaderCount(), [](int64_t n) { return benchgen::GenerateReader(n); });
      Load(engine::LoansArea, LoanCount(),
           [](int64_t n) { return benchgen::GenerateLoan(n, ReaderCount()); });
    }
    // The byte size is that of loan 1's dump text, an estimate of one record.
    std::printf("loans: %d records (about %zu bytes each), readers: %d records\n",
                engine::LastMfn(engine::LoansArea),
                isis::DumpFields(benchgen::GenerateLoan(1, ReaderCount()).fields).size(),
                engine::LastMfn(engine::UsersArea));
    return path;
  }();
  return library;
}

// Built once on first call; its file shares the size tag with the library folder.
benchcirc::SqliteLibrary& Sqlite() {
  static benchcirc::SqliteLibrary* db = new benchcirc::SqliteLibrary(
      (Folder() / ("sqlite-" + SizeTag() + ".db")).string(), LoanCount(), ReaderCount());
  return *db;
}

// Returns 1 to ReaderCount. With 20,000 readers, i = 1 gives 7920 and i = 3 gives 23757 % 20000 +
// 1 = 3758; BM_SaveReader also uses the result as an MFN.
int64_t RandomReader(int64_t i) { return 1 + (i * 7919) % ReaderCount(); }

// The due date is seven days after today, that is after kToday.
circ::LoanFields NewLoan(const std::string& inventory, int64_t reader) {
  return {.inventory = inventory,
          .item = "^a" + inventory + "^ddomicilio",
          .dni = benchgen::ReaderDni(reader),
          .reader_name = "Lector, Nombre",
          .reader_type = "Alumno",
          .title = "Un libro nuevo",
          .operator_name = "bench",
          .loan_date = circ::TodayText(),
          .due_date = circ::TodayPlus(7)};
}

// The process id and counter keep inventories distinct from loans left by earlier runs on a reused
// library. BM_ReturnLoan starts its counter at 1000001 so its inventories differ from those of
// BM_CreateLoan in the same process.
std::string UniqueInventory(int64_t i) {
  return "B" + std::to_string(getpid()) + "-" + std::to_string(i);
}

// Uses the tags that SqliteLibrary::InsertLoan reads. There is no tag 70, so the SQLite row gets a
// NULL return_date and counts as an open loan.
isis::Record AsLoanRecord(const circ::LoanFields& f) {
  isis::Record r;
  for (const auto& [tag, value] :
       {std::pair{10, f.inventory}, {12, f.item}, {20, f.dni}, {25, f.reader_name},
        {26, f.reader_type}, {30, f.title}, {100, f.operator_name}, {60, f.loan_date},
        {50, f.due_date}}) {
    r.add(tag, value);
  }
  return r;
}

// The created loans stay, so both stores grow with each run.
void BM_CreateLoan(benchmark::State& state) {
  Library();
  int64_t i = 0;
  for (auto _ : state) {
    ++i;
    if (!circ::CreateLoan(NewLoan(UniqueInventory(i), RandomReader(i))).ok) std::abort();
  }
}
BENCHMARK(BM_CreateLoan)->Unit(benchmark::kMicrosecond);

void BM_SqliteInsertLoan(benchmark::State& state) {
  Sqlite();
  int64_t i = 0;
  for (auto _ : state) {
    ++i;
    Sqlite().InsertLoan(AsLoanRecord(NewLoan(UniqueInventory(i), RandomReader(i))));
  }
}
BENCHMARK(BM_SqliteInsertLoan)->Unit(benchmark::kMicrosecond);

void BM_ReturnLoan(benchmark::State& state) {
  Library();
  int64_t i = 1000000;
  for (auto _ : state) {
    // Only the return is timed; the loan it returns is created with timing paused.
    state.PauseTiming();
    const std::string inventory = UniqueInventory(++i);
    circ::CreateLoan(NewLoan(inventory, RandomReader(i)));
    state.ResumeTiming();
    if (!circ::ReturnLoan(inventory).ok) std::abort();
  }
}
BENCHMARK(BM_ReturnLoan)->Unit(benchmark::kMicrosecond);

void BM_SqliteReturnLoan(benchmark::State& state) {
  Sqlite();
  int64_t i = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string inventory = UniqueInventory(++i);
    Sqlite().InsertLoan(AsLoanRecord(NewLoan(inventory, RandomReader(i))));
    state.ResumeTiming();
    // Exactly one open row with that inventory must change.
    if (Sqlite().ReturnLoan(inventory, "20250620") != 1) std::abort();
  }
}
BENCHMARK(BM_SqliteReturnLoan)->Unit(benchmark::kMicrosecond);

void BM_OpenLoansOfReader(benchmark::State& state) {
  Library();
  int64_t i = 0, loans = 0;
  for (auto _ : state) {
    std::string dni = benchgen::ReaderDni(RandomReader(++i));
    loans += static_cast<int64_t>(circ::OpenLoansOf(dni).size());
  }
  // Mean number of open loans found per looked-up reader.
  state.counters["loans_per_reader"] = static_cast<double>(loans) / static_cast<double>(i);
}
BENCHMARK(BM_OpenLoansOfReader)->Unit(benchmark::kMicrosecond);

void BM_SqliteOpenLoansOfReader(benchmark::State& state) {
  Sqlite();
  int64_t i = 0, loans = 0;
  for (auto _ : state) {
    loans += static_cast<int64_t>(Sqlite().OpenLoansOf(benchgen::ReaderDni(RandomReader(++i))).size());
  }
  state.counters["loans_per_reader"] = static_cast<double>(loans) / static_cast<double>(i);
}
BENCHMARK(BM_SqliteOpenLoansOfReader)->Unit(benchmark::kMicrosecond);

// As the editor saves: the DNI test, the record loaded to change, its fields
// put back, written and indexed.
void BM_SaveReader(benchmark::State& state) {
  Library();
  int64_t i = 0;
  for (auto _ : state) {
    // Readers were written first into an empty database, so reader number n is taken as MFN n.
    const int32_t mfn = static_cast<int32_t>(RandomReader(++i));
    engine::ReadRecord(engine::UsersArea, mfn);
    circ::Reader reader = circ::ReadReader();
    reader.other = "visita " + std::to_string(i);
    // The duplicate-DNI test must find no other reader, as it would for an unchanged DNI.
    if (!circ::OtherReadersWithDni(reader.dni, mfn).empty()) std::abort();
    if (!engine::ReadRecordToChange(engine::UsersArea, mfn)) std::abort();
    circ::PutReader(reader);
    engine::WriteRecord(engine::UsersArea);
  }
}
BENCHMARK(BM_SaveReader)->Unit(benchmark::kMicrosecond);

void BM_SqliteUpdateReader(benchmark::State& state) {
  Sqlite();
  int64_t i = 0;
  for (auto _ : state) {
    ++i;
    Sqlite().UpdateReader(RandomReader(i), "visita " + std::to_string(i));
  }
}
BENCHMARK(BM_SqliteUpdateReader)->Unit(benchmark::kMicrosecond);

// The iterations cycle through these eight prefixes, since ++i % 8 picks the next one each time.
constexpr const char* kPrefixes[] = {"GON", "PE", "SAN", "ROD", "MU", "TO", "CAS", "HER"};

// The editor's term list: typing in TxtExpresion lists 100 users index terms.
void BM_EditorTermList(benchmark::State& state) {
  Library();
  // A headless backend in scope lets FrmUsuarios be built without a display.
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  quillor::users::FrmUsuarios editor(quillor::shell::DeploymentMode::kEscolar);
  int64_t i = 0;
  for (auto _ : state) {
    editor.TxtExpresion.SetText(kPrefixes[++i % std::size(kPrefixes)]);
    // Each prefix must fill the list with exactly 100 terms.
    if (editor.ListTerminos.list_count() != 100) std::abort();
  }
}
BENCHMARK(BM_EditorTermList)->Unit(benchmark::kMicrosecond);

void BM_SqliteTermList(benchmark::State& state) {
  Sqlite();
  int64_t i = 0;
  for (auto _ : state) {
    if (Sqlite().TermList(kPrefixes[++i % std::size(kPrefixes)]).size() != 100) std::abort();
  }
}
BENCHMARK(BM_SqliteTermList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
