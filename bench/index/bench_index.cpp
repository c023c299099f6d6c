// The inverted file on a million synthetic catalogue records, side by side
// with SQLite FTS5 on the same records:
//   - full inversion with a bibliographic FST of 16 lines (names, title
//     phrase and words, subjects, inventory numbers, call numbers, ...), read
//     from the master file as a rebuild does; FTS5 indexes the same fields;
//     the two are printed side by side at the end of a run that made both;
//   - key extraction alone, plain FST lines run directly or by the format
//     interpreter;
//   - one record's update (FST file loaded, keys extracted, index updated);
//   - searches: a single term, two terms ANDed, NOT, truncation; median and
//     99th percentile over many different queries;
//   - positional searches: two title words in the same occurrence ("(F)")
//     and adjacent (".").
// The master file is written once into QUILLOR_BENCH_DIR (default
// /tmp/quillor-bench-index) and reused; QUILLOR_BENCH_RECORDS sets the count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/generator/generator.h"
#include "common/codepage.h"
#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/index/key_fold.h"
#include "isis/index/search.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/memory_environment.h"

namespace {

namespace fs = std::filesystem;
namespace ix = isis::index;
using Clock = std::chrono::steady_clock;

const char* const kFst =
    "1 0 (|0:|v100^a/)\n"             // author names
    "2 0 (|0:|v700^a/)\n"             // added authors
    "3 0 |T:|v245^a\n"                // title phrase
    "4 8 'P:',v245^a,' ',v245^b\n"    // title words, "any field"
    "5 8 'P:',(v100^a/),(v700^a/)\n"  // name words
    "6 8 'P:',(v650^a/)\n"            // subject words
    "7 0 (|5:|v650^a/)\n"             // controlled terms
    "8 0 (|I:|v859^a/)\n"             // inventory numbers
    "9 0 (v859^a/)\n"                 // inventory numbers, as the desk looks them up
    "10 0 |S:|v852^b\n"               // call numbers
    "11 0 |E:|v260^b\n"               // publishers
    "12 0 |V:|v260^c\n"               // year
    "13 0 |L:|v8^a\n"                 // language
    "14 4 v245^a\n"                   // plain title words
    "15 0 'TIPO:',if v902='1' then 'LIBRO' else 'OTRO' fi\n"
    "16 0 v1\n";  // control number

int64_t RecordCount() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n ? std::max<int64_t>(1000, std::atoll(n)) : 1'000'000;
}

std::string Folder() {
  const char* d = std::getenv("QUILLOR_BENCH_DIR");
  return d ? d : "/tmp/quillor-bench-index";
}

std::string DbPath() { return Folder() + "/bib" + std::to_string(RecordCount()); }

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// User and system CPU seconds of the whole process, every thread included.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Writes the master file once; later runs reuse it.
void EnsureMasterFile() {
  std::string db = DbPath();
  std::unique_ptr<isis::MasterFile> mf;
  if (isis::MasterFile::Open(db, isis::OpenMode::kReadOnly, &mf).ok() &&
      mf->NextMfn() == RecordCount() + 1) {
    return;
  }
  fs::create_directories(Folder());
  auto start = Clock::now();
  if (!isis::MasterFile::Create(db, &mf).ok()) std::abort();
  isis::Record r;
  for (int64_t n = 1; n <= RecordCount(); ++n) {
    benchgen::Generate(n, r);
    r.mfn = 0;
    if (!mf->Write(r).ok()) std::abort();
  }
  std::fprintf(stderr, "wrote %s in %.1f s\n", db.c_str(), Seconds(start));
}

// The master file, read-only; aborts when it cannot be opened.
std::unique_ptr<isis::MasterFile> OpenMasterFile() {
  std::unique_ptr<isis::MasterFile> mf;
  if (!isis::MasterFile::Open(DbPath(), isis::OpenMode::kReadOnly, &mf).ok()) std::abort();
  return mf;
}

