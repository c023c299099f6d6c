// tesmocd and tesmonew on a generated reference catalogue, through their
// windows on the headless form runtime (what a keystroke or a click runs):
//   - tesmocd's dictionary refresh for one keystroke in the search box;
//   - a two-word search with the first hit shown through qrb.pft;
//   - copying the record shown into an empty library;
//   - tesmonew from start (working copy, engine, database) to record shown.
// The reference (QUILLOR_BENCH_RECORDS records, default 100,000, indexed with
// the demo reference's FST) is made once in QUILLOR_BENCH_DIR (default
// /tmp/quillor-bench-tesmo) and reused.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "bench/generator/generator.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "quillor/install/installer.h"
#include "tesmocd/main_form.h"
#include "tesmonew/tesmo_form.h"
#include "ui/backend.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;

// An unset or empty variable gives 100,000.
int64_t RecordCount() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n && *n ? std::atoll(n) : 100000;
}

// An unset or empty variable gives /tmp/quillor-bench-tesmo.
fs::path BenchDir() {
  const char* dir = std::getenv("QUILLOR_BENCH_DIR");
  return dir && *dir ? fs::path(dir) : fs::path("/tmp/quillor-bench-tesmo");
}

// ISIS calls report failure as a negative code, which is printed with the step's name before false
// is returned.
bool Check(int32_t rc, const char* what) {
  if (rc < 0) std::cerr << what << " failed: " << rc << "\n";
  return rc >= 0;
}

// The reference database: generated records, fully inverted.
bool MakeReference(const fs::path& folder, int64_t count) {
  const fs::path db = folder / "referencia";
  // The marker is written only after indexing succeeds, so a folder holding it is a finished
  // reference; any other folder is wiped and built again.
  if (fs::exists(folder / "complete")) return true;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path source = fs::path(QUILLOR_SOURCE_DIR) / "data/referencia";
  fs::copy_file(source / "referencia.fst", folder / "referencia.fst");
  fs::copy_file(source / "referencia.stw", folder / "referencia.stw");
  fs::copy_file(source / "qrb.pft", folder / "qrb.pft");
  const int32_t app = IsisAppNew();
  const int32_t sp = IsisSpaNew(app);
  IsisSpaMf(sp, db.c_str());
  if (!Check(IsisSpaMfCreate(sp), "create")) return false;
  isis::Record record;
  // Each generated record is made in slot 0 from the dump of its fields and written; the first
  // failed write stops the build before the marker exists.
  for (int64_t n = 1; n <= count; ++n) {
    benchgen::Generate(n, record);
    IsisRecNew(sp, 0);
    IsisRecUpdate(sp, 0, isis::DumpFields(record.fields).c_str());
    if (!Check(IsisRecWrite(sp, 0), "write")) return false;
  }
  // The FST is named by file with a leading @. Inversion runs after all records are written: MFNs
  // 1 to count are linked, the links are sorted, then loaded.
  IsisSpaFst(sp, ("@" + (folder / "referencia.fst").string()).c_str());
  IsisSpaIf(sp, db.c_str());
  IsisSpaIfCreate(sp);
  const bool indexed = Check(IsisRecLnk(sp, 1, static_cast<int32_t>(count)), "link") &&
                       Check(IsisLnkSort(sp), "sort") && Check(IsisLnkIfLoad(sp), "load");
  IsisAppDelete(app);
  // The marker holds the record count.
  if (indexed) std::ofstream(folder / "complete") << count << "\n";
  return indexed;
}

struct Setup {
  fs::path reference, library, home;
  bool ok = false;
};

// The lambda runs once, on first use; every later call, from any benchmark, returns the same
// Setup, including a failed one with ok false.
const Setup& TheSetup() {
  static Setup setup = [] {
    Setup s;
    const fs::path dir = BenchDir();
    s.reference = dir / "referencia";
    s.library = dir / "biblioteca";
    s.home = dir / "programa";
    std::cout << "reference: " << RecordCount() << " generated records (about 16 fields, 480 "
              << "bytes each) in " << s.reference << "\n";
    if (!MakeReference(s.reference, RecordCount())) return s;
    // The library is made anew on every run, while the reference is reused.
    fs::remove_all(s.library);
    quillor::install::InitOptions options;
    options.target = s.library;
    options.images_dir = "/nonexistent";
    if (!quillor::install::InitLibrary(options).ok) return s;
    fs::create_directories(s.home);
    // Two paths, the reference first and the library's marc database second, one per line with
    // CRLF ends.
    std::ofstream(s.home / tesmocd::kConfigFile)
        << (s.reference / "referencia.mst").string() << "\r\n"
        << (s.library / "marc/marc.mst").string() << "\r\n";
    // tesmonew's file names only the library's marc database.
    std::ofstream(s.home / tesmonew::Form1::kIniFile)
        << (s.library / "marc/marc.mst").string() << "\r\n";
    s.ok = true;
    return s;
  }();
  return setup;
}

