// The worksheet on the shown main window through Qt: ArmaHoja of demo record 99 on "libros"
// and of the record with 20 occurrences of 650, a row added at the top of a worksheet of 600
// controls, one scroll unit; each timed until Qt has laid out and painted the window. Runs
// on the offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/worksheet/demo_records.h"
#include "bench/worksheet/shown_main_window.h"
#include "ui/qt/widget_look.h"

namespace {

using Clock = std::chrono::steady_clock;

bench_worksheet::ShownMainWindow* shown = nullptr;
quillor::shell::Form1* main_window = nullptr;

constexpr int kLongRecordOccurrences = 69;

void Paint() { shown->Paint(); }

quillor::worksheet::Worksheet& Sheet() { return main_window->worksheet(); }

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_QtBuildDemoRecord(benchmark::State& state) {
  bench_worksheet::LoadRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto start = Clock::now();
    Sheet().ArmaHoja(1);
    Paint();
    state.SetIterationTime(Seconds(start));
  }
  state.counters["controls"] = bench_worksheet::WorksheetControls(*main_window);
}
BENCHMARK(BM_QtBuildDemoRecord)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_QtAddRowAtTheTop(benchmark::State& state) {
  bench_worksheet::LoadRecord(kLongRecordOccurrences);
  Sheet().ArmaHoja(1);
  Paint();
  for (auto _ : state) {
    const auto start = Clock::now();
    bench_worksheet::AddRowAtTheTop(Sheet());
    Paint();
    state.SetIterationTime(Seconds(start));
    bench_worksheet::RemoveLastRow(Sheet());
    Paint();
  }
  state.counters["controls"] = bench_worksheet::WorksheetControls(*main_window);
}
BENCHMARK(BM_QtAddRowAtTheTop)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_QtScrollOneUnit(benchmark::State& state) {
  bench_worksheet::LoadRecord(kLongRecordOccurrences);
  Sheet().ArmaHoja(1);
  Paint();
  ui::Control& bar = main_window->ScrollCampos;
  int step = 1;
  for (auto _ : state) {
    const auto start = Clock::now();
    bar.SetValue(bar.value() + step);
    Paint();
    state.SetIterationTime(Seconds(start));
    step = -step;
  }
  state.counters["controls"] = bench_worksheet::WorksheetControls(*main_window);
}
BENCHMARK(BM_QtScrollOneUnit)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow window(std::filesystem::temp_directory_path() /
                                          "quillor-bench-worksheet-qt");
  if (!window.ok()) return 1;
  shown = &window;
  main_window = &window.form();
  std::printf(
      "Setup: demo library, main window shown (%d x %d twips) on the \"Edicion\" tab; worksheet\n"
      "\"libros\" for demo record %d (Arg: occurrences of 650, each 2 subfields); add and scroll\n"
      "on the record with %d occurrences of 650. Qt %s, platform %s, %.0f DPI. Timed: the\n"
      "operation, then layout and paint.\n",
      main_window->width(), main_window->height(), bench_worksheet::kDemoMfn,
      kLongRecordOccurrences, qVersion(), qPrintable(QGuiApplication::platformName()),
      ui::qt::ScreenDpi());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
