// The records the worksheet benchmarks show: demo record 99 ("libros": 8 stored fields, three
// occurrences of 650) and the same record with more occurrences of 650, made in BibArea's
// buffer only (nothing is written).
#pragma once

#include <string>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/form.h"

namespace bench_worksheet {

inline constexpr int kDemoMfn = 99;

// Reads demo record 99 and adds occurrences of 650 until it has `occurrences`.
inline void LoadRecord(int occurrences) {
  engine::ReadRecord(engine::BibArea, kDemoMfn);
  for (int n = 4; n <= occurrences; ++n)
    engine::AddField(engine::BibArea, "650", "#4^aTema " + std::to_string(n) + "^xSubdivisi\xF3n");
}

// Controls of the worksheet's frame, the frame's own ones included.
inline int WorksheetControls(const ui::Form& form) {
  const ui::Control* fields = form.Find("Fields");
  int n = 0;
  for (const ui::Control* c : form.controls()) n += c->container() == fields ? 1 : 0;
  return n;
}

// The row for subfield b that the selector of field 080 (near the top) adds, and its removal.
inline void AddRowAtTheTop(quillor::worksheet::Worksheet& sheet) {
  sheet.AgregaSubcampo("08001", 'b', 0, "^bN\xFAmero de \xEDtem");
}
inline void RemoveLastRow(quillor::worksheet::Worksheet& sheet) {
  sheet.EliminaSubcampo(sheet.Array("Labelsubcampo").UBound());
}

}  // namespace bench_worksheet
