// The access layer as the programs use it, on a catalogue of synthetic
// records indexed with a bibliographic FST: saving a record field by field
// (with its index update), reading fields, formatting, dumps, key look-ups and
// searches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/generator/generator.h"
#include "common/codepage.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"

namespace {

constexpr int64_t kRecords = 20'000;

const char* const kFst =
    "100 0 (v100^a/)\r\n"
    "700 0 (v700^a/)\r\n"
    "245 4 v245^a,' ',v245^b\r\n"
    "650 0 (v650^a/)\r\n"
    "650 4 (v650^a/)\r\n"
    "260 0 v260^b\r\n"
    "859 0 (\"I:\"v859^a/)\r\n"
    "902 0 \"TIPO:\"v902\r\n";

const char* const kDisplay =
    "v100^a,| (|v100^d|)|/v245^a,| : |v245^b,| / |v245^c/"
    "v260^a,| : |v260^b,|, |v260^c/(v650^a+|; |)/(v859^a,| |v859^m/)";

void WriteFile(const std::string& path, const char* text) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

// The catalogue, made once: records written through the engine and indexed
// by a full inversion.
struct Catalogue {
  std::filesystem::path dir;
  engine::WorkArea area;
  double bytes_per_record = 0;
  double fields_per_record = 0;

  Catalogue() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-engine-XXXXXX").string();
    dir = mkdtemp(pattern.data()) ? pattern : ".";
    engine::StartEngine(5);
    area = engine::WorkAreas[0];
    area.folder = dir.string() + "/";
    area.name = "marc";
    WriteFile(area.path() + ".fst", kFst);
    WriteFile(area.path() + ".pft", kDisplay);
    IsisSpaMf(area.space, area.path().c_str());
    IsisSpaMfCreate(area.space);
    IsisSpaIfCreate(area.space);
    isis::Record record;
    size_t bytes = 0, fields = 0;
    for (int64_t n = 1; n <= kRecords; ++n) {
      benchgen::Generate(n, record);
      fields += record.fields.size();
      for (const isis::Field& f : record.fields) bytes += f.value.size();
      IsisRecDummy(area.space, 0);
      IsisRecUpdate(area.space, 0, isis::DumpFields(record.fields).c_str());
      IsisRecWrite(area.space, 0);
    }
    bytes_per_record = static_cast<double>(bytes) / kRecords;
    fields_per_record = static_cast<double>(fields) / kRecords;
    engine::SetMessageSink([](const std::string&) {});
    engine::OpenDatabase(area);
    engine::RebuildInvertedFile(area);
  }
};

Catalogue& Db() {
  static Catalogue catalogue;
  return catalogue;
}

// The record a worksheet saves: loaded to change (its lock), cleared, one
// AddField per occurrence, written (marked pending, indexed, mark cleared,
// lock released).
void BM_SaveRecordFieldByField(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  isis::Record record;
  int64_t n = 1;
  for (auto _ : state) {
    benchgen::Generate(n, record);
    engine::ReadRecordToChange(area, static_cast<int32_t>(n));
    engine::ClearRecord(area);
    for (const isis::Field& f : record.fields) {
      engine::AddField(area, std::to_string(f.tag), OemToAnsi(f.value));
    }
    engine::WriteRecord(area);
    n = n % kRecords + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveRecordFieldByField)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadRecordAndFields(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  int64_t n = 1;
  for (auto _ : state) {
    engine::ReadRecord(area, static_cast<int32_t>(n));
    benchmark::DoNotOptimize(engine::GetSubfield(area, 245, 1, 'a'));
    benchmark::DoNotOptimize(engine::GetField(area, 100, 1));
    benchmark::DoNotOptimize(engine::GetFieldOccurrences(area, 650));
    n = (n * 7919) % kRecords + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecordAndFields)->Unit(benchmark::kMicrosecond);

void BM_FormatRecord(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  int64_t n = 1;
  for (auto _ : state) {
    engine::ReadRecord(area, static_cast<int32_t>(n));
    benchmark::DoNotOptimize(engine::FormatRecord(area));
    n = (n * 7919) % kRecords + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatRecord)->Unit(benchmark::kMicrosecond);

void BM_DumpAndUpdate(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  int64_t n = 1;
  for (auto _ : state) {
    engine::ReadRecord(area, static_cast<int32_t>(n));
    const std::string dump = engine::DumpRecordRaw(area);
    IsisRecUpdate(area.space, 0, dump.c_str());
    n = (n * 7919) % kRecords + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpAndUpdate)->Unit(benchmark::kMicrosecond);

void BM_FindRecordByKey(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  isis::Record record;
  int64_t n = 1;
  for (auto _ : state) {
    benchgen::Generate(n, record);
    const std::string key = "I:" + std::string(record.values(859)[0].substr(2, 6));
    benchmark::DoNotOptimize(engine::FindRecordByKey(area, key));
    n = (n * 7919) % kRecords + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRecordByKey)->Unit(benchmark::kMicrosecond);

void BM_SearchTwoWords(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  int64_t k = 0;
  for (auto _ : state) {
    std::string expression = benchgen::VocabularyWord(k) + " * " + benchgen::VocabularyWord(k + 1);
    benchmark::DoNotOptimize(engine::SearchMfns(area, expression));
    ++k;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMicrosecond);

void BM_NextTermWalk(benchmark::State& state) {
  engine::WorkArea& area = Db().area;
  std::string key = "A";
  for (auto _ : state) {
    key = engine::NextTerm(area, key);
    if (key.empty()) key = "A";
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextTermWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const Catalogue& db = Db();
  std::printf(
      "setup: %lld synthetic catalogue records, %.1f fields and %.0f bytes of field "
      "text each,\n       indexed with an FST of 8 lines (names, title words, subjects, "
      "publishers, inventory numbers, type)\n",
      static_cast<long long>(kRecords), db.fields_per_record, db.bytes_per_record);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::StopEngine();
  std::error_code ec;
  std::filesystem::remove_all(db.dir, ec);
  return 0;
}
