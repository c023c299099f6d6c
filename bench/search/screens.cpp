// Screenshots of the search tab on the demo library: a search shown in each display format,
// the dictionary opened from a search row, and the record viewer, as PNG files of the whole
// screen in FOLDER/screens (the library is made in FOLDER/library).
//
//   search_screens FOLDER     (under a display: xvfb-run -a -s "-screen 0 1600x1000x24")
#include <QTimer>

#include "bench/worksheet/shown_main_window.h"
#include "quillor/search/search_tab.h"
#include "ui/backend.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  auto shot = [&](const std::string& name) { shown.Shot(name, 300, /*whole_screen=*/true); };
  w.SolapadeCatalogacion.SetTab(1);
  w.Array("txtvalor")[3]->SetText("");
  w.Array("txtvalor")[1]->SetText("a");
  w.Find("BotonBuscarGuiado")->UserClick();
  for (const char* format : {"etiq", "marc21", "isbd"}) {
    shot(std::string("search-") + format);
    w.BotonFormato.UserClick();
  }
  w.Array("txtvalor")[0]->SetText("gar");
  int key = ui::key::kF3;
  w.Array("txtvalor")[0]->OnKeyDown.Raise(*w.Array("txtvalor")[0], key, 0);
  startup::Settle(1200);
  shot("picklist");
  w.SolapadeCatalogacion.SetTab(0);
  QTimer::singleShot(800, [&] {
    shot("viewer");
    if (ui::Form* viewer = ui::ActiveForm()) viewer->Hide();
  });
  w.BtnVerTodos.UserClick();
  return 0;
}