// tesmocd's window on the reference, headless.
class TesmoCdSession {
 public:
  // Members are built in declaration order: the backend, then the scope that installs it, then the
  // window, shown at once. After Unload they are destroyed in reverse.
  TesmoCdSession() : scope_(backend_), window_(TheSetup().home.string()) { window_.Show(); }
  ~TesmoCdSession() { window_.Unload(); }
  tesmocd::Form1& window() { return window_; }
  ui::HeadlessBackend& backend() { return backend_; }

 private:
  // Declared first so it exists when scope_ is built from it.
  ui::HeadlessBackend backend_;
  ui::BackendScope scope_;
  tesmocd::Form1 window_;
};

void BM_DictionaryRefresh(benchmark::State& state) {
  if (!TheSetup().ok) return state.SkipWithError("no reference");
  TesmoCdSession session;
  int64_t k = 0;
  for (auto _ : state) {
    // The box as a keystroke leaves it: a word of the vocabulary cut short.
    const std::string word = benchgen::VocabularyWord(k++);
    // The prefix is 1 + k % size letters, with k already incremented, so it cycles from 1 letter
    // up to the whole word: for a 5-letter word with k now 1, it keeps 2 letters.
    session.window().TxtExpresion.SetText(word.substr(0, 1 + k % word.size()));
  }
  // Read after the loop, so it is the count for the last prefix only.
  state.counters["suggestions"] = session.window().ListaDiccionario.list_count();
}
BENCHMARK(BM_DictionaryRefresh)->Unit(benchmark::kMillisecond);

void BM_SearchAndDisplay(benchmark::State& state) {
  if (!TheSetup().ok) return state.SkipWithError("no reference");
  TesmoCdSession session;
  int64_t k = 0, hits = 0;
  for (auto _ : state) {
    // Two vocabulary words seven apart, both moving on by one each iteration.
    session.window().TxtExpresion.SetText(benchgen::VocabularyWord(k) + " " +
                                          benchgen::VocabularyWord(k + 7));
    ++k;
    session.window().botonBuscar.UserClick();
    hits += session.window().catalogues().hit_count();
    // Drops what the headless backend recorded, so that does not build up across iterations.
    session.backend().ClearRecords();
  }
  // kAvgIterations divides the summed hits by the iteration count, giving hits per search.
  state.counters["hits"] =
      benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchAndDisplay)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state) {
  if (!TheSetup().ok) return state.SkipWithError("no reference");
  TesmoCdSession session;
  // One search before timing, so a record is on display for every copy.
  session.window().TxtExpresion.SetText(benchgen::VocabularyWord(3));
  session.window().botonBuscar.UserClick();
  for (auto _ : state) {
    // A yes is queued before each click for the question the click asks.
    session.backend().QueueAnswer(ui::MsgAnswer::kYes);
    session.window().Command1.UserClick();
    session.backend().ClearRecords();
  }
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_TesmonewStartToRecordShown(benchmark::State& state) {
  if (!TheSetup().ok) return state.SkipWithError("no reference");
  const std::string file = std::string(QUILLOR_TESTDATA_DIR) + "/marc/marc8.dat";
  for (auto _ : state) {
    // A new backend and scope each iteration, so every start begins on a fresh headless runtime;
    // both are declared before the window and outlive it.
    ui::HeadlessBackend backend;
    ui::BackendScope scope(backend);
    tesmonew::Form1 window({TheSetup().home.string(), file});
    window.Start();
    window.Show();
    // Reading the record's size keeps the display's work from being optimized away.
    benchmark::DoNotOptimize(window.registro.text().size());
    window.Unload();
  }
}
BENCHMARK(BM_TesmonewStartToRecordShown)->Unit(benchmark::kMillisecond);

}  // namespace

// The reference is built by the first benchmark to call TheSetup, before its timed loop, so no
// timing includes it.
BENCHMARK_MAIN();
