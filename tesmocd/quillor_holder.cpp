// quillor_holder: the main program running on a library, as the tests of the
// copy-cataloguing programs need it beside them. It logs in (the librarian of
// bench/startup's session), keeps the library open and saves a record now and
// then, as a cataloguer would, until told to stop.
//
//   quillor_holder LIBRARY SYSTEM_FOLDER CONTROL_FOLDER
//
// CONTROL_FOLDER/ready appears once the databases are open; the holder stops
// when CONTROL_FOLDER/stop appears and then writes CONTROL_FOLDER/done with
// the number of records it saved.
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "bench/startup/qt_session.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/shell/main_window.h"
#include "ui/qt/qt_backend.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: quillor_holder LIBRARY SYSTEM_FOLDER CONTROL_FOLDER\n";
    return 2;
  }
  const fs::path library = argv[1], system = argv[2], control = argv[3];
  if (!startup::PrepareLibrary(library, system)) return 1;
  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  startup::WatchModals();
  quillor::shell::Form1 main_window(
      {.program_folder = library.string(), .system_folder = system.string()});
  main_window.Load();
  if (main_window.ended()) return 1;
  main_window.Show();
  std::ofstream(control / "ready") << "ready\n";

  int saved = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (fs::exists(control / "stop")) {
      std::ofstream(control / "done") << saved << "\n";
      app.quit();
      return;
    }
    engine::NewRecord(engine::BibArea);
    engine::AddField(engine::BibArea, "245", "10^aRegistro de quillor " + std::to_string(++saved));
    engine::WriteRecord(engine::BibArea);
  });
  timer.start(5);
  app.exec();
  main_window.Unload();
  return 0;
}
