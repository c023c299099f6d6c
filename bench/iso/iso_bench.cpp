// Reading ISO 2709 files: a million synthetic catalogue records written as a
// standard MARC file (MARC-8, as the records' own leaders say, and UTF-8), read
// back record by record by our reader, side by side with yaz-marcdump reading
// the same file. Files are written once into the temporary folder and read
// from the page cache (each benchmark reads its file once before timing).
//
// QUILLOR_BENCH_RECORDS overrides the record count (default 1,000,000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/generator/generator.h"
#include "isis/iso/iso2709.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLeaderTag = 2;  // the bibliographic layout keeps the leader in tag 2

int64_t RecordCount() {
  const char* env = std::getenv("QUILLOR_BENCH_RECORDS");
  return env ? std::max<int64_t>(1, std::atoll(env)) : 1'000'000;
}

struct IsoFile {
  std::string path;
  int64_t records = 0;
  uint64_t bytes = 0;
  double write_seconds = 0;
};

// The bibliographic layout stores 859 and 902 without indicators; MARC readers
// expect them on every data field (yaz-marcdump warns on each record
// otherwise, which would slow it down), so the file gives them two blanks.
void AddMissingIndicators(isis::Record& record) {
  for (isis::Field& f : record.fields) {
    if (f.tag >= 10 && (f.value.size() < 3 || f.value[2] != '^')) f.value.insert(0, "  ");
  }
}

// Writes the generator's records 1..count, each with the leader of its tag 2.
IsoFile WriteFile(const std::string& name, isis::IsoCharset charset, int64_t count) {
  IsoFile file;
  fs::path dir = fs::temp_directory_path() / "quillor-bench-iso";
  fs::create_directories(dir);
  file.path = (dir / name).string();
  file.records = count;
  isis::IsoOptions options;
  options.charset = charset;
  isis::IsoWriter writer;
  if (!writer.Create(file.path, options).ok()) {
    std::fprintf(stderr, "cannot create %s\n", file.path.c_str());
    std::exit(1);
  }
  isis::Record record;
  auto start = std::chrono::steady_clock::now();
  for (int64_t n = 1; n <= count; ++n) {
    benchgen::Generate(n, record);
    std::string leader = record.occurrence(kLeaderTag, 1) ? *record.occurrence(kLeaderTag, 1) : "";
    record.remove(kLeaderTag);
    AddMissingIndicators(record);
    if (!writer.Write(record, leader).ok()) std::exit(1);
  }
  if (!writer.Close().ok()) std::exit(1);
  file.write_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  file.bytes = fs::file_size(file.path);
  return file;
}

const IsoFile& Marc8File() {
  static IsoFile file = WriteFile("records-marc8.iso", isis::IsoCharset::kByLeader, RecordCount());
  return file;
}
const IsoFile& Utf8File() {
  static IsoFile file = WriteFile("records-utf8.iso", isis::IsoCharset::kUtf8, RecordCount());
  return file;
}

// Reads every record; returns the number read.
int64_t ReadAll(const std::string& path, isis::IsoCharset charset, uint64_t* text_bytes) {
  isis::IsoOptions options;
  options.charset = charset;
  isis::IsoReader reader;
  if (!reader.Open(path, options).ok()) return -1;
  isis::Record record;
  int64_t count = 0;
  isis::IsoReadResult r;
  while ((r = reader.Next(record)) != isis::IsoReadResult::kEnded) {
    if (r != isis::IsoReadResult::kRecord) return -1;
    ++count;
    for (const isis::Field& f : record.fields) *text_bytes += f.value.size();
  }
  return count;
}

void ReportRate(benchmark::State& state, const IsoFile& file) {
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(file.records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}

void ReadOurs(benchmark::State& state, const IsoFile& file, isis::IsoCharset charset) {
  uint64_t text = 0;
  ReadAll(file.path, charset, &text);  // into the page cache
  for (auto _ : state) {
    int64_t n = ReadAll(file.path, charset, &text);
    if (n != file.records) state.SkipWithError("record count differs");
    benchmark::DoNotOptimize(text);
  }
  ReportRate(state, file);
}

void BM_Read_Marc8ToCp850(benchmark::State& state) {
  ReadOurs(state, Marc8File(), isis::IsoCharset::kByLeader);
}
void BM_Read_Utf8ToCp850(benchmark::State& state) {
  ReadOurs(state, Utf8File(), isis::IsoCharset::kByLeader);
}
void BM_Read_NoConversion(benchmark::State& state) {
  ReadOurs(state, Marc8File(), isis::IsoCharset::kAsStored);
}

void RunYaz(benchmark::State& state, const IsoFile& file, const std::string& options) {
  std::string command = "yaz-marcdump " + options + " '" + file.path + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {  // also brings the file into the page cache
    state.SkipWithError("yaz-marcdump failed or is not installed");
    return;
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rc != 0) state.SkipWithError("yaz-marcdump failed");
  }
  ReportRate(state, file);
}

// Parsing only, no output: the least work yaz-marcdump does on a file.
void BM_Yaz_ParseOnly(benchmark::State& state) { RunYaz(state, Marc8File(), "-n"); }
// Parsing, MARC-8 to UTF-8 conversion and the line display, to /dev/null.
void BM_Yaz_Marc8ToUtf8Lines(benchmark::State& state) {
  RunYaz(state, Marc8File(), "-f MARC-8 -t UTF-8 -o line");
}
void BM_Yaz_Utf8ParseOnly(benchmark::State& state) { RunYaz(state, Utf8File(), "-n"); }

constexpr int kIterations = 3;
BENCHMARK(BM_Read_Marc8ToCp850)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseRealTime();
BENCHMARK(BM_Yaz_ParseOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();
BENCHMARK(BM_Yaz_Marc8ToUtf8Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();
BENCHMARK(BM_Read_Utf8ToCp850)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseRealTime();
BENCHMARK(BM_Yaz_Utf8ParseOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();
BENCHMARK(BM_Read_NoConversion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseRealTime();

void PrintSetup() {
  for (const IsoFile* file : {&Marc8File(), &Utf8File()}) {
    std::printf(
        "setup: %s: %lld records, %.1f MB, %.0f bytes per record; written in %.2f s "
        "(%.0f records/s)\n",
        file->path.c_str(), static_cast<long long>(file->records), file->bytes / 1e6,
        static_cast<double>(file->bytes) / static_cast<double>(file->records), file->write_seconds,
        static_cast<double>(file->records) / file->write_seconds);
  }
  std::printf(
      "       records from bench/generator (bibliographic layout, CP850, leader from tag 2,"
      " blank indicators added where the layout has none);"
      " read into one reused record, text converted to CP850 unless said otherwise\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrintSetup();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
