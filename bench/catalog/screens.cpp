// Screenshots of the record on the worksheet, on the demo library: a new record, a record
// with three copies (its second copy shown), and a deleted record, as PNG files in
// FOLDER/screens (the library is made in FOLDER/library).
//
//   catalog_screens FOLDER     (under a display: xvfb-run -a -s ..., or offscreen)

#include "bench/worksheet/shown_main_window.h"
#include "engine/records.h"
#include "quillor/catalog/catalog_state.h"

namespace {

// The first demo record with `copies` copies on the "libros" worksheet.
int32_t RecordWithCopies(int copies) {
  for (int32_t mfn = 1; mfn <= engine::LastMfn(engine::BibArea); ++mfn) {
    engine::ReadRecord(engine::BibArea, mfn);
    if (IsisRecFieldOcc(engine::BibArea.space, 0, 859) == copies &&
        engine::GetField(engine::BibArea, 902, 1) == "1")
      return mfn;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  quillor::catalog::RecordEditor& editor = w.record_editor();
  auto shot = [&](const std::string& name) { shown.Shot(name, 200); };
  editor.IniciaRegistro();
  shot("record-new");
  quillor::worksheet::RecordModified = false;
  const int32_t three = RecordWithCopies(3);
  w.MuestraMfn.SetText(std::to_string(three));
  editor.CargaRegistro(three);
  w.SolapadeExistencias.SetTab(1);
  shot("record-three-copies");
  editor.BorrarRegistro();  // the watcher answers Yes, then OK
  shot("record-deleted");
  quillor::worksheet::RecordModified = false;
  return 0;
}