void PrintSetup() {
  std::unique_ptr<isis::MasterFile> mf = OpenMasterFile();
  std::error_code ec;
  auto mst = fs::file_size(mf->mst_path(), ec);
  size_t text = 0, fields = 0;
  for (int64_t n = 1; n <= 10000; ++n) {
    isis::Record r = benchgen::Generate(n);
    fields += r.fields.size();
    for (const auto& f : r.fields) text += f.value.size();
  }
  std::printf("setup: %lld synthetic catalogue records in %s (%.0f MB master file)\n",
              static_cast<long long>(RecordCount()), mf->mst_path().c_str(), mst / 1e6);
  std::printf("       %.1f fields, %.0f bytes of field text per record on average\n", fields / 1e4,
              text / 1e4);
  std::printf("       FST of 16 lines (techniques 0, 4 and 8); SQLite %s FTS5 on the same fields\n",
              sqlite3_libversion());
}

// ---- our inverted file ----

std::unique_ptr<ix::InvertedFile>& Index() {
  static std::unique_ptr<ix::InvertedFile> file;
  return file;
}

void WriteFst() {
  std::ofstream(DbPath() + ".fst", std::ios::binary) << kFst;
  std::ofstream(DbPath() + ".stw", std::ios::binary) << "DE\nLA\nEL\nLOS\nLAS\nY\nEN\nDEL\n";
}

// Seconds spent by the last full inversion in Link (reading and extracting)
// and in Load (sorting and writing); whole seconds of the last full
// inversion and of the last FTS5 indexing, for the summary.
double link_seconds = 0, load_seconds = 0;
double inversion_seconds = 0, fts5_seconds = 0;
double inversion_cpu_seconds = 0, fts5_cpu_seconds = 0;

int64_t FullInversion(int64_t* postings) {
  WriteFst();
  ix::KeyExtractor fst;
  if (isis::Status st = ix::KeyExtractor::Load("@" + DbPath() + ".fst", DbPath(), &fst); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.ToString().c_str());
    std::abort();
  }
  Index().reset();
  // As mx fullinv= does: the old file is replaced without being read.
  std::unique_ptr<ix::InvertedFile> file;
  if (!ix::InvertedFile::OpenForRebuild(DbPath(), &file).ok()) std::abort();
  std::unique_ptr<isis::MasterFile> mf = OpenMasterFile();
  isis::pft::MemoryEnvironment env;
  int64_t keys = 0;
  {
    ix::IndexBuilder builder(*file);
    auto start = Clock::now();
    if (!builder.Begin().ok() || !builder.Link(*mf, fst, env).ok()) std::abort();
    link_seconds = Seconds(start);
    *postings = builder.postings();
    start = Clock::now();
    if (!builder.Load(&keys).ok()) std::abort();
    load_seconds = Seconds(start);
  }
  Index() = std::move(file);
  return keys;
}

void EnsureIndex() {
  if (Index()) return;
  if (fs::exists(ix::InvertedFile::FolderFor(DbPath()) + "/data.mdb")) {
    int64_t terms = 0;
    if (ix::InvertedFile::Open(DbPath(), &Index()).ok() && Index()->TermCount(&terms).ok() &&
        terms > 0) {
      return;
    }
  }
  int64_t postings;
  FullInversion(&postings);
}

