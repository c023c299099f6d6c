// Printing records, headless, over a library of 100,000 generated records: the first 1,000
// hits of a catalogue search gathered in the labelled display ("etiq"), and the same job run
// by FormImprimir into a PDF file (gathered, laid out page by page by Qt, written). The peak
// memory of the process is given beside the times; and the walk of every MFN with which
// "Imprimir toda la base" counts the active records.
//
//   bench_printing [LIBRARY]   (default: a copy of bench_catalog's library, made once)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/generator/generator.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/printing/form_imprimir.h"
#include "quillor/printing/print_job.h"
#include "quillor/search/catalog_search.h"
#include "ui/qt/document_printer.h"
#include "ui/testing/driver.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHits = 1000;

quillor::search::CatalogSearch g_search;
fs::path g_pdf;

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The first vocabulary word whose "P:" search finds at least kHits records; its hits.
std::string SearchWithManyHits() {
  for (int64_t k = 0; k < benchgen::VocabularySize(); ++k) {
    std::string expression = "P:" + benchgen::VocabularyWord(k);
    const std::string shown = expression;
    if (engine::SearchMfns(engine::BibArea, expression) >= static_cast<int32_t>(kHits)) {
      g_search.active = true;
      g_search.mfns.assign(engine::HitMfns.begin(), engine::HitMfns.begin() + kHits);
      g_search.count = static_cast<int32_t>(kHits);
      return shown;
    }
  }
  return "";
}

void BM_GatherHitsInEtiq(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const auto job = quillor::printing::GatherRecords(g_search.mfns, "etiq", false, {});
    bytes = job ? job->text.size() : 0;
  }
  state.counters["records"] = static_cast<double>(g_search.mfns.size());
  state.counters["rtf_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_mb"] = PeakMemoryMb();
}
BENCHMARK(BM_GatherHitsInEtiq)->Unit(benchmark::kMillisecond)->Iterations(3);

// The count that "Imprimir toda la base" makes before it asks and gathers.
void BM_ActiveRecordsOfTheCatalogue(benchmark::State& state) {
  size_t active = 0;
  for (auto _ : state) active = quillor::printing::ActiveRecords().size();
  state.counters["active"] = static_cast<double>(active);
}
BENCHMARK(BM_ActiveRecordsOfTheCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1);

// The operator's job: "Imprimir toda la búsqueda" on "Guardar como PDF…", with the file named.
void BM_PrintHitsToPdf(benchmark::State& state) {
  ui::testing::Driver d;
  ui::Form holder("Holder");
  const ui::Control& display = holder.Add(ui::ControlKind::kRichTextBox, "RichDisplay");
  const quillor::loanlists::PdfPrinterOpener open_pdf = ui::qt::OpenPdfPrinter;
  quillor::printing::FormImprimir window(g_search, display, open_pdf);
  for (auto _ : state) {
    window.Open(true);  // no printer installed: the PDF entry only
    d.Click(*window.Option1()[1]);
    d.FileNext(g_pdf.string());
    d.AnswerNext(ui::MsgAnswer::kYes);  // "Se imprimirán 1000 registros. ¿Continuar?"
    d.Click(window.BotonImprimir);
  }
  if (window.visible()) state.SkipWithError(("the job did not end: " + d.LastMessage()).c_str());
  state.counters["pdf_bytes"] = static_cast<double>(fs::exists(g_pdf) ? fs::file_size(g_pdf) : 0);
  state.counters["peak_rss_mb"] = PeakMemoryMb();
}
BENCHMARK(BM_PrintHitsToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

bool OpenCatalogue(const fs::path& library) {
  engine::StartEngine(5);
  engine::BibArea = engine::WorkAreas[0];
  engine::BibArea.folder = (library / "marc").string() + "/";
  engine::BibArea.name = "marc";
  return engine::OpenDatabase(engine::BibArea);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // lays out the PDF pages
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  const fs::path base = fs::temp_directory_path() / "quillor-bench-printing";
  const fs::path shared = fs::temp_directory_path() / "quillor-bench-catalog" / "library-100000";
  const fs::path library = argc > 1 ? fs::path(argv[1]) : base / "library-100000";
  if (!fs::exists(library / "ready")) {
    if (!fs::exists(shared / "ready")) {
      std::cerr << "run bench_catalog first: it makes the library in " << shared << "\n";
      return 1;
    }
    fs::remove_all(library);
    fs::create_directories(library.parent_path());
    fs::copy(shared, library, fs::copy_options::recursive);
  }
  g_pdf = base / "registros.pdf";
  if (!OpenCatalogue(library)) return 1;
  const std::string expression = SearchWithManyHits();
  if (expression.empty()) {
    std::cerr << "no search finds " << kHits << " records\n";
    return 1;
  }
  std::cout << "setup: " << engine::LastMfn(engine::BibArea) << " records in " << library
            << "; the first " << kHits << " hits of " << expression << " in \"etiq\"; load "
            << LoadAverage() << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::StopEngine();
  return 0;
}
