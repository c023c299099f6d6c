// The record on the worksheet, headless, over a library of 100,000 generated records (about
// 250,000 inventory terms): the save of a record with four copies (index update, log entry
// and reload included), loading that record, and "Nuevo ejemplar" with the automatic
// inventory number, whose last "I:" term is found by descending the dictionary; the walk of
// every inventory term it replaces is timed beside it.
//
//   bench_catalog [LIBRARY]    (default: made once in /tmp/quillor-bench-catalog)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "bench/catalog/headless_window.h"
#include "bench/generator/generator.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/holdings/copies.h"
#include "quillor/install/installer.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/program.h"
#include "ui/testing/driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Number of generated records that FillLibrary writes; main divides the master file size by it to
// get bytes per record, and it is written into the "ready" marker.
constexpr int64_t kRecords = 100000;

// Set by main before RunSpecifiedBenchmarks; the benchmarks read these and never reassign them.
fs::path g_library;
quillor::shell::Form1* g_window = nullptr;
ui::testing::Driver* g_driver = nullptr;
int32_t g_four_copies = 0;  // a "libros" record with four copies

// The first generated record of type 1 with four copies.
int64_t RecordWithFourCopies() {
  // Walks n from 1 with no upper bound and returns the first match; main then loads that n as a
  // record number, which holds because FillLibrary writes Generate(n) as the n-th record of a new
  // catalogue.
  for (int64_t n = 1;; ++n) {
    const isis::Record r = benchgen::Generate(n);
    // occurrence gives null when field 902 is absent, so the pointer is checked before comparing.
    const std::string* type = r.occurrence(902, 1);
    if (r.occurrences(859) == 4 && type && *type == "1") return n;
  }
}

// An empty library whose catalogue gets the generated records, then a full inversion.
bool FillLibrary(const fs::path& library) {
  // The marker is written only after a full successful fill, so a folder left by an interrupted
  // run is wiped and made again.
  if (fs::exists(library / "ready")) return true;
  fs::remove_all(library);
  quillor::install::InitOptions options;
  options.target = library;
  const quillor::install::InitResult made = quillor::install::InitLibrary(options);
  if (!made.ok) {
    std::cerr << made.message << "\n";
    return false;
  }
  const std::string path = (library / "marc/marc").string();
  // A separate ISIS application and space on the master file; IfOnWrite 0 keeps each write from
  // updating the inverted file, which is built once at the end.
  const int32_t app = IsisAppNew();
  const int32_t space = IsisSpaNew(app);
  bool ok = IsisSpaMf(space, path.c_str()) == 0 && IsisSpaIfOnWrite(space, 0) == 0;
  isis::Record record;
  // ok is in the loop condition, so the first failed write stops the fill.
  for (int64_t n = 1; ok && n <= kRecords; ++n) {
    benchgen::Generate(n, record);
    // The record goes in as the dump text that IsisRecUpdate takes, into the new empty record that
    // IsisRecDummy makes in slot 0.
    const std::string dump = isis::DumpFields(record.fields);
    ok = IsisRecDummy(space, 0) == 0 && IsisRecUpdate(space, 0, dump.c_str()) == 0 &&
         IsisRecWrite(space, 0) == 0;
  }
  // The "@" prefix names the FST file; links for MFNs 1 to 9999999 are made, sorted and loaded,
  // and the load must report more than zero.
  const std::string fst = "@" + path + ".fst";
  ok = ok && IsisSpaIf(space, path.c_str()) == 0 && IsisSpaFst(space, fst.c_str()) == 0 &&
       IsisRecLnk(space, 1, 9999999) >= 0 && IsisLnkSort(space) >= 0 && IsisLnkIfLoad(space) > 0;
  // The application is deleted whether or not the fill succeeded.
  IsisAppDelete(app);
  if (ok) std::ofstream(library / "ready") << kRecords << "\n";
  return ok;
}

