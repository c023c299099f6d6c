// Screenshots of the frame "Conversiones y migraciones" on the demo library: the frame as the
// "Utilitarios" tab opens, with a range to export, and during a CEPAL import of the LILACS test
// database (the progress label counting), as PNG files in FOLDER/screens.
//
//   conversion_screens FOLDER     (under a display: xvfb-run -a -s ..., or offscreen)

#include "bench/worksheet/shown_main_window.h"
#include "engine/work_area.h"
#include "quillor/conversion/transfer.h"
#include "quillor/shell/program.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  auto shot = [&](const std::string& name) {
    shown.Paint();
    shown.Shot(name, 0);
  };
  w.SolapadeCatalogacion.SetTab(2);
  startup::Settle(300);
  shot("1-utilitarios");
  w.Find("OptionFormatoBase", 2)->SetValue(1);
  w.Find("OptionQueExporto", 2)->SetValue(1);
  w.Find("FrameRangoExportacion")->SetVisible(true);
  w.Find("ExportaDesdeMfn")->SetText("10");
  w.Find("ExportaHastaMfn")->SetText("12");
  shot("2-cepal-rango");

  const std::filesystem::path lilacs = folder / "lilacs";
  std::filesystem::create_directories(lilacs);
  for (const char* ext : {".mst", ".xrf"}) {
    const auto target = lilacs / (std::string("lilacs") + ext);
    std::filesystem::copy_file(std::string(QUILLOR_TESTDATA_DIR) + "/isis/lilacs/lilacs" + ext,
                               target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  quillor::conversion::ImportSource source(engine::EngineApp);
  if (!source.OpenDatabase((lilacs / "lilacs").string())) return 1;
  quillor::conversion::Importer importer(quillor::shell::ProgramFolder,
                                         quillor::conversion::DataFormat::kCepal, {"AR-Demo", "^aDemo"});
  std::string message;
  if (!importer.Prepare(engine::EngineApp, &message)) return 1;
  bool taken = false;
  importer.Run(source, engine::BibArea, [&](int64_t mfn) {
    w.Find("LabelCepal")->SetCaption(std::to_string(mfn));
    if (!taken && mfn >= 2000) {
      shot("3-importando");
      taken = true;
    }
  });
  shot("4-importado");
  return 0;
}
