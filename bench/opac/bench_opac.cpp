// The public catalogue, headless, over a library of 100,000 generated records: one keystroke
// in the search box (the box normalised, the 100 dictionary suggestions of the last word,
// "A" or "AR", listed), and a three-word search restricted to "Libros" with its first hit shown in
// the labelled display with its copy lines and call number. Beside them, SQLite FTS5 on the same
// words: the search of the same three words and type, and 100 terms of its vocabulary.
//
//   bench_opac [LIBRARY]   (default: a copy of bench_catalog's library, made once)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "bench/catalog/headless_window.h"
#include "bench/generator/generator.h"
#include "common/codepage.h"
#include "common/text.h"
#include "engine/dictionary.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/opac/opac_frame.h"
#include "quillor/opac/opac_search.h"
#include "quillor/shell/main_window.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/testing/driver.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBooksTerm = "TIPO:LIBRO";
constexpr int kBooksPictureX = 2000;  // within "Libros" on the material strip

quillor::shell::Form1* g_window = nullptr;
// The searched words, as the box holds them: [0] three words of one book's title, [1] the
// three words with the most postings (long lists to intersect). Benchmarks take the index.
std::vector<std::string> g_searches[2];
sqlite3* g_fts = nullptr;

// Three different words of four letters or more from the title of a generated book: of the
// first books, the three that find the most books together. Stopwords, which the box leaves
// out, are not taken.
std::vector<std::string> WordsOfABook() {
  const isis::index::Stopwords stopwords = quillor::opac::LoadStopwords(engine::BibArea.path());
  std::vector<std::string> best;
  int32_t most = 0;
  for (int64_t n = 1; n <= 300; ++n) {
    const isis::Record r = benchgen::Generate(n);
    const std::string* type = r.occurrence(902, 1);
    const std::string* title = r.occurrence(245, 1);
    if (!type || *type != "1" || !title) continue;
    std::vector<std::string> picked;
    for (const std::string& w : quillor::opac::SearchWords(
             NormalizeKey(OemToAnsi(SubfieldValue(*title, 'a'))), stopwords)) {
      if (picked.size() < 3 && w.size() >= 4 &&
          std::find(picked.begin(), picked.end(), w) == picked.end())
        picked.push_back(w);
    }
    if (picked.size() < 3) continue;
    std::string expression = quillor::opac::OpacExpression(picked, kBooksTerm);
    const int32_t hits = engine::SearchMfns(engine::BibArea, expression);
    if (hits > most) most = hits, best = picked;
  }
  return best;
}

// The three vocabulary words that most records have (stopwords aside).
std::vector<std::string> FrequentWords() {
  const isis::index::Stopwords stopwords = quillor::opac::LoadStopwords(engine::BibArea.path());
  std::vector<std::pair<int32_t, std::string>> counted;
  for (int64_t k = 0; k < benchgen::VocabularySize(); ++k) {
    const std::string word = NormalizeKey(OemToAnsi(benchgen::VocabularyWord(k)));
    if (quillor::opac::SearchWords(word, stopwords).empty()) continue;
    std::string key = "P:" + word;
    counted.emplace_back(engine::CountPostings(engine::BibArea, key), word);
  }
  std::sort(counted.rbegin(), counted.rend());
  return {counted[0].second, counted[1].second, counted[2].second};
}

ui::Control& Box() { return *g_window->Find("TxtExpresion"); }

void BM_DictionaryPerKeystroke(benchmark::State& state) {
  const std::string shorter = g_searches[0][0] + " A";
  const std::string longer = g_searches[0][0] + " AR";
  int step = 0;
  for (auto _ : state) Box().SetText(++step % 2 ? longer : shorter);
  state.counters["entries"] = g_window->Find("ListaDiccionario")->list_count();
}
BENCHMARK(BM_DictionaryPerKeystroke)->Unit(benchmark::kMillisecond);

std::string BoxText(const std::vector<std::string>& words) {
  return words[0] + " " + words[1] + " " + words[2];
}

void BM_RestrictedSearchFirstHitShown(benchmark::State& state) {
  g_window->Find("ImgTipos")
      ->UserMouseDown(ui::MouseEvent{ui::kLeftButton, 0, kBooksPictureX, 600});
  Box().SetText(BoxText(g_searches[state.range(0)]));
  for (auto _ : state) g_window->Find("botonBuscarOpac")->UserClick();
  state.counters["hits"] = g_window->opac().busqueda().count;
}
BENCHMARK(BM_RestrictedSearchFirstHitShown)
    ->ArgName("frequent")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

