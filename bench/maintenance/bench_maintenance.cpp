// Maintenance of a library with a generated catalogue of 100,000 records (about 120 MB with
// a summary of some 700 bytes in each) and loans and users databases of 2,000 records each:
//   - the quick backup of the three databases (copies checked before they take their
//     names), beside cp of the same files and mx -all now create= of each database;
//   - reorganising the catalogue when 20 % of its records have an old version;
//   - restoring the catalogue from a backup, its inverted file regenerated, beside mx
//     fst=@... fullinv= alone on the same database (the CPU column of both counts every
//     thread), and the restore's steps alone (checking the backup, the copy of its files, the
//     inverted file built from its records).
// The library is made once in QUILLOR_BENCH_DIR (default /tmp/quillor-bench-maintenance) and
// reused; QUILLOR_BENCH_RECORDS sets the catalogue's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generator/generator.h"
#include "engine/database_copy.h"
#include "engine/database_hold.h"
#include "engine/work_area.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"
#include "tools/mx/mx.h"

namespace {

namespace fs = std::filesystem;
using quillor::maintenance::Database;

const char* const kFst =
    "1 0 (|0:|v100^a/)\n"
    "2 0 (|0:|v700^a/)\n"
    "3 0 |T:|v245^a\n"
    "4 8 'P:',v245^a,' ',v245^b\n"
    "7 0 (|5:|v650^a/)\n"
    "8 0 (|I:|v859^a/)\n"
    "10 0 |S:|v852^b\n"
    "12 0 |V:|v260^c\n";

int64_t Records() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n ? std::atoll(n) : 100000;
}

fs::path BenchDir() {
  const char* d = std::getenv("QUILLOR_BENCH_DIR");
  return d ? fs::path(d) : fs::path("/tmp/quillor-bench-maintenance");
}

fs::path Library() { return BenchDir() / "biblioteca"; }
std::string Path(const char* relative) { return (Library() / relative).string(); }

quillor::maintenance::LibraryPaths Paths() {
  return {Path("marc/marc"), Path("presta/presta"), Path("usua/usua")};
}

// Record n with a summary (field 520) of about 700 bytes.
isis::Record Catalogue(int64_t n) {
  isis::Record r = benchgen::Generate(n);
  std::string summary = "##^a";
  for (int64_t k = 0; summary.size() < 700; ++k) {
    summary += benchgen::VocabularyWord(n * 31 + k) + ' ';
  }
  r.fields.push_back({520, summary});
  return r;
}

void WriteDatabase(const std::string& path, int64_t count, bool summaries) {
  fs::create_directories(fs::path(path).parent_path());
  std::unique_ptr<isis::MasterFile> mf;
  if (!isis::MasterFile::Create(path, &mf).ok()) std::abort();
  std::vector<isis::Record> batch;
  for (int64_t n = 1; n <= count; ++n) {
    batch.push_back(summaries ? Catalogue(n) : benchgen::Generate(n));
    if (batch.size() == 1000 || n == count) {
      if (!mf->Write(std::span<isis::Record>(batch)).ok()) std::abort();
      batch.clear();
    }
  }
  std::ofstream(path + ".fst", std::ios::binary) << kFst;
}

uintmax_t PairSize(const std::string& path) {
  return fs::file_size(path + ".mst") + fs::file_size(path + ".xrf");
}

// The library, made once; each database with its inverted file.
void EnsureLibrary() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  std::unique_ptr<isis::MasterFile> existing;
  const bool made =
      isis::MasterFile::Open(Path("marc/marc"), isis::OpenMode::kReadOnly, &existing).ok() &&
      existing->NextMfn() == Records() + 1;
  existing.reset();
  if (!made) {
    fs::remove_all(Library());
    WriteDatabase(Path("marc/marc"), Records(), true);
    WriteDatabase(Path("presta/presta"), 2000, false);
    WriteDatabase(Path("usua/usua"), 2000, false);
    for (const char* db : {"marc/marc", "presta/presta", "usua/usua"}) {
      if (quillor::maintenance::RegenerateIndex(Path(db)) < 0) std::abort();
    }
  }
  std::printf(
      "Library: %lld catalogue records, %.1f MB (%.0f bytes a record); loans and users "
      "2,000 records each, %.1f MB together\n",
      static_cast<long long>(Records()), PairSize(Path("marc/marc")) / 1e6,
      static_cast<double>(PairSize(Path("marc/marc"))) / static_cast<double>(Records()),
      (PairSize(Path("presta/presta")) + PairSize(Path("usua/usua"))) / 1e6);
}