// Each iteration saves the same loaded record again, with the modified flag set as an edit would
// leave it.
void BM_SaveRecordWithFourCopies(benchmark::State& state) {
  quillor::catalog::RecordEditor& editor = g_window->record_editor();
  editor.CargaRegistro(g_four_copies);
  for (auto _ : state) {
    quillor::worksheet::RecordModified = true;
    if (!editor.GrabaRegistro()) state.SkipWithError("the save failed");
  }
  // Occurrences of field 859 in slot 0 of the catalogue area after the last save; four is
  // expected.
  state.counters["fields"] = IsisRecFieldOcc(engine::BibArea.space, 0, 859);
}
BENCHMARK(BM_SaveRecordWithFourCopies)->Unit(benchmark::kMillisecond);

void BM_LoadRecordWithFourCopies(benchmark::State& state) {
  quillor::catalog::RecordEditor& editor = g_window->record_editor();
  for (auto _ : state) editor.CargaRegistro(g_four_copies);
  // Tabs on the holdings tab strip after the last load, one per copy.
  state.counters["copies"] = g_window->SolapadeExistencias.tab_count();
}
BENCHMARK(BM_LoadRecordWithFourCopies)->Unit(benchmark::kMillisecond);

// Only the creation is timed: BorrarEjemplar removes the new copy so that every iteration starts
// from four copies, and AutoInventory makes the creation look up the last inventory term.
void BM_NewCopyWithAutomaticNumber(benchmark::State& state) {
  quillor::catalog::RecordEditor& editor = g_window->record_editor();
  quillor::shell::CurrentSettings.AutoInventory = true;
  editor.CargaRegistro(g_four_copies);
  for (auto _ : state) {
    const auto start = Clock::now();
    editor.holdings().CrearNuevoEjemplar();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    editor.holdings().BorrarEjemplar();
  }
  // The created and deleted copies leave the record unsaved.
  quillor::worksheet::RecordModified = false;
}
BENCHMARK(BM_NewCopyWithAutomaticNumber)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LastInventoryTermByWalk(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(quillor::holdings::LastInventoryTermByWalk(engine::BibArea));
}
// One iteration, since the walk visits every inventory term.
BENCHMARK(BM_LastInventoryTermByWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path base = fs::temp_directory_path() / "quillor-bench-catalog";
  // The default folder is the one CopyCatalogLibrary in headless_window.h copies for the other
  // benchmarks.
  g_library = argc > 1 ? fs::path(argv[1]) : base / "library-100000";
  const auto fill_start = Clock::now();
  if (!FillLibrary(g_library)) {
    std::cerr << "the library cannot be made in " << g_library << "\n";
    return 1;
  }
  // When the "ready" marker exists this time covers only that check.
  const double fill_s = std::chrono::duration<double>(Clock::now() - fill_start).count();
  g_four_copies = static_cast<int32_t>(RecordWithFourCopies());
  ui::testing::Driver driver;
  g_driver = &driver;
  std::unique_ptr<quillor::shell::Form1> window =
      bench_catalog::StartHeadlessWindow(driver, g_library, base / "system");
  if (!window) return 1;
  g_window = window.get();
  // The cataloguing menu and its first tab must be open so that the worksheet exists for the
  // editor.
  driver.ClickMenu("mnuCatalogacion");
  driver.SelectTab(g_window->SolapadeCatalogacion, 0);
  // Both lookups run once before the benchmarks; their results are printed and compared, and a
  // mismatch makes the exit code 1.
  const std::string walk = quillor::holdings::LastInventoryTermByWalk(engine::BibArea);
  const std::string descent = quillor::holdings::LastInventoryTerm(engine::BibArea);
  std::uintmax_t mst = fs::file_size(g_library / "marc/marc.mst");
  std::cout << "setup: " << engine::LastMfn(engine::BibArea) << " generated records in "
            << g_library << " (master file " << mst / 1024 << " KiB, about " << mst / kRecords
            << " bytes a record; made in " << fill_s
            << " s, reused when present); the saved and loaded record is MFN " << g_four_copies
            << " (\"libros\", four copies); last inventory term by descent \"" << descent
            << "\", by the walk \"" << walk << "\""
            << (walk == descent ? " (same)" : " (DIFFERENT)") << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quillor::worksheet::RecordModified = false;
  window->Unload();
  return walk == descent ? 0 : 1;
}
