// Analytic records, headless, over a library of 100,000 generated records: "Proceder" with
// the option "Crear una analítica de este registro" until the new analytic is shown (its
// reservation, the worksheet "analiticas" built, the analytic and its host written and
// indexed), and the host summary that the mouse over "M" shows.
//
//   bench_analytics [LIBRARY]    (default: a copy of bench_catalog's library, made once in
//                                 /tmp/quillor-bench-analytics; each run adds its analytics)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "bench/catalog/headless_window.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/analytics/analytic_records.h"
#include "quillor/catalog/catalog_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

quillor::shell::Form1* g_window = nullptr;
int32_t g_next_host = 1;  // each creation takes another generated record as its host

void BM_CreateAnalytic(benchmark::State& state) {
  quillor::catalog::RecordEditor& editor = g_window->record_editor();
  quillor::analytics::AnalyticRecords& analytics = g_window->analytics();
  analytics.dialog().Option1()[quillor::analytics::FormAnalitica::kCreate]->SetValue(1);
  for (auto _ : state) {
    editor.CargaRegistro(g_next_host++);
    const auto start = Clock::now();
    analytics.Proceder();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (g_window->Find("BotonAnalitica")->caption() != "M")
      state.SkipWithError("no analytic is shown");
    quillor::worksheet::RecordModified = false;
  }
}
BENCHMARK(BM_CreateAnalytic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HostSummary(benchmark::State& state) {
  // The analytic last made, whose host has copies.
  g_window->record_editor().CargaRegistro(engine::LastMfn(engine::BibArea));
  quillor::analytics::AnalyticRecords& analytics = g_window->analytics();
  for (auto _ : state) {
    analytics.ShowHostSummary();
    if (!g_window->TxtMadre.visible()) state.SkipWithError("no summary is shown");
  }
  state.SetLabel(g_window->TxtMadre.text().substr(0, 60));
}
BENCHMARK(BM_HostSummary)->Unit(benchmark::kMicrosecond);

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path base = fs::temp_directory_path() / "quillor-bench-analytics";
  const fs::path library = bench_catalog::BenchmarkLibrary(argc, argv, base);
  if (library.empty()) return 1;
  ui::testing::Driver driver;
  std::unique_ptr<quillor::shell::Form1> window =
      bench_catalog::StartHeadlessWindow(driver, library, base / "system");
  if (!window) return 1;
  driver.ClickMenu("mnuCatalogacion");
  driver.SelectTab(window->SolapadeCatalogacion, 0);
  g_window = window.get();
  const std::uintmax_t mst = fs::file_size(library / "marc/marc.mst");
  const int32_t last = engine::LastMfn(engine::BibArea);
  std::cout << "setup: " << last << " records in " << library << " (master file " << mst / 1024
            << " KiB, about " << mst / last
            << " bytes a record); each analytic is made of generated record 1, 2, ...; load "
            << "average " << LoadAverage() << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "load average after: " << LoadAverage() << "\n";
  quillor::worksheet::RecordModified = false;
  g_window->Unload();
  return 0;
}