void BM_FullInversion(benchmark::State& state) {
  EnsureMasterFile();
  int64_t keys = 0, postings = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    double cpu = CpuSeconds();
    keys = FullInversion(&postings);
    inversion_seconds = Seconds(start);
    inversion_cpu_seconds = CpuSeconds() - cpu;
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(RecordCount()), benchmark::Counter::kIsRate);
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["link_s"] = link_seconds;
  state.counters["load_s"] = load_seconds;
  state.counters["cpu_s"] = inversion_cpu_seconds;
  state.counters["postings"] = static_cast<double>(postings);
  std::error_code ec;
  state.counters["MB"] =
      fs::file_size(ix::InvertedFile::FolderFor(DbPath()) + "/data.mdb", ec) / 1e6;
}
BENCHMARK(BM_FullInversion)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Key extraction alone, on the first records held in memory: every line run
// by the format interpreter (direct:0) and plain lines run directly (direct:1).
void BM_ExtractKeys(benchmark::State& state) {
  WriteFst();
  ix::KeyExtractor fst;
  if (!ix::KeyExtractor::Load("@" + DbPath() + ".fst", DbPath(), &fst).ok()) std::abort();
  std::vector<isis::Record> records;
  std::unique_ptr<isis::MasterFile> mf = OpenMasterFile();
  isis::RecordScanner scanner(*mf);
  isis::Record r;
  while (records.size() < 50'000 && scanner.Next(r)) records.push_back(r);
  isis::pft::MemoryEnvironment env;
  size_t keys = 0;
  for (auto _ : state) {
    for (const isis::Record& record : records) {
      keys +=
          (state.range(0) ? fst.Extract(record, env) : fst.ExtractInterpreted(record, env)).size();
    }
  }
  int direct = 0;
  for (size_t i = 0; i < fst.lines().size(); ++i) direct += fst.direct(i);
  state.counters["direct_lines"] = direct;
  state.counters["keys/record"] =
      static_cast<double>(keys) / static_cast<double>(records.size() * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(records.size()) * state.iterations());
}
BENCHMARK(BM_ExtractKeys)->ArgName("direct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One record rewritten: the FST read afresh, its keys extracted, the index
// updated in one transaction (two versions of the record alternate).
void BM_UpdateOneRecord(benchmark::State& state) {
  EnsureIndex();
  isis::pft::MemoryEnvironment env;
  int64_t i = 0;
  for (auto _ : state) {
    int64_t mfn = 1 + (i * 7919) % RecordCount();
    isis::Record r = benchgen::Generate(mfn);
    if (i++ % 2 == 0) r.add(650, "#4^aMateria agregada en la prueba");
    ix::KeyExtractor fst;
    if (!ix::KeyExtractor::Load("@" + DbPath() + ".fst", DbPath(), &fst).ok()) std::abort();
    if (!Index()->Update(static_cast<uint32_t>(mfn), fst.Extract(r, env)).ok()) std::abort();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateOneRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- queries ----

enum class Kind { kTerm, kAnd, kNot, kTruncation };

// The k-th query of a kind, in our language and in FTS5's.
std::pair<std::string, std::string> Query(Kind kind, int64_t k) {
  std::string a = ix::MakeKey(benchgen::VocabularyWord(k));
  std::string b = ix::MakeKey(benchgen::VocabularyWord(k * 31 + 7));
  auto fts_word = [](const std::string& w) { return "\"" + w + "\""; };
  switch (kind) {
    case Kind::kTerm:
      return {"P:" + a, fts_word(a)};
    case Kind::kAnd:
      return {"P:" + a + " * P:" + b, fts_word(a) + " AND " + fts_word(b)};
    case Kind::kNot:
      return {"P:" + a + " ^ P:" + b, fts_word(a) + " NOT " + fts_word(b)};
    case Kind::kTruncation: {
      std::string root = a.substr(0, std::max<size_t>(3, a.size() - 2));
      return {"P:" + root + "$", fts_word(root) + "*"};
    }
  }
  return {};
}

// Times `run` on many different queries; reports median and 99th percentile.
void TimeQueries(benchmark::State& state, Kind kind,
                 const std::function<int64_t(const std::pair<std::string, std::string>&)>& run) {
  std::vector<double> us;
  int64_t hits = 0, k = 0;
  for (auto _ : state) {
    auto q = Query(kind, k++);
    auto start = Clock::now();
    hits += run(q);
    us.push_back(Seconds(start) * 1e6);
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(us.size());
}

void BM_Search(benchmark::State& state) {
  EnsureIndex();
  TimeQueries(state, static_cast<Kind>(state.range(0)), [](const auto& q) {
    std::vector<uint32_t> mfns;
    if (!ix::Search(*Index(), q.first, &mfns).ok()) std::abort();
    return static_cast<int64_t>(mfns.size());
  });
}
BENCHMARK(BM_Search)->ArgName("kind")->DenseRange(0, 3)->Iterations(2000)->UseRealTime();

// ---- SQLite FTS5 ----

sqlite3* Fts() {
  static sqlite3* db = nullptr;
  if (!db)
    sqlite3_open((Folder() + "/fts" + std::to_string(RecordCount()) + ".sqlite").c_str(), &db);
  return db;
}

void Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(Fts(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::abort();
  }
}

std::string Subfield(const isis::Record& r, int tag, char code, const char* sep) {
  std::string out;
  for (auto v : r.values(tag)) {
    std::string key = std::string("^") + code;
    size_t at = v.find(key);
    if (at == std::string_view::npos) continue;
    size_t end = v.find('^', at + 2);
    if (!out.empty()) out += sep;
    out += v.substr(at + 2, end == std::string_view::npos ? end : end - at - 2);
  }
  return out;
}

// The fields our FST indexes, as FTS5 columns, read from the same master file.
void Fts5Index() {
  Exec(
      "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
      "DROP TABLE IF EXISTS bib;"
      "CREATE VIRTUAL TABLE bib USING fts5(names, title, subjects, inventory, callno, publisher,"
      " year, language, control, tokenize='unicode61 remove_diacritics 2');");
  Exec("BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(Fts(),
                     "INSERT INTO bib(rowid, names, title, subjects, inventory, callno,"
                     " publisher, year, language, control) VALUES (?,?,?,?,?,?,?,?,?,?)",
                     -1, &ins, nullptr);
  std::unique_ptr<isis::MasterFile> mf = OpenMasterFile();
  isis::RecordScanner scanner(*mf);
  isis::Record r;
  while (scanner.Next(r)) {
    // Stored text is CP850; FTS5 wants UTF-8 like any SQLite text.
    std::string cols[] = {
        Subfield(r, 100, 'a', "; ") + "; " + Subfield(r, 700, 'a', "; "),
        Subfield(r, 245, 'a', " ") + " " + Subfield(r, 245, 'b', " "),
        Subfield(r, 650, 'a', "; "),
        Subfield(r, 859, 'a', " "),
        Subfield(r, 852, 'b', " "),
        Subfield(r, 260, 'b', " "),
        Subfield(r, 260, 'c', " "),
        Subfield(r, 8, 'a', " "),
        r.occurrence(1, 1) ? *r.occurrence(1, 1) : std::string(),
    };
    sqlite3_bind_int64(ins, 1, r.mfn);
    for (int c = 0; c < 9; ++c) {
      cols[c] = OemToUtf8(cols[c]);
      sqlite3_bind_text(ins, c + 2, cols[c].data(), static_cast<int>(cols[c].size()),
                        SQLITE_TRANSIENT);
    }
    if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Exec("COMMIT");
}

bool& FtsReady() {
  static bool ready = false;
  return ready;
}

void BM_Fts5Indexing(benchmark::State& state) {
  EnsureMasterFile();
  for (auto _ : state) {
    auto start = Clock::now();
    double cpu = CpuSeconds();
    Fts5Index();
    fts5_seconds = Seconds(start);
    fts5_cpu_seconds = CpuSeconds() - cpu;
  }
  FtsReady() = true;
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(RecordCount()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Fts5Indexing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Fts5Search(benchmark::State& state) {
  if (!FtsReady()) {
    Fts5Index();
    FtsReady() = true;
  }
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(Fts(), "SELECT rowid FROM bib WHERE bib MATCH ? ORDER BY rowid", -1, &q,
                     nullptr);
  TimeQueries(state, static_cast<Kind>(state.range(0)), [&](const auto& query) {
    sqlite3_bind_text(q, 1, query.second.c_str(), -1, SQLITE_TRANSIENT);
    int64_t n = 0;
    std::vector<int64_t> rows;
    while (sqlite3_step(q) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(q, 0)), ++n;
    sqlite3_reset(q);
    return n;
  });
  sqlite3_finalize(q);
}
BENCHMARK(BM_Fts5Search)->ArgName("kind")->DenseRange(0, 3)->Iterations(2000)->UseRealTime();

// ---- positional searches ----

// Two words that follow each other in the title of record `n`, neither a
// stopword, as keys of the title-word line ("P:"); empty when there are none.
std::pair<std::string, std::string> AdjacentTitleWords(int64_t n) {
  static const std::vector<std::string> stopwords = {"DE",  "LA", "EL", "LOS",
                                                     "LAS", "Y",  "EN", "DEL"};
  isis::Record r = benchgen::Generate(n);
  std::string title = Subfield(r, 245, 'a', " ");
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= title.size(); ++i) {
    unsigned char c = i < title.size() ? static_cast<unsigned char>(title[i]) : ' ';
    if (std::isalnum(c) || c >= 0x80) {
      word.push_back(static_cast<char>(c));
    } else if (!word.empty()) {
      words.push_back(ix::MakeKey(word));
      word.clear();
    }
  }
  auto stop = [&](const std::string& w) {
    return std::find(stopwords.begin(), stopwords.end(), w) != stopwords.end();
  };
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (!stop(words[i]) && !stop(words[i + 1])) return {"P:" + words[i], "P:" + words[i + 1]};
  }
  return {};
}

// Same occurrence (kind 0) and adjacent words (kind 1), on two words that
// follow each other in the title of a record taken across the file: at least
// that record is found.
void BM_PositionalSearch(benchmark::State& state) {
  EnsureIndex();
  const char* op = state.range(0) == 0 ? " (F) " : " . ";
  std::vector<double> us;
  int64_t hits = 0, k = 0;
  for (auto _ : state) {
    std::pair<std::string, std::string> words;
    while (words.first.empty()) words = AdjacentTitleWords(1 + (k++ * 7919) % RecordCount());
    std::string query = words.first + op + words.second;
    std::vector<uint32_t> mfns;
    auto start = Clock::now();
    if (!ix::Search(*Index(), query, &mfns).ok() || mfns.empty()) std::abort();
    us.push_back(Seconds(start) * 1e6);
    hits += static_cast<int64_t>(mfns.size());
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(us.size());
}
BENCHMARK(BM_PositionalSearch)->ArgName("kind")->DenseRange(0, 1)->Iterations(2000)->UseRealTime();

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Both indexings side by side, when the run made both (run them back to
// back: --benchmark_filter='FullInversion|Fts5Indexing').
void PrintComparison() {
  if (inversion_seconds == 0 || fts5_seconds == 0) return;
  std::printf(
      "full inversion %.2f s (link %.2f s, load %.2f s), FTS5 %.2f s: %.2fx FTS5's time "
      "(%lld records, load average %.2f)\n",
      inversion_seconds, link_seconds, load_seconds, fts5_seconds, inversion_seconds / fts5_seconds,
      static_cast<long long>(RecordCount()), LoadAverage());
  std::printf("CPU (user+sys, all threads): full inversion %.2f s, FTS5 %.2f s: %.2fx\n",
              inversion_cpu_seconds, fts5_cpu_seconds, inversion_cpu_seconds / fts5_cpu_seconds);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  EnsureMasterFile();
  PrintSetup();
  std::printf("kind: 0 single term, 1 two terms ANDed, 2 NOT, 3 truncation\n");
  std::printf("positional kind: 0 two title words (F), 1 two adjacent title words (.)\n");
  benchmark::RunSpecifiedBenchmarks();
  PrintComparison();
  benchmark::Shutdown();
  return 0;
}
