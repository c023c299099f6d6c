// quillor: makes a program folder (--init, --init-demo) or runs the library on one.
//
//   quillor --init DIR | --init-demo DIR
//   quillor [--home DIR]          the program folder: DIR, else $QUILLOR_HOME, else "."
#include <clocale>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "quillor/install/init_command.h"

#ifdef QUILLOR_WITH_GUI
#include <QApplication>

#include "platform/system_folder.h"
#include "quillor/shell/main_window.h"
#include "ui/qt/qt_backend.h"
#endif

namespace {

// The program folder named by the command line or the environment; "" when the command line
// is not understood.
std::string ProgramFolderFrom(const std::vector<std::string>& args, bool& bad_usage) {
  bad_usage = false;
  std::string folder;
  if (const char* env = std::getenv("QUILLOR_HOME"); env && *env) folder = env;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--home" && i + 1 < args.size()) {
      folder = args[++i];
    } else {
      bad_usage = true;
    }
  }
  if (folder.empty()) folder = ".";
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  return ec ? folder : absolute.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = quillor::install::RunInitCommand(args, std::cout, std::cerr)) return *status;
  bool bad_usage = false;
  std::string home = ProgramFolderFrom(args, bad_usage);
  if (bad_usage) {
    std::cerr << quillor::install::kInitUsage
              << "     quillor [--home CARPETA]      abre la biblioteca\n";
    return 2;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
#ifdef QUILLOR_WITH_GUI
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // Qt set the user's; numbers in files keep their point
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  quillor::shell::Form1 main_window(
      {.program_folder = home, .system_folder = platform::WindowsFolder()});
  main_window.Load();
  if (main_window.ended()) return 0;
  main_window.Show();
  const int status = backend.RunEventLoop();
  if (main_window.loaded()) main_window.Unload();
  return status;
#else
  std::cerr << "quillor: this build has no windows (QUILLOR_BUILD_GUI=OFF)\n";
  return 2;
#endif
}