// The same search without the display: what FTS5 is compared with.
void BM_RestrictedSearchOnly(benchmark::State& state) {
  const std::string expression =
      quillor::opac::OpacExpression(g_searches[state.range(0)], kBooksTerm);
  int32_t hits = 0;
  for (auto _ : state) {
    std::string e = expression;
    hits = engine::SearchMfns(engine::BibArea, e);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_RestrictedSearchOnly)
    ->ArgName("frequent")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

// ---- SQLite FTS5 on the same words ----

void Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(g_fts, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::cerr << "sqlite: " << err << "\n";
    std::abort();
  }
}

// The words the FST makes "P:" terms of in a generated record (titles, names, subjects,
// publication), as UTF-8.
std::string WordsOf(const isis::Record& r) {
  std::string words;
  for (int tag : {245, 100, 700, 650, 260, 8})
    for (std::string_view value : r.values(tag))
      for (char code : std::string("abcnpxyz")) {
        const std::string sub = SubfieldValue(std::string(value), code);
        if (!sub.empty()) words += OemToUtf8(sub) + " ";
      }
  return words;
}

// The material term of tipo.pft for a record's worksheet type (analytics take their host's,
// which the generator does not link: none).
const char* TypeOf(const isis::Record& r) {
  static const char* const kTypes[] = {"",      "libro",      "cd", "mapa",  "revista",
                                       "video", "partituras", "",   "normas"};
  const std::string* type = r.occurrence(902, 1);
  const int t = type ? std::atoi(type->c_str()) : 0;
  return t >= 1 && t <= 8 ? kTypes[t] : "";
}

void OpenFts(const fs::path& file, int64_t records) {
  const bool made = fs::exists(file);
  sqlite3_open(file.c_str(), &g_fts);
  if (made) return;
  Exec(
      "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
      "CREATE VIRTUAL TABLE catalogue USING fts5(words, tipo,"
      " tokenize='unicode61 remove_diacritics 2');"
      "CREATE VIRTUAL TABLE catalogue_vocab USING fts5vocab(catalogue, 'row');"
      "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(g_fts, "INSERT INTO catalogue(rowid, words, tipo) VALUES (?,?,?)", -1, &insert,
                     nullptr);
  isis::Record r;
  for (int64_t n = 1; n <= records; ++n) {
    benchgen::Generate(n, r);
    const std::string words = WordsOf(r);
    sqlite3_bind_int64(insert, 1, n);
    sqlite3_bind_text(insert, 2, words.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, TypeOf(r), -1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec("COMMIT");
}

void BM_Fts5RestrictedSearch(benchmark::State& state) {
  std::string match;
  for (const std::string& w : g_searches[state.range(0)])
    match += "words:\"" + AnsiToUtf8(w) + "\" AND ";
  match += "tipo:libro";
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(g_fts, "SELECT rowid FROM catalogue WHERE catalogue MATCH ? ORDER BY rowid",
                     -1, &query, nullptr);
  std::vector<int64_t> rows;
  for (auto _ : state) {
    rows.clear();
    sqlite3_bind_text(query, 1, match.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(query, 0));
    sqlite3_reset(query);
  }
  sqlite3_finalize(query);
  state.counters["hits"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_Fts5RestrictedSearch)
    ->ArgName("frequent")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

void BM_Fts5Vocabulary100(benchmark::State& state) {
  const std::string from = "a";
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(g_fts, "SELECT term FROM catalogue_vocab WHERE term >= ? LIMIT 100", -1,
                     &query, nullptr);
  std::vector<std::string> terms;
  for (auto _ : state) {
    terms.clear();
    sqlite3_bind_text(query, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW)
      terms.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_reset(query);
  }
  sqlite3_finalize(query);
  state.counters["entries"] = static_cast<double>(terms.size());
}
BENCHMARK(BM_Fts5Vocabulary100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path base = fs::temp_directory_path() / "quillor-bench-opac";
  const fs::path library = bench_catalog::BenchmarkLibrary(argc, argv, base);
  if (library.empty()) return 1;
  ui::testing::Driver driver;
  std::unique_ptr<quillor::shell::Form1> window =
      bench_catalog::StartHeadlessWindow(driver, library, base / "system");
  if (!window) return 1;
  g_window = window.get();
  driver.ClickMenu("mnuOpac");
  g_searches[0] = WordsOfABook();
  g_searches[1] = FrequentWords();
  const int32_t records = engine::LastMfn(engine::BibArea);
  OpenFts(base / ("fts-" + std::to_string(records) + ".sqlite"), records);
  const auto master = fs::file_size(library / "marc" / "marc.mst");
  std::cout << "setup: " << records << " records in " << library << " ("
            << master / std::max(records, 1) << " bytes a record in the master file); "
            << "searched with " << kBooksTerm << ": " << BoxText(g_searches[0]) << " (frequent:0), "
            << BoxText(g_searches[1]) << " (frequent:1); SQLite " << sqlite3_libversion()
            << " FTS5 over the same words and types\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqlite3_close(g_fts);
  quillor::worksheet::RecordModified = false;
  window->Unload();
  return 0;
}
