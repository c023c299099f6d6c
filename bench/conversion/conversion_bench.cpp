// Import and export of the conversion module, end to end through the command
// functions, on libraries made with InitLibrary in the temporary folder:
//  - CEPAL import of the LILACS test database (3,225 records), into an empty
//    library, every record converted, written and indexed;
//  - MARC import of a MARC 21 ISO file of synthetic catalogue records (100,000
//    unless QUILLOR_BENCH_RECORDS says otherwise), beside mx loading the same
//    file into a new database and fully inverting it with the catalogue's FST;
//  - CEPAL export of the demo catalogue (204 records) to an ISO file.
// Each iteration starts from a fresh copy of the library (not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/generator/generator.h"
#include "engine/marc21/marc21.h"
#include "isis/iso/iso2709.h"
#include "quillor/conversion/conversion_commands.h"
#include "quillor/install/installer.h"

namespace {

namespace fs = std::filesystem;

int64_t RecordCount() {
  const char* env = std::getenv("QUILLOR_BENCH_RECORDS");
  return env ? std::max<int64_t>(1, std::atoll(env)) : 100'000;
}

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "quillor-bench-conversion";
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const fs::path& Template(bool demo) {
  auto make = [](bool with_demo) {
    quillor::install::InitOptions options;
    options.target = Folder() / (with_demo ? "demo" : "empty");
    options.demo = with_demo;
    if (!quillor::install::InitLibrary(options).ok) std::exit(1);
    return options.target;
  };
  static const fs::path empty = make(false);
  static const fs::path with_demo = make(true);
  return demo ? with_demo : empty;
}

std::string FreshLibrary(benchmark::State& state) {
  state.PauseTiming();
  const fs::path lib = Folder() / "lib";
  fs::remove_all(lib);
  fs::copy(Template(false), lib, fs::copy_options::recursive);
  state.ResumeTiming();
  return lib.string();
}

// A MARC 21 file of the generator's records, as our MARC export writes it.
const std::string& MarcFile() {
  static const std::string path = [] {
    const std::string file = (Folder() / "records.iso").string();
    isis::IsoOptions options;
    options.charset = isis::IsoCharset::kUtf8;
    isis::IsoWriter writer;
    if (!writer.Create(file, options).ok()) std::exit(1);
    isis::Record record;
    for (int64_t n = 1; n <= RecordCount(); ++n) {
      benchgen::Generate(n, record);
      const marc21::ExchangeRecord x = marc21::ToExchange(record);
      if (!writer.Write(x.record, x.leader).ok()) std::exit(1);
    }
    if (!writer.Close().ok()) std::exit(1);
    std::printf("MARC 21 file: %lld records, %.1f MB\n", static_cast<long long>(RecordCount()),
                fs::file_size(file) / 1e6);
    return file;
  }();
  return path;
}

void Check(benchmark::State& state, int code, const std::ostringstream& err) {
  if (code != 0) state.SkipWithError(err.str().c_str());
}

void BM_CepalImportOfLilacs(benchmark::State& state) {
  const std::string lilacs = std::string(QUILLOR_TESTDATA_DIR) + "/isis/lilacs/lilacs";
  for (const char* ext : {".mst", ".xrf"}) {
    fs::copy(lilacs + ext, Folder() / (std::string("lilacs") + ext),
             fs::copy_options::overwrite_existing);
    fs::permissions(Folder() / (std::string("lilacs") + ext), fs::perms::owner_write,
                    fs::perm_options::add);
  }
  for (auto _ : state) {
    const std::string lib = FreshLibrary(state);
    std::ostringstream err;
    Check(state, quillor::conversion::ImportCommand(
                     lib, {(Folder() / "lilacs").string(), "--format", "cepal"}, err),
          err);
  }
  state.counters["records"] = 3225;
}

void BM_MarcIsoImport(benchmark::State& state) {
  const std::string& file = MarcFile();
  for (auto _ : state) {
    const std::string lib = FreshLibrary(state);
    std::ostringstream err;
    Check(state, quillor::conversion::ImportCommand(lib, {file, "--format", "marc"}, err), err);
  }
  state.counters["records"] = static_cast<double>(RecordCount());
}

// The same file through mx: a new database, then a full inversion.
void BM_MarcIsoImportByMx(benchmark::State& state) {
  const std::string& file = MarcFile();
  // From the catalogue's folder, where its FST finds the formats it includes.
  const std::string marc_folder = (Template(false) / "marc").string();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string db = (Folder() / "mxdb").string();
    for (const char* ext : {".mst", ".xrf", ".ifl"}) fs::remove_all(db + ext);
    state.ResumeTiming();
    const std::string load = std::string(MX_BINARY) + " iso='" + file + "' create='" + db +
                             "' -all now > /dev/null 2>&1";
    const std::string invert = "cd '" + marc_folder + "' && " + MX_BINARY + " '" + db +
                               "' fst=@marc.fst fullinv='" + db + "' > /dev/null 2>&1";
    if (std::system(load.c_str()) != 0 || std::system(invert.c_str()) != 0)
      state.SkipWithError("mx failed");
  }
  state.counters["records"] = static_cast<double>(RecordCount());
}

void BM_CepalExportOfDemo(benchmark::State& state) {
  const std::string demo = Template(true).string();
  for (auto _ : state) {
    std::ostringstream err;
    Check(state, quillor::conversion::ExportCommand(
                     demo, {(Folder() / "demo.iso").string(), "--format", "cepal"}, err),
          err);
  }
  state.counters["records"] = 204;
}

}  // namespace

BENCHMARK(BM_CepalImportOfLilacs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MarcIsoImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MarcIsoImportByMx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CepalExportOfDemo)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
