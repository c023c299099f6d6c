// The databases of a benchmark library opened on the engine's work areas, and filled with
// generated records, for the loan benchmarks and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/records.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"

namespace bench_circulation {

// Opens LIBRARY/NAME on `area`, taking work-area table entry `entry`. False when it cannot.
inline bool OpenLibraryDatabase(engine::WorkArea& area, int entry,
                                const std::filesystem::path& library, const std::string& name) {
  area = engine::WorkAreas[entry];
  area.folder = (library / name).string() + "/";
  area.name = name;
  return engine::OpenDatabase(area);
}

// Writes `count` records made by `generate(n)` (n from 1) without indexing them; the caller
// inverts once afterwards.
template <typename Generate>
void WriteGenerated(engine::WorkArea& area, int64_t count, Generate generate) {
  engine::Options().index_on_write = false;
  for (int64_t n = 1; n <= count; ++n) {
    engine::NewRecord(area);
    IsisRecUpdate(area.space, 0, isis::DumpFields(generate(n).fields).c_str());
    engine::WriteRecord(area);
  }
  engine::Options().index_on_write = true;
}

}  // namespace bench_circulation
