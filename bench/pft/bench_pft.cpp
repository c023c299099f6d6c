// Formatting speed: a labelled display of about 25 field selectors, with
// repeatable groups and conditions, over synthetic catalogue records; and the
// cost of compiling that format, paid once per load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/generator/generator.h"
#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"

namespace {

constexpr int64_t kRecords = 1'000'000;
// Distinct records generated up front and cycled through, so that the figures
// measure formatting rather than the generator.
constexpr int64_t kPool = 20'000;

const char* const kLabelled =
    "'{\\rtf1\\ansi\\deff0 ','{\\cf2 Registro ',mfn(1),'}\\par ',"
    "if p(v100) or p(v110) then '{\\b Autor:}\\tab ',v100^a,| |v100^b,| (|v100^d|)|,"
    "  v110^a,|. |v110^b,'\\par ' fi,"
    "'{\\b T\xa1tulo:}\\tab {\\b ',v245^a,'}',| : |v245^b,|. |v245^n,|, |v245^p,| / |v245^c,"
    "'\\par ',"
    "if p(v250) then '{\\b Edici\xa2n:}\\tab ',v250^a,'\\par ' fi,"
    "(if p(v260) then '{\\b Publicaci\xa2n:}\\tab ',v260^a,| : |v260^b,|, |v260^c,'\\par ' fi),"
    "(if p(v300) then '{\\b Descripci\xa2n:}\\tab ',v300^a,| ; |v300^c,'\\par ' fi),"
    "if p(v8) then '{\\b Idioma:}\\tab ',v8^a,'\\par ' fi,"
    "if p(v9) then '{\\b Pa\xa1s:}\\tab ',v9^a,'\\par ' fi,"
    "(if p(v20) then '{\\b ISBN:}\\tab ',v20^a,'\\par ' fi),"
    "(if p(v500) then '{\\b Nota:}\\tab ',v500^a,'\\par ' fi),"
    "if p(v650) then '{\\b Temas:}\\tab ',(v650^a+|; |),'\\par ' fi,"
    "if p(v700) then '{\\b Otros autores:}\\tab ',(v700^a,| (|v700^e|)|+|; |),'\\par ' fi,"
    "'{\\b CDU:}\\tab ',if p(v80) then v80^a else v852^b fi,'\\par ',"
    "'{\\b Soporte:}\\tab ',if v902='1' then 'Libro' fi,if v902='4' then 'Publicaci\xa2n' fi,"
    "'\\par ','{\\b Fecha:}\\tab ',v5*6.2,'/',v5*4.2,'/',v5.4,'\\par ',"
    "'{\\b Control:}\\tab ',v1,' ',mid(v18,8,4),'\\par ',"
    "(if v859^d:'sala' then '{\\cf3 ' fi,'\\par ACCESO: ',v859^a,'-',v859^m,"
    "  if v859^d:'sala' then '}' fi),"
    "if p(v959) then '\\par ',(v959+|, |) fi";

std::vector<isis::Record>& Pool() {
  static std::vector<isis::Record> pool = [] {
    std::vector<isis::Record> records(kPool);
    for (int64_t n = 0; n < kPool; ++n) benchgen::Generate(n + 1, records[n]);
    return records;
  }();
  return pool;
}

// A benchmark that measures failing runs would print figures of nothing: stop instead.
void MustSucceed(const isis::Status& status) {
  if (status.ok()) return;
  std::fprintf(stderr, "bench_pft: %s\n", status.ToString().c_str());
  std::exit(1);
}

void PrintSetup() {
  size_t bytes = 0, fields = 0;
  for (const isis::Record& r : Pool()) {
    fields += r.fields.size();
    for (const isis::Field& f : r.fields) bytes += f.value.size();
  }
  std::printf("setup: %lld records formatted per run, cycling over %lld generated records\n",
              static_cast<long long>(kRecords), static_cast<long long>(kPool));
  std::printf("       %.1f fields and %.0f bytes of field text per record on average\n",
              static_cast<double>(fields) / kPool, static_cast<double>(bytes) / kPool);
  std::printf("       labelled display format of %zu bytes; one core, output limit 32000\n",
              std::string(kLabelled).size());
}

// Compiles once, formats a million records.
void BM_FormatMillionRecords(benchmark::State& state) {
  const auto& pool = Pool();
  isis::pft::Format format;
  isis::pft::Status st = isis::pft::Format::Compile(kLabelled, &format);
  if (!st.ok()) {
    state.SkipWithError(("format does not compile: " + st.message()).c_str());
    return;
  }
  isis::pft::MemoryEnvironment env;
  std::string out;
  size_t out_bytes = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kRecords; ++i) {
      MustSucceed(format.Run(pool[static_cast<size_t>(i % kPool)], env, out, 32000));
      out_bytes += out.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["out_bytes/rec"] =
      static_cast<double>(out_bytes) / static_cast<double>(state.iterations() * kRecords);
}
BENCHMARK(BM_FormatMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fixed cost of a load: compiling the format.
void BM_CompileFormat(benchmark::State& state) {
  for (auto _ : state) {
    isis::pft::Format format;
    benchmark::DoNotOptimize(isis::pft::Format::Compile(kLabelled, &format));
  }
}
BENCHMARK(BM_CompileFormat)->Unit(benchmark::kMicrosecond);

// One record with a format compiled once, against compiling it for every
// record: the difference is what compiling once saves.
void BM_RunCompiledOnce(benchmark::State& state) {
  const auto& pool = Pool();
  isis::pft::Format format;
  MustSucceed(isis::pft::Format::Compile(kLabelled, &format));
  isis::pft::MemoryEnvironment env;
  std::string out;
  size_t i = 0;
  for (auto _ : state) MustSucceed(format.Run(pool[i++ % pool.size()], env, out, 32000));
}
BENCHMARK(BM_RunCompiledOnce)->Unit(benchmark::kMicrosecond);

void BM_CompileAndRunEachRecord(benchmark::State& state) {
  const auto& pool = Pool();
  isis::pft::MemoryEnvironment env;
  std::string out;
  size_t i = 0;
  for (auto _ : state) {
    isis::pft::Format format;
    MustSucceed(isis::pft::Format::Compile(kLabelled, &format));
    MustSucceed(format.Run(pool[i++ % pool.size()], env, out, 32000));
  }
}
BENCHMARK(BM_CompileAndRunEachRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  PrintSetup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