// The engine started once: index regeneration runs on its spaces.
struct Engine {
  Engine() { engine::StartEngine(0); }
};

void Setup() {
  static Engine engine;
  EnsureLibrary();
}

int Mx(const std::vector<std::string>& argv) {
  std::ostringstream out, err;
  const int status = mx::Run(argv, out, err);
  if (status != 0) std::fprintf(stderr, "mx: %s\n", err.str().c_str());
  return status;
}

// Empties `folder` (making it) outside the timing.
void EmptyFolderUntimed(benchmark::State& state, const fs::path& folder) {
  state.PauseTiming();
  fs::remove_all(folder);
  fs::create_directories(folder);
  state.ResumeTiming();
}

void BM_QuickBackup(benchmark::State& state) {
  Setup();
  const std::string folder = (BenchDir() / "copia").string();
  for (auto _ : state) {
    EmptyFolderUntimed(state, folder);
    const auto report = quillor::maintenance::QuickBackup(
        folder, Paths(),
        {quillor::maintenance::kAllDatabases.begin(), quillor::maintenance::kAllDatabases.end()});
    if (!report.ok()) state.SkipWithError(report.failures[0].c_str());
  }
}

void BM_CpOfTheSameFiles(benchmark::State& state) {
  Setup();
  const fs::path folder = BenchDir() / "cp";
  for (auto _ : state) {
    EmptyFolderUntimed(state, folder);
    for (const char* db : {"marc/marc", "presta/presta", "usua/usua"}) {
      for (const char* ext : {".mst", ".xrf"}) {
        const std::string from = Path(db) + ext;
        fs::copy_file(from, folder / fs::path(from).filename());
      }
    }
  }
}

void BM_MxCreateOfEachDatabase(benchmark::State& state) {
  Setup();
  const fs::path folder = BenchDir() / "mx";
  for (auto _ : state) {
    EmptyFolderUntimed(state, folder);
    for (const char* db : {"marc/marc", "presta/presta", "usua/usua"}) {
      Mx({Path(db), "-all", "now", "create=" + (folder / fs::path(db).filename()).string()});
    }
  }
}

// A copy of the catalogue in which 20 % of the records were rewritten once.
const std::string& WornCatalogue() {
  static const std::string worn = [] {
    const std::string path = (BenchDir() / "gastada" / "marc").string();
    fs::remove_all(BenchDir() / "gastada");
    fs::create_directories(BenchDir() / "gastada");
    for (const char* ext : {".mst", ".xrf", ".fst"})
      fs::copy_file(Path("marc/marc") + ext, path + ext);
    std::unique_ptr<isis::MasterFile> mf;
    if (!isis::MasterFile::Open(path, isis::OpenMode::kReadWrite, &mf).ok()) std::abort();
    std::vector<isis::Record> batch;
    for (int64_t n = 5; n <= Records(); n += 5) {
      isis::Record r = Catalogue(n);
      r.fields.push_back({999, "revisado"});
      batch.push_back(std::move(r));
      if (batch.size() == 1000) {
        if (!mf->Write(std::span<isis::Record>(batch)).ok()) std::abort();
        batch.clear();
      }
    }
    if (!batch.empty() && !mf->Write(std::span<isis::Record>(batch)).ok()) std::abort();
    return path;
  }();
  return worn;
}

