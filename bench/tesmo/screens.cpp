// Screenshots of tesmocd and tesmonew on the demo library: tesmocd's main
// window with dictionary suggestions and with a hit, its configuration
// window, tesmonew's window with a downloaded record and its help frame, as
// PNG files in the output folder.
//
//   tesmo_screens OUTPUT_FOLDER [Z3950_ADDRESS]   (under a display: xvfb-run -a ...)
//
// With a Z39.50 address (yaz-ztest's, say "localhost:9999/Default") the
// catalogue search window is shown with the records it finds for "computer".
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "quillor/install/installer.h"
#include "tesmocd/main_form.h"
#include "tesmonew/catalogue_form.h"
#include "tesmonew/tesmo_form.h"
#include "ui/qt/qt_backend.h"

namespace fs = std::filesystem;

namespace {

void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: tesmo_screens OUTPUT_FOLDER [Z3950_ADDRESS]\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path library = out / "biblioteca";
  fs::remove_all(library);
  quillor::install::InitOptions options;
  options.target = library;
  options.demo = true;
  if (!quillor::install::InitLibrary(options).ok) return 1;
  std::ofstream(library / tesmonew::Form1::kIniFile)
      << (library / "marc/marc.mst").string() << "\r\n";

  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  auto save = [&](const ui::Form& form, const std::string& name) {
    Settle(200);
    const std::string path = (out / (name + ".png")).string();
    backend.WindowOf(form)->grab().save(QString::fromStdString(path));
    std::cout << path << "\n";
  };

  tesmocd::Form1 cd(library.string());
  cd.Show();
  cd.TxtExpresion.SetText("historia ar");
  save(cd, "tesmocd-dictionary");
  cd.TxtExpresion.SetText("historia argentina");
  cd.botonBuscar.UserClick();
  save(cd, "tesmocd-hit");
  cd.config().Open();
  save(cd.config(), "tesmocd-configuration");
  cd.Unload();

  tesmonew::Form1 tesmo({library.string(), std::string(QUILLOR_TESTDATA_DIR) + "/marc/marc8.dat"});
  if (!tesmo.Start()) return 1;
  tesmo.Show();
  save(tesmo, "tesmonew-record");
  tesmo.btnHelp.UserClick();
  save(tesmo, "tesmonew-help");
  tesmo.Unload();

  if (argc == 3) {
    tesmonew::FrmBuscar search({{"Servidor de prueba", argv[2], "z3950"}}, nullptr);
    search.Show();
    search.TxtBuscar.SetText("computer");
    search.BotonBuscar.UserClick();
    search.ListaResultados.SetListIndex(0);
    save(search, "tesmonew-catalogues");
    search.Unload();
  }
  return 0;
}
