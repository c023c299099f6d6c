// Screenshots of global changes on the demo library: the utilities tab with the frame set up
// for "Agregar una ocurrencia de campo" and for "Agregar texto", then the walk window on the
// first hit of a search, as PNG files in FOLDER/screens (the library is made in
// FOLDER/library).
//
//   globalchanges_screens FOLDER     (under a display: xvfb-run -a -s ..., or offscreen)
#include <QTimer>
#include <iostream>

#include "bench/worksheet/shown_main_window.h"
#include "engine/records.h"
#include "quillor/globalchanges/frame5.h"
#include "quillor/globalchanges/walk_window.h"

namespace {

QWidget* TopLevelTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  quillor::globalchanges::Frame5& frame = w.global_changes();
  std::filesystem::create_directories(folder / "screens");
  auto save = [&](QWidget* window, const std::string& name) {
    startup::Settle(200);
    const auto path = (folder / "screens" / (name + ".png")).string();
    if (window) window->grab().save(QString::fromStdString(path));
    std::cout << path << "\n";
  };
  engine::ReadRecord(engine::BibArea, 1);
  w.worksheet().ArmaHoja(1);  // the worksheet in use gives the default indicators
  w.search_scope.active = true;  // a search with hits: "Limitar los cambios..." enabled
  w.search_scope.mfns = {3, 1, 2};
  frame.hooks().last_search_mfns = [] { return std::vector<int32_t>{3, 1, 2}; };
  w.SolapadeCatalogacion.SetTab(2);
  w.CheckLimitarGlobales.SetValue(1);
  frame.CampoGlobal.SetText("650");
  frame.TxtNuevoTexto.SetText("Historia regional");
  save(shown.window(), "frame-add-occurrence");
  frame.OptionGlobales[4]->UserClick();
  frame.TxtNuevoTexto.SetText(" (tema)");
  save(shown.window(), "frame-add-text");
  frame.OptionGlobales[0]->UserClick();
  frame.TxtNuevoTexto.SetText("Historia regional");
  quillor::globalchanges::FormCambiosGlobales& walk = frame.walk_window();
  QTimer::singleShot(300, [&] {
    save(TopLevelTitled("cambios globales"), "walk");
    walk.txtViejo.UserKeyDown(ui::key::kEscape, 0);
  });
  frame.BotonCambioGlobal.UserClick();
  return 0;
}
