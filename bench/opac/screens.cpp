// Screenshots of the public catalogue on the demo library: the dictionary's suggestions open
// under the search box, and a search restricted to "Libros" with its first hit shown, as PNG
// files in FOLDER/screens (the library is made in FOLDER/library).
//
//   opac_screens FOLDER     (under a display: xvfb-run -a -s "-screen 0 1600x1000x24")
#include <QApplication>

#include "bench/worksheet/shown_main_window.h"
#include "quillor/opac/opac_frame.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  auto shot = [&](const std::string& name) { shown.Shot(name, 300); };
  w.EnterOpac();
  ui::Control& box = *w.Find("TxtExpresion");
  box.SetText("historia ar");
  shot("opac-suggestions");
  w.Find("ImgTipos")->UserMouseDown(ui::MouseEvent{ui::kLeftButton, 0, 2000, 600});  // "Libros"
  box.SetText("historia argentina");
  w.Find("botonBuscarOpac")->UserClick();
  w.Find("ScrollOpac")->UserScroll(2);
  shot("opac-hit");
  return 0;
}
