// Headless cost of a long worksheet: build and show 500 controls, rebuild them, move rows.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/forms/worksheet_fixture.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace {

using bench_forms::WorksheetForm;

// Stands for a renderer: counts what it is told, as a real one would look at each change.
class CountingObserver : public ui::FormObserver {
 public:
  void ControlAdded(ui::Control&) override { ++events; }
  void ControlRemoved(ui::Control&) override { ++events; }
  void ControlChanged(ui::Control&, ui::Prop) override { ++events; }
  long events = 0;
};

void BM_BuildAndShowWorksheet(benchmark::State& state) {
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  for (auto _ : state) {
    WorksheetForm form;
    CountingObserver renderer;
    form.AddObserver(&renderer);
    int made = form.Build();
    form.Show();
    benchmark::DoNotOptimize(made);
    form.RemoveObserver(&renderer);
  }
  state.counters["controls"] = bench_forms::kControls;
}
BENCHMARK(BM_BuildAndShowWorksheet)->Unit(benchmark::kMillisecond);

void BM_RebuildWorksheet(benchmark::State& state) {
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  WorksheetForm form;
  CountingObserver renderer;
  form.AddObserver(&renderer);
  form.Show();
  form.Build();
  for (auto _ : state) {
    form.Clear();
    benchmark::DoNotOptimize(form.Build());
  }
  form.RemoveObserver(&renderer);
}
BENCHMARK(BM_RebuildWorksheet)->Unit(benchmark::kMillisecond);

void BM_MoveRowsBelowAnInsertedSubfield(benchmark::State& state) {
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  WorksheetForm form;
  form.Show();
  form.Build();
  int sign = 1;
  for (auto _ : state) {
    form.MoveRows(2000, sign * -360);
    sign = -sign;
  }
}
BENCHMARK(BM_MoveRowsBelowAnInsertedSubfield)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf(
      "Worksheet: %d fields, %d subfield rows each, %d run-time controls "
      "(+7 design-time), headless backend, one counting observer\n",
      bench_forms::kFields, bench_forms::kRowsPerField, bench_forms::kControls);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
