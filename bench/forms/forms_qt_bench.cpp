// Cost of a long worksheet through Qt: build 500 controls on a shown window
// and paint it; rebuild them in place. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdio>

#include "bench/forms/worksheet_fixture.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/widget_look.h"

namespace {

using bench_forms::WorksheetForm;
using Clock = std::chrono::steady_clock;

// Lets Qt lay out and paint what is pending, as the event loop does before
// the user sees the window.
void Paint(ui::qt::QtBackend& backend, WorksheetForm& form) {
  QApplication::processEvents();
  backend.WindowOf(form)->repaint();
  QApplication::processEvents();
}

void BM_QtBuildAndShowWorksheet(benchmark::State& state) {
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  for (auto _ : state) {
    auto form = std::make_unique<WorksheetForm>();
    const auto start = Clock::now();
    form->Show();
    int made = form->Build();
    Paint(backend, *form);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    benchmark::DoNotOptimize(made);
    form.reset();  // untimed: the window goes with the form
    QApplication::processEvents();
  }
  state.counters["controls"] = bench_forms::kControls;
}
BENCHMARK(BM_QtBuildAndShowWorksheet)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_QtRebuildWorksheet(benchmark::State& state) {
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  WorksheetForm form;
  form.Show();
  form.Build();
  Paint(backend, form);
  for (auto _ : state) {
    form.Clear();
    benchmark::DoNotOptimize(form.Build());
    Paint(backend, form);
  }
  state.counters["controls"] = bench_forms::kControls;
}
BENCHMARK(BM_QtRebuildWorksheet)->Unit(benchmark::kMillisecond)->UseRealTime();

QtMessageHandler default_handler = nullptr;

// The offscreen platform says at every window that it cannot raise it.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  default_handler = qInstallMessageHandler(QuietHandler);
  QApplication app(argc, argv);
  std::printf(
      "Setup: worksheet of %d controls (%d fields x %d: label, \"?\", \"+\", subfield list,\n"
      "%d rows of label and rich text box), run-time elements of control arrays in one frame;\n"
      "Qt %s, platform %s, %.0f DPI. Timed: Show + Build + layout and paint.\n",
      bench_forms::kControls, bench_forms::kFields, bench_forms::kControlsPerField,
      bench_forms::kRowsPerField, qVersion(), qPrintable(QGuiApplication::platformName()),
      ui::qt::ScreenDpi());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
