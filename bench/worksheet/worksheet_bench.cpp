// The worksheet without a toolkit: ArmaHoja of demo record 99 on "libros" and of the record
// with 20 occurrences of 650; a row added at the top of a worksheet of 600 controls; one
// scroll unit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "bench/worksheet/demo_records.h"
#include "quillor/install/installer.h"
#include "ui/backend.h"
#include "ui/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
using quillor::worksheet::Worksheet;

// The part of the main window the worksheet works on, sized as on a 1280 x 800 screen.
class Host : public ui::Form {
 public:
  Host() : Form("Form1") {
    Fields.Move(120, 1200, 18800, 7900);
    Add(ui::ControlKind::kScrollBar, "ScrollCampos")
        .SetContainer(&Fields)
        .Move(18400, 0, 255, 7900);
    Add(ui::ControlKind::kLabel, "labelcampo", 0).SetContainer(&Fields).SetSize(18000, 315);
    Add(ui::ControlKind::kRichTextBox, "TextoCampo", 0).SetContainer(&Fields).SetSize(13000, 315);
    ui::Menu& menu = AddMenu("Menusubcampos", "Subcampos");
    menu.Add("MnuCopiar", "Copiar campo");
    menu.Add("MnuPegar", "Pegar campo");
  }
  ui::Control& Fields = Add(ui::ControlKind::kFrame, "Fields");
};

// Sheets with this many occurrences of 650 hold about 600 controls.
constexpr int kLongRecordOccurrences = 69;

void BM_BuildDemoRecord(benchmark::State& state) {
  Host host;
  Worksheet sheet(host, {});
  bench_worksheet::LoadRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) sheet.ArmaHoja(1);
  state.counters["controls"] = bench_worksheet::WorksheetControls(host);
}
BENCHMARK(BM_BuildDemoRecord)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_AddRowAtTheTop(benchmark::State& state) {
  Host host;
  Worksheet sheet(host, {});
  bench_worksheet::LoadRecord(kLongRecordOccurrences);
  sheet.ArmaHoja(1);
  for (auto _ : state) {
    const auto start = Clock::now();
    bench_worksheet::AddRowAtTheTop(sheet);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    bench_worksheet::RemoveLastRow(sheet);
  }
  state.counters["controls"] = bench_worksheet::WorksheetControls(host);
}
BENCHMARK(BM_AddRowAtTheTop)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ScrollOneUnit(benchmark::State& state) {
  Host host;
  Worksheet sheet(host, {});
  bench_worksheet::LoadRecord(kLongRecordOccurrences);
  sheet.ArmaHoja(1);
  ui::Control& bar = *host.Find("ScrollCampos");
  int step = 1;
  for (auto _ : state) {
    bar.SetValue(bar.value() + step);
    step = -step;
  }
  state.counters["controls"] = bench_worksheet::WorksheetControls(host);
}
BENCHMARK(BM_ScrollOneUnit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path library =
      std::filesystem::temp_directory_path() / "quillor-bench-worksheet";
  if (!std::filesystem::exists(library)) {
    quillor::install::InitOptions options;
    options.target = library;
    options.demo = true;
    if (auto r = quillor::install::InitLibrary(options); !r.ok) {
      std::cerr << r.message << "\n";
      return 1;
    }
  }
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  engine::StartEngine(5);
  engine::BibArea = engine::WorkAreas[0];
  engine::BibArea.folder = library.string() + "/marc/";
  engine::BibArea.name = "marc";
  engine::SpecArea = engine::WorkAreas[3];
  engine::SpecArea.folder = library.string() + "/marcesp/";
  engine::SpecArea.name = "marcsp";
  if (!engine::OpenDatabase(engine::BibArea) || !engine::OpenDatabase(engine::SpecArea)) return 1;
  std::printf(
      "Setup: demo library %s; worksheet \"libros\" (the specification database's postings)\n"
      "for demo record %d (3 occurrences of 650; Arg: occurrences of 650, each 2 subfields),\n"
      "headless runtime. Add and scroll on the record with %d occurrences of 650.\n",
      library.c_str(), bench_worksheet::kDemoMfn, kLongRecordOccurrences);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::StopEngine();
  return 0;
}
