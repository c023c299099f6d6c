// Master file benchmarks: bulk write of generated catalogue records, a full
// sequential read (compared with `cat` of the same .mst from the page cache),
// and random reads.
//
//   bench_masterfile [--records=N] [--dir=FOLDER] [benchmark flags]
//
// The database is written once, by the bulk-write benchmark, into a fresh
// folder (under the system's temporary folder unless --dir), and removed at
// the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <span>
#include <string>

#include "bench/generator/generator.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/mst_codec.h"

namespace {

namespace fs = std::filesystem;

int64_t g_records = 1000000;
fs::path g_dir;
std::string g_db;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void Fail(benchmark::State& state, const isis::Status& st) {
  state.SkipWithError(st.ToString().c_str());
}

void BM_Generate(benchmark::State& state) {
  isis::Record r;
  for (auto _ : state) {
    for (int64_t n = 1; n <= g_records; ++n) {
      benchgen::Generate(n, r);
      benchmark::DoNotOptimize(r.fields.data());
    }
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(g_records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Generation included: the figure is what loading a catalogue costs. Records
// go in batches of 1000, as mx create= and the importers write them.
void BM_BulkWrite(benchmark::State& state) {
  constexpr int64_t kBatch = 1000;
  for (auto _ : state) {
    std::unique_ptr<isis::MasterFile> mf;
    isis::Status st = isis::MasterFile::Create(g_db, &mf);
    if (!st.ok()) return Fail(state, st);
    std::vector<isis::Record> batch(kBatch);
    for (int64_t first = 1; first <= g_records; first += kBatch) {
      const int64_t size = std::min(kBatch, g_records - first + 1);
      batch.resize(static_cast<size_t>(size));
      for (int64_t k = 0; k < size; ++k) {
        benchgen::Generate(first + k, batch[static_cast<size_t>(k)]);
        batch[static_cast<size_t>(k)].mfn = 0;
      }
      st = mf->Write(std::span<isis::Record>(batch));
      if (!st.ok()) return Fail(state, st);
    }
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(g_records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(g_db + ".mst")));
}

// One write per record, as the cataloguing programs save: each takes the
// lock and re-reads the control record. Into a database of its own.
void BM_SingleWrites(benchmark::State& state) {
  const int64_t count = std::min<int64_t>(g_records, 100000);
  const std::string db = (g_dir / "single").string();
  for (auto _ : state) {
    std::unique_ptr<isis::MasterFile> mf;
    isis::Status st = isis::MasterFile::Create(db, &mf);
    if (!st.ok()) return Fail(state, st);
    isis::Record r;
    for (int64_t n = 1; n <= count; ++n) {
      benchgen::Generate(n, r);
      r.mfn = 0;
      st = mf->Write(r);
      if (!st.ok()) return Fail(state, st);
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  fs::remove(db + ".mst", ec);
  fs::remove(db + ".xrf", ec);
}

double ChildrenCpuSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The best of the iterations, in wall and in CPU time: on a shared machine
// the wall time of a long-running process suffers more from other load
// than that of a fresh `cat`, so both comparisons are printed.
struct Best {
  double wall = 0, cpu = 0;
  void Add(double w, double c) {
    wall = wall == 0 ? w : std::min(wall, w);
    cpu = cpu == 0 ? c : std::min(cpu, c);
  }
};
Best g_cat, g_scan, g_views;

void BM_CatMst(benchmark::State& state) {
  const std::string command = "cat '" + g_db + ".mst' > /dev/null";
  for (auto _ : state) {
    const double cpu = ChildrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("cat failed");
    double s = Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(s);
    g_cat.Add(s, ChildrenCpuSeconds() - cpu);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(g_db + ".mst")));
}

// A full scan into owning records (`Record`), or into views of the read
// buffer (`RecordView`, what indexing and exports use).
template <typename RecordType>
void SequentialRead(benchmark::State& state, Best* best) {
  std::unique_ptr<isis::MasterFile> mf;
  isis::Status st = isis::MasterFile::Open(g_db, isis::OpenMode::kReadOnly, &mf);
  if (!st.ok()) return Fail(state, st);
  RecordType r;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    isis::RecordScanner scan(*mf);
    int64_t bytes = 0, count = 0;
    while (scan.Next(r)) {
      for (const auto& f : r.fields) bytes += static_cast<int64_t>(f.value.size());
      ++count;
    }
    if (!scan.status().ok()) return Fail(state, scan.status());
    if (count != g_records) return state.SkipWithError("records missing");
    benchmark::DoNotOptimize(bytes);
    double s = Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(s);
    best->Add(s, ProcessCpuSeconds() - cpu);
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(g_records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(g_db + ".mst")));
}

void BM_SequentialRead(benchmark::State& state) { SequentialRead<isis::Record>(state, &g_scan); }
void BM_SequentialReadViews(benchmark::State& state) {
  SequentialRead<isis::RecordView>(state, &g_views);
}

// Read by MFN one after another, without the scanner's read-ahead.
void BM_ReadEveryMfn(benchmark::State& state) {
  std::unique_ptr<isis::MasterFile> mf;
  isis::Status st = isis::MasterFile::Open(g_db, isis::OpenMode::kReadOnly, &mf);
  if (!st.ok()) return Fail(state, st);
  isis::Record r;
  for (auto _ : state) {
    for (int64_t mfn = 1; mfn <= g_records; ++mfn) {
      st = mf->Read(mfn, r);
      if (!st.ok()) return Fail(state, st);
    }
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(g_records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RandomRead(benchmark::State& state) {
  std::unique_ptr<isis::MasterFile> mf;
  isis::Status st = isis::MasterFile::Open(g_db, isis::OpenMode::kReadOnly, &mf);
  if (!st.ok()) return Fail(state, st);
  std::mt19937_64 rng(42);
  isis::Record r;
  for (auto _ : state) {
    const int64_t mfn = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(g_records));
    st = mf->Read(mfn, r);
    if (!st.ok()) return Fail(state, st);
    benchmark::DoNotOptimize(r.fields.data());
  }
  state.counters["reads/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The stored size of records before any is written: a sample encoded the
// way the master file stores them.
double AverageStoredSize() {
  const int64_t sample = std::min<int64_t>(g_records, 10000);
  std::string bytes;
  double total = 0;
  for (int64_t n = 1; n <= sample; ++n) {
    if (isis::EncodeRecord(isis::MstLayout::Standard(), benchgen::Generate(n), &bytes).ok()) {
      total += static_cast<double>(bytes.size());
    }
  }
  return total / static_cast<double>(sample);
}

void PrintFiles() {
  std::error_code ec;
  const double mst = static_cast<double>(fs::file_size(g_db + ".mst", ec));
  const double xrf = static_cast<double>(fs::file_size(g_db + ".xrf", ec));
  std::printf("files: .mst %.1f MB, .xrf %.1f MB, in %s\n", mst / 1e6, xrf / 1e6, g_dir.c_str());
}

// Our own flags come out of argv before the benchmark library sees it.
void ParseOwnFlags(int* argc, char** argv) {
  int out = 1;
  for (int i = 1; i < *argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--records=", 0) == 0) {
      g_records = std::max<int64_t>(1, std::atoll(arg.c_str() + 10));
    } else if (arg.rfind("--dir=", 0) == 0) {
      g_dir = arg.substr(6);
    } else {
      argv[out++] = argv[i];
    }
  }
  *argc = out;
}

}  // namespace

int main(int argc, char** argv) {
  ParseOwnFlags(&argc, argv);
  const bool own_dir = g_dir.empty();
  if (own_dir) {
    g_dir = fs::temp_directory_path() / ("bench-masterfile-" + std::to_string(::getpid()));
  }
  fs::create_directories(g_dir);
  g_db = (g_dir / "bench").string();
  std::printf(
      "setup: %lld generated catalogue records (benchgen), standard layout, about %.0f bytes "
      "stored per record; the bulk write includes generating them\n",
      static_cast<long long>(g_records), AverageStoredSize());
  std::fflush(stdout);

  benchmark::Initialize(&argc, argv);
  // Registration order is run order: the bulk write makes the database the
  // others read.
  benchmark::RegisterBenchmark("BM_Generate", BM_Generate)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BulkWrite", BM_BulkWrite)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SingleWrites", BM_SingleWrites)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CatMst", BM_CatMst)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SequentialRead", BM_SequentialRead)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SequentialReadViews", BM_SequentialReadViews)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ReadEveryMfn", BM_ReadEveryMfn)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RandomRead", BM_RandomRead)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();

  PrintFiles();
  for (const auto& [what, best] : {std::pair{"records", g_scan}, std::pair{"views", g_views}}) {
    if (g_cat.wall <= 0 || best.wall <= 0) continue;
    std::printf(
        "sequential read of all records (%s): %.3f s wall, %.3f s CPU; cat of the .mst: %.3f s "
        "wall, %.3f s CPU; ratio %.2f wall, %.2f CPU (target: within 3)\n",
        what, best.wall, best.cpu, g_cat.wall, g_cat.cpu, best.wall / g_cat.wall,
        g_cat.cpu > 0 ? best.cpu / g_cat.cpu : 0.0);
  }
  benchmark::Shutdown();
  if (own_dir) fs::remove_all(g_dir);
  return 0;
}
