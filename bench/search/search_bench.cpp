// The "Búsqueda" tab, headless, over a library of 100,000 generated records: a search of the
// most frequent "P:" word among the first titles, installed and its first hit shown in the
// labelled display with its copy lines; one pager step; one refresh of the dictionary list.
//
//   bench_search [LIBRARY]   (default: a copy of bench_catalog's library, made once)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "bench/catalog/headless_window.h"
#include "bench/generator/generator.h"
#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/picklists/pick_list.h"
#include "quillor/search/search_tab.h"
#include "quillor/shell/main_window.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/testing/driver.h"

namespace {

namespace fs = std::filesystem;

quillor::shell::Form1* g_window = nullptr;
ui::testing::Driver* g_driver = nullptr;
std::string g_expression;

// The word of the first generated titles with the most postings under "P:".
std::string FrequentWord() {
  std::string best;
  int32_t most = 0;
  for (int64_t n = 1; n <= 50; ++n) {
    const isis::Record r = benchgen::Generate(n);
    const std::string* title = r.occurrence(245, 1);
    if (!title) continue;
    std::istringstream words(SubfieldValue(*title, 'a'));
    for (std::string w; words >> w;) {
      if (w.size() < 4) continue;
      std::string key = NormalizeKey("P:" + w);
      const int32_t count = engine::CountPostings(engine::BibArea, key);
      if (count > most) most = count, best = w;
    }
  }
  return best;
}

void BM_SearchAndShowFirstHit(benchmark::State& state) {
  for (auto _ : state) g_window->search_tab().EfectuaBusqueda(g_expression);
  state.counters["hits"] = g_window->search_scope.count;
  state.counters["rtf_bytes"] = static_cast<double>(g_window->RichDisplay.text_rtf().size());
}
BENCHMARK(BM_SearchAndShowFirstHit)->Unit(benchmark::kMillisecond);

void BM_PagerStep(benchmark::State& state) {
  g_window->search_tab().EfectuaBusqueda(g_expression);
  int step = 0;
  for (auto _ : state) g_driver->Click("MueveenBusqueda", ++step % 2 == 0 ? 1 : 2);
}
BENCHMARK(BM_PagerStep)->Unit(benchmark::kMillisecond);

void BM_PickListRefresh(benchmark::State& state) {
  quillor::picklists::PickListWindow list("Diccionario", engine::BibArea, *g_window);
  quillor::worksheet::PedidoDiccionario.DictionaryFromWorksheet = false;
  quillor::worksheet::PedidoDiccionario.CurrentSubfieldBox = 0;
  g_window->Array("txtvalor")[0]->SetText("ma");
  list.Open();
  for (auto _ : state) list.ActualizaLista();
  state.counters["entries"] = list.ListadeAutores.list_count();
  list.Hide();
}
BENCHMARK(BM_PickListRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path base = fs::temp_directory_path() / "quillor-bench-search";
  const fs::path library = bench_catalog::BenchmarkLibrary(argc, argv, base);
  if (library.empty()) return 1;
  ui::testing::Driver driver;
  g_driver = &driver;
  std::unique_ptr<quillor::shell::Form1> window =
      bench_catalog::StartHeadlessWindow(driver, library, base / "system");
  if (!window) return 1;
  g_window = window.get();
  driver.ClickMenu("mnuCatalogacion");
  const std::string word = FrequentWord();
  g_expression = "P:" + word;
  std::cout << "setup: " << engine::LastMfn(engine::BibArea) << " records in " << library
            << "; the searched word is " << g_expression << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quillor::worksheet::RecordModified = false;
  window->Unload();
  return 0;
}
