// tesmonew: adds a record downloaded from the internet to an ISIS database.
// Started by opening the downloaded file.
//
//   tesmonew [--home DIR] FILE   the program folder (tesmo.ini, marc/proc.pft):
//                                DIR, else $QUILLOR_HOME, else the current folder
//   tesmonew [--home DIR] --buscar   search the catalogues of catalogos.txt first
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "tesmonew/tesmo_form.h"
#include "ui/dialogs.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string home;
  if (args.size() >= 2 && args[0] == "--home") {
    home = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  bool search = false;
  if (!args.empty() && args[0] == "--buscar") {
    search = true;
    args.erase(args.begin());
  }
  // A path with blanks that a launcher passed unquoted arrives in pieces.
  std::string file;
  for (const std::string& piece : args) file += (file.empty() ? "" : " ") + piece;

  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  ui::SetAppTitle("Quillor - Tesmo");
  tesmonew::Form1 window(
      {.program_folder = platform::ProgramFolder(home), .argument = file, .search = search});
  if (!window.Start()) return 0;
  window.Show();
  const int status = backend.RunEventLoop();
  if (window.loaded()) window.Unload();
  return status;
}