void BM_ReorganiseWith20PercentOldVersions(benchmark::State& state) {
  Setup();
  const std::string worn = WornCatalogue();
  const std::string work = (BenchDir() / "reorg" / "marc").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(BenchDir() / "reorg");
    fs::create_directories(BenchDir() / "reorg");
    for (const char* ext : {".mst", ".xrf"}) fs::copy_file(worn + ext, work + ext);
    const uintmax_t before = fs::file_size(work + ".mst");
    state.ResumeTiming();
    const quillor::maintenance::Outcome outcome = quillor::maintenance::ReorganiseDatabase(work);
    state.PauseTiming();
    if (!outcome.ok) state.SkipWithError(outcome.message.c_str());
    state.counters["mst_before_MB"] = static_cast<double>(before) / 1e6;
    state.counters["mst_after_MB"] = static_cast<double>(fs::file_size(work + ".mst")) / 1e6;
    state.ResumeTiming();
  }
}

// The catalogue restored over a copy of itself (made by the copier), index regenerated.
void BM_RestoreCatalogueWithIndex(benchmark::State& state) {
  Setup();
  const std::string backup = (BenchDir() / "copia-marc" / "marc").string();
  const std::string target = (BenchDir() / "restaurada" / "marc").string();
  fs::create_directories(BenchDir() / "restaurada");
  fs::copy_file(Path("marc/marc.fst"), target + ".fst", fs::copy_options::overwrite_existing);
  if (quillor::maintenance::QuickBackup(fs::path(backup).parent_path().string(), Paths(),
                                        {Database::kBib})
          .failures.size() > 0) {
    state.SkipWithError("no backup");
    return;
  }
  for (auto _ : state) {
    const quillor::maintenance::Outcome outcome =
        quillor::maintenance::RestoreDatabases({{backup, target}});
    if (!outcome.ok) state.SkipWithError(outcome.message.c_str());
  }
}

void BM_MxFullinvAlone(benchmark::State& state) {
  Setup();
  const std::string target = (BenchDir() / "restaurada" / "marc").string();
  for (auto _ : state) {
    Mx({target, "fst=@" + target + ".fst", "fullinv=" + target});
  }
}

}  // namespace

BENCHMARK(BM_QuickBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpOfTheSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MxCreateOfEachDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReorganiseWith20PercentOldVersions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// The CPU column of these two counts every thread of the process.
BENCHMARK(BM_RestoreCatalogueWithIndex)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_MxFullinvAlone)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

// The steps of a restore, alone: checking the backup, copying its files into place (checked
// before they take their names), and building the inverted file from its records record by
// record, as the restore does on its own thread while the files are copied.
namespace {
void BM_RestoreStepVerifyBackup(benchmark::State& state) {
  Setup();
  const std::string backup = (BenchDir() / "copia-marc" / "marc").string();
  for (auto _ : state) {
    isis::VerifyReport report;
    (void)isis::VerifyMasterFile(backup, &report, 1);
  }
}
void BM_RestoreStepCopyFiles(benchmark::State& state) {
  Setup();
  const std::string backup = (BenchDir() / "copia-marc" / "marc").string();
  const std::string target = (BenchDir() / "restaurada" / "marc").string();
  isis::VerifyReport report;
  (void)isis::VerifyMasterFile(backup, &report, 1);
  const engine::CopyExpectation expected{report.next_mfn, report.active, report.deleted};
  for (auto _ : state) {
    std::unique_ptr<engine::DatabaseCopy> copy;
    isis::Status st = engine::DatabaseCopy::Begin(target, {}, &copy);
    if (st.ok()) st = copy->CopyFilesOf(backup);
    if (st.ok()) st = copy->Seal(&expected);
    if (st.ok()) st = copy->PutInPlace();
    if (!st.ok()) state.SkipWithError(st.ToString().c_str());
  }
}
void BM_RestoreStepIndex(benchmark::State& state) {
  Setup();
  const std::string target = (BenchDir() / "restaurada" / "marc").string();
  for (auto _ : state) {
    if (isis::Status st = engine::RebuildIndex(target); !st.ok()) {
      state.SkipWithError(st.ToString().c_str());
    }
  }
}
}  // namespace
BENCHMARK(BM_RestoreStepVerifyBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreStepCopyFiles)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_RestoreStepIndex)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_MAIN();
