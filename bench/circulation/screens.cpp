// Screenshots of the users editor on the demo library through Qt: a suspended
// reader, a deleted one, and the term list open, as PNG files in
// FOLDER/screens (the library is made in FOLDER/library); and the first page
// of the demo readers' cards as FOLDER/screens/carnets.pdf.
//
//   circulation_screens FOLDER     (under a display: xvfb-run -a, or offscreen)
#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <iostream>

#include "bench/circulation/library_databases.h"
#include "bench/startup/qt_session.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/install/installer.h"
#include "quillor/users/frm_usuarios.h"
#include "quillor/users/reader_cards.h"
#include "ui/qt/document_printer.h"
#include "ui/qt/qt_backend.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: circulation_screens FOLDER\n";
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  const fs::path library = folder / "library";
  if (!fs::exists(library)) {
    quillor::install::InitOptions options;
    options.target = library;
    options.demo = true;
    if (!quillor::install::InitLibrary(options).ok) return 1;
  }
  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  engine::StartEngine(5);
  bench_circulation::OpenLibraryDatabase(engine::LoansArea, 1, library, "presta");
  bench_circulation::OpenLibraryDatabase(engine::UsersArea, 2, library, "usua");

  quillor::users::FrmUsuarios editor(quillor::shell::DeploymentMode::kEscolar);
  editor.Show();
  fs::create_directories(folder / "screens");
  auto shot = [&](const std::string& name) {
    startup::Settle(300);
    const std::string path = (folder / "screens" / (name + ".png")).string();
    backend.WindowOf(editor)->grab().save(QString::fromStdString(path));
    std::cout << path << "\n";
  };
  editor.ScrollMfn.SetValue(39);  // the demo's suspended reader
  shot("usuarios-suspendido");
  engine::DeleteRecord(engine::UsersArea, 3);
  editor.ScrollMfn.SetValue(3);
  shot("usuarios-borrado");
  editor.TxtExpresion.SetFocus();
  editor.TxtExpresion.SetText("ro");
  shot("usuarios-terminos");
  engine::ReadRecordToChange(engine::UsersArea, 3);
  engine::UndeleteRecord(engine::UsersArea);
  engine::WriteRecord(engine::UsersArea);
  editor.Hide();
  const std::string pdf = (folder / "screens" / "carnets.pdf").string();
  std::unique_ptr<platform::Printer> printer = ui::qt::OpenPdfPrinter(pdf);
  if (!quillor::users::PrintReaderCards(*printer, {1, 2, 3, 4, 5, 6, 7, 8, 9, 39},
                                        "Escuela N.\xBA 1234 Mariano Moreno").ok) {
    return 1;
  }
  std::cout << pdf << "\n";
  engine::StopEngine();
  return 0;
}
