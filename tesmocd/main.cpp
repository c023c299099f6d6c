// tesmocd: copies records of a reference catalogue into the library's own
// database.
//
//   tesmocd [--home DIR]     the program folder (tesmocd.cfg): DIR, else
//                            $QUILLOR_HOME, else the current folder
#include <QApplication>
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "tesmocd/main_form.h"
#include "ui/dialogs.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string home;
  if (args.size() == 2 && args[0] == "--home") {
    home = args[1];
  } else if (!args.empty()) {
    std::cerr << "uso: tesmocd [--home CARPETA]\n";
    return 2;
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  ui::SetAppTitle("TESMO-CD");
  tesmocd::Form1 window(platform::ProgramFolder(home));
  window.Show();
  const int status = backend.RunEventLoop();
  if (window.loaded()) window.Unload();
  return status;
}
