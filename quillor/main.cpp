// quillor: makes a program folder (--init, --init-demo), runs a utility on one without windows
// (quillor/cli), or runs the library on one.
//
//   quillor --init DIR | --init-demo DIR
//   quillor [--home DIR] COMMAND [ARGS]   a utility; quillor --help lists them
//   quillor [--home DIR]          the program folder: DIR, else $QUILLOR_HOME, else "."
#include <clocale>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "quillor/cli/dispatcher.h"
#include "quillor/install/init_command.h"

#ifdef QUILLOR_WITH_GUI
#include <QApplication>

#include "platform/qt/qt_printing.h"
#include "platform/system_folder.h"
#include "quillor/shell/main_window.h"
#include "ui/qt/document_printer.h"
#include "ui/qt/qt_backend.h"
#endif

namespace {

// The program folder named by the command line or the environment, else ".", absolute.
std::string ProgramFolder(std::string folder) {
  if (folder.empty()) {
    if (const char* env = std::getenv("QUILLOR_HOME"); env && *env) folder = env;
  }
  if (folder.empty()) folder = ".";
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  std::string home = ec ? folder : absolute.lexically_normal().string();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

#ifdef QUILLOR_WITH_GUI
// PDF files (overdue notices) are drawn with Qt. A command runs without a display: the first
// PDF it opens starts an off-screen application in `offscreen`, which main() owns so that it
// ends before the program's static objects do.
quillor::loanlists::PdfPrinterOpener PdfPrinterOpener(int& argc, char** argv,
                                                      std::unique_ptr<QGuiApplication>& offscreen) {
  return [&argc, argv, &offscreen](const std::string& path) {
    if (!QCoreApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      offscreen = std::make_unique<QGuiApplication>(argc, argv);
      std::setlocale(LC_NUMERIC, "C");
    }
    return ui::qt::OpenPdfPrinter(path);
  };
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = quillor::install::RunInitCommand(args, std::cout, std::cerr)) return *status;
  const quillor::cli::CommandLine line = quillor::cli::SplitCommandLine(args);
  const std::string home = ProgramFolder(line.home);
  if (!line.words.empty()) {
#ifdef QUILLOR_WITH_GUI
    std::unique_ptr<QGuiApplication> offscreen;
    quillor::cli::SetPdfPrinterOpener(PdfPrinterOpener(argc, argv, offscreen));
#endif
    const int status = quillor::cli::RunCommandLine(home, line.words, std::cout, std::cerr);
    quillor::cli::SetPdfPrinterOpener({});
    return status;
  }
#ifdef QUILLOR_WITH_GUI
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // Qt set the user's; numbers in files keep their point
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  // The system's printers, for the records, tickets and lists that the windows print.
  platform::QtPrinterSystem printers(ui::qt::MakeDocumentPrinter);
  platform::SetPrinterSystem(&printers);
  quillor::shell::Form1 main_window(
      {.program_folder = home, .system_folder = platform::WindowsFolder()});
  main_window.open_pdf_printer = ui::qt::OpenPdfPrinter;
  main_window.Load();
  if (main_window.ended()) return 0;
  main_window.Show();
  const int status = backend.RunEventLoop();
  if (main_window.loaded()) main_window.Unload();
  platform::SetPrinterSystem(nullptr);
  return status;
#else
  std::cerr << "quillor: this build has no windows (QUILLOR_BUILD_GUI=OFF)\n";
  return 2;
#endif
}
