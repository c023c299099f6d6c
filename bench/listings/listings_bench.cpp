// The RTF listings over a generated catalogue (100,000 records unless QUILLOR_BENCH_RECORDS
// says otherwise; one to four copies each) in a library made by the installer and indexed
// with its own FST:
//   - the inventory listing of every copy of the catalogue, built and written to a file;
//   - the shelf listing of every copy (the longest keys, the same walk);
//   - the title listing limited to 1,000 hits, which walks every title term for them.
//
//   bench_listings [LIBRARY]    (default: made once in /tmp/quillor-bench-listings)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include "bench/generator/generator.h"
#include "common/text.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "quillor/install/installer.h"
#include "quillor/listings/listing.h"

namespace {

namespace fs = std::filesystem;
using quillor::listings::BuildListing;
using quillor::listings::ListingDocument;
using quillor::listings::ListingType;

int64_t RecordCount() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n != nullptr && std::atoll(n) > 0 ? std::atoll(n) : 100'000;
}

fs::path g_library;
int64_t g_copies = 0;

// BibArea on the library's catalogue, with the engine started.
bool OpenCatalogue(const fs::path& library) {
  engine::SetMessageSink([](const std::string& text) { std::cerr << text << "\n"; });
  engine::StartEngine(5);
  engine::BibArea = engine::WorkAreas[0];
  engine::BibArea.folder = (library / "marc").string() + "/";
  engine::BibArea.name = "marc";
  return engine::OpenDatabase(engine::BibArea);
}

// A library from the installer whose catalogue gets the generated records without index
// updates, then one full inversion. A library marked ready is used as it is.
bool MakeLibrary(const fs::path& library, int64_t records) {
  const bool ready = fs::exists(library / "ready");
  if (!ready) {
    fs::remove_all(library);
    quillor::install::InitOptions options;
    options.target = library;
    if (!quillor::install::InitLibrary(options).ok) return false;
  }
  if (!OpenCatalogue(library)) return false;
  if (ready) return true;
  const int32_t space = engine::BibArea.space;
  IsisSpaIfOnWrite(space, 0);
  isis::Record record;
  for (int64_t n = 1; n <= records; ++n) {
    benchgen::Generate(n, record);
    IsisRecDummy(space, 0);
    IsisRecUpdate(space, 0, isis::DumpFields(record.fields).c_str());
    IsisRecWrite(space, 0);
  }
  engine::RebuildInvertedFile(engine::BibArea);
  std::ofstream(library / "ready") << records << "\n";
  return true;
}

void RunListing(benchmark::State& state, ListingType type,
                const std::optional<std::vector<int32_t>>& hits) {
  const std::string out = (g_library / "listado.rtf").string();
  ListingDocument doc;
  for (auto _ : state) {
    doc = BuildListing(type, hits, LocalDay());
    if (!quillor::listings::SaveListing(out, doc.rtf, {})) state.SkipWithError("not written");
  }
  state.counters["entries"] = doc.entries;
  state.counters["MB_written"] = static_cast<double>(doc.rtf.size()) / 1e6;
}

void BM_InventoryListingOfEveryCopy(benchmark::State& state) {
  RunListing(state, ListingType::kInventario, std::nullopt);
}
BENCHMARK(BM_InventoryListingOfEveryCopy)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_ShelfListingOfEveryCopy(benchmark::State& state) {
  RunListing(state, ListingType::kTopografico, std::nullopt);
}
BENCHMARK(BM_ShelfListingOfEveryCopy)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_TitleListingOf1000Hits(benchmark::State& state) {
  std::vector<int32_t> hits;
  const int32_t last = engine::LastMfn(engine::BibArea);
  for (int32_t mfn = 1; mfn <= last && hits.size() < 1000; mfn += std::max(last / 1000, 1))
    hits.push_back(mfn);
  RunListing(state, ListingType::kTitulos, hits);
}
BENCHMARK(BM_TitleListingOf1000Hits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int64_t records = RecordCount();
  g_library = argc > 1 ? fs::path(argv[1])
                       : fs::temp_directory_path() / "quillor-bench-listings" /
                             ("library-" + std::to_string(records));
  const auto start = std::chrono::steady_clock::now();
  if (!MakeLibrary(g_library, records)) {
    std::cerr << "the library cannot be made in " << g_library << "\n";
    return 1;
  }
  const double made_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int64_t n = 1; n <= records; ++n) g_copies += benchgen::Generate(n).occurrences(859);
  const std::uintmax_t mst = fs::file_size(g_library / "marc/marc.mst");
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::cout << "setup: " << engine::LastMfn(engine::BibArea) << " generated records with "
            << g_copies << " copies (inventory numbers) in " << g_library << " (master file "
            << mst / 1024 << " KiB, about " << mst / static_cast<std::uintmax_t>(records)
            << " bytes a record; ready in " << made_s << " s, reused when present); load average "
            << load[0] << " " << load[1] << " " << load[2] << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "peak memory: " << PeakMegabytes() << " MB\n";
  engine::StopEngine();
  return 0;
}
