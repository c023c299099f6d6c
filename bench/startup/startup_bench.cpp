// From start to the start screen on the demo library, on the Qt renderer: the main window is
// made, logs the librarian in (password typed by a watcher, PBKDF2 check included) among 15
// operators, reads the configuration and the auxiliary tables, opens the five databases and
// shows the start screen, painted. Each iteration then closes the window (shutdown not timed).
//
//   xvfb-run -a bench_startup [LIBRARY]    (default: a demo library made in /tmp)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <iostream>

#include "bench/startup/qt_session.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/settings.h"
#include "ui/backend.h"
#include "ui/qt/qt_backend.h"

namespace {

std::filesystem::path g_library;
std::filesystem::path g_system;
ui::qt::QtBackend* g_backend = nullptr;
constexpr int kOperators = 15;

// Arguments: the librarian's line among 15 operators (1 or 15), and 1 when the file is of an
// earlier version, with a salt per line (each line a hash of its own at login).
void BM_StartToStartScreen(benchmark::State& state) {
  const int line = static_cast<int>(state.range(0));
  const startup::Salts salts =
      state.range(1) == 1 ? startup::Salts::kOnePerLine : startup::Salts::kOnePerFile;
  if (!startup::WriteOperators(g_system, kOperators, line, salts)) {
    state.SkipWithError("the operator file cannot be written");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    quillor::shell::Form1 main_window(
        {.program_folder = g_library.string(), .system_folder = g_system.string()});
    main_window.Load();
    main_window.Show();
    g_backend->WindowOf(main_window)->repaint();
    QCoreApplication::processEvents();
    const auto shown = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    state.counters["bib_records"] = engine::LastMfn(engine::BibArea);
    main_window.Unload();
  }
}
BENCHMARK(BM_StartToStartScreen)
    ->ArgNames({"librarian_line", "salt_per_line"})
    ->Args({1, 0})
    ->Args({kOperators, 0})
    ->Args({1, 1})
    ->Args({kOperators, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / "quillor-bench-startup";
  g_library = argc > 1 ? std::filesystem::path(argv[1]) : base / "demo-library";
  g_system = base / "system";
  if (!startup::PrepareLibrary(g_library, g_system)) return 1;
  const auto app_start = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  const double app_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - app_start)
          .count();
  ui::BackendScope scope(backend);
  g_backend = &backend;
  startup::WatchModals();
  // A library that has run once has its configuration file; every timed start reads it.
  const std::string cfg = quillor::shell::SettingsFilePath(g_library.string());
  if (!std::filesystem::exists(cfg)) quillor::shell::WriteSettingsFile(cfg, {});
  std::uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(g_library))
    if (e.is_regular_file()) bytes += e.file_size();
  std::cout << "setup: demo library " << g_library << ", " << bytes / 1024
            << " KiB in all; Qt platform " << QGuiApplication::platformName().toStdString()
            << "; 15 operators, passwords hashed with the default PBKDF2 iterations; making the "
               "QApplication and the backend once per process took "
            << app_ms << " ms (not in the figures below)\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
