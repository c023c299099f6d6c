// The loans views on a loans database of 100,000 generated loans of 20,000
// readers, about 5,000 of them overdue, made once in $QUILLOR_BENCH_DIR
// (default /tmp/quillor-bench-loanlists) and reused.
//
//   QUILLOR_BENCH_LOANS=N changes the size.
//
// BM_History reads every loan record once; biblio_isis_history.pl does the
// same scan with Biblio::Isis on the same master file, for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/generator/generator.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/install/installer.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace circ = quillor::circulation;
namespace lists = quillor::loanlists;

constexpr std::chrono::sys_days kToday{2025y / 6 / 16};
constexpr int64_t kReaders = 20000;

int64_t LoanCount() {
  const char* v = std::getenv("QUILLOR_BENCH_LOANS");
  return v && *v ? std::atoll(v) : 100000;
}

fs::path Folder() {
  const char* v = std::getenv("QUILLOR_BENCH_DIR");
  return v && *v ? fs::path(v) : fs::path("/tmp/quillor-bench-loanlists");
}

// Generated loan n; of the open ones (one in ten), every other one is
// returned, so that about one loan in twenty is overdue.
isis::Record Loan(int64_t n) {
  isis::Record r = benchgen::GenerateLoan(n, kReaders);
  if (!r.occurrence(70, 1) && n % 2 == 0) r.add(70, *r.occurrence(50, 1));
  return r;
}

void Load(int64_t count) {
  engine::Options().index_on_write = false;
  for (int64_t n = 1; n <= count; ++n) {
    engine::NewRecord(engine::LoansArea);
    IsisRecUpdate(engine::LoansArea.space, 0, isis::DumpFields(Loan(n).fields).c_str());
    engine::WriteRecord(engine::LoansArea);
  }
  engine::Options().index_on_write = true;
  circ::RefreshLoansFst();
  engine::RebuildInvertedFile(engine::LoansArea);
}

// The library, made on first use; the engine started on its loans database.
void Library() {
  static const bool ready = [] {
    const fs::path path = Folder() / ("library-" + std::to_string(LoanCount()));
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
    engine::LoansArea = engine::WorkAreas[1];
    engine::LoansArea.folder = (path / "presta").string() + "/";
    engine::LoansArea.name = "presta";
    if (!engine::OpenDatabase(engine::LoansArea)) std::abort();
    if (fresh) {
      std::fprintf(stderr, "making the loans database in %s ...\n", path.c_str());
      Load(LoanCount());
    }
    std::printf("loans: %d records, overdue: %zu\n", engine::LastMfn(engine::LoansArea),
                lists::IndexedOverdueMfns().size());
    return true;
  }();
  (void)ready;
}

// "Morosos": refresh of the dated table, the "VENCIDOS" hits and their lines.
void BM_OverdueList(benchmark::State& state) {
  Library();
  for (auto _ : state) {
    circ::RefreshLoansFst();
    benchmark::DoNotOptimize(lists::ListText(lists::IndexedOverdueMfns(), true));
  }
}
BENCHMARK(BM_OverdueList)->Unit(benchmark::kMillisecond);

// The same list from the records alone (the overdue command).
void BM_OverdueListFromRecords(benchmark::State& state) {
  Library();
  for (auto _ : state) {
    benchmark::DoNotOptimize(lists::ListText(lists::OverdueMfnsOn(circ::TodayText()), true));
  }
}
BENCHMARK(BM_OverdueListFromRecords)->Unit(benchmark::kMillisecond);

// "Regenerar Indice".
void BM_RegenerateIndex(benchmark::State& state) {
  Library();
  for (auto _ : state) {
    circ::RefreshLoansFst();
    engine::RebuildInvertedFile(engine::LoansArea);
  }
}
BENCHMARK(BM_RegenerateIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// A reader's history: every loan record read once.
void BM_History(benchmark::State& state) {
  Library();
  int64_t i = 0, lines = 0;
  for (auto _ : state) {
    const std::string dni = benchgen::ReaderDni(1 + (++i * 7919) % kReaders);
    lines += static_cast<int64_t>(lists::HistoryLines(dni, [](int32_t, int32_t) {}).size());
  }
  state.counters["loans_per_reader"] = static_cast<double>(lines) / static_cast<double>(i);
}
BENCHMARK(BM_History)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State& state) {
  Library();
  for (auto _ : state) benchmark::DoNotOptimize(lists::StatisticsText());
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

// The statistics window opened again: counts, text and both charts' labels.
void BM_StatisticsWindow(benchmark::State& state) {
  Library();
  lists::FrmEstadisticas window;
  for (auto _ : state) window.Open();
  state.counters["months"] = static_cast<double>(window.Array("BarraMes").Count() - 1);
}
BENCHMARK(BM_StatisticsWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
