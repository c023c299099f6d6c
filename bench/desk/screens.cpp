// Screenshots of the loan desk on the demo library through Qt: a reader with a
// loan and a copy shown, the banner of a copy lent to someone else, a suspended
// reader, a quick return, the Sala mode, and "Préstamo libre"; and the time
// of one whole loan (the click and the window brought up to date).
//
//   desk_screens LIBRARY OUTPUT_FOLDER     (under a display: xvfb-run -a)
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <iostream>

#include "bench/startup/qt_session.h"
#include "quillor/circulation/desk.h"
#include "quillor/circulation/prestamo_libre.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/program.h"
#include "ui/backend.h"
#include "ui/qt/qt_backend.h"

namespace {

void ShowReader(quillor::circulation::LoanDesk& desk, const std::string& text) {
  desk.BotonPrestar.UserClick();
  desk.txtInputUsuario.SetText(text);
  desk.DespliegaUsuario();
  desk.txtInputInventario.SetVisible(true);
}

void ShowCopy(quillor::circulation::LoanDesk& desk, const std::string& inventory) {
  if (desk.ImagenItem.visible()) desk.ImagenItem.UserClick();
  desk.txtInputInventario.SetText(inventory);
  desk.DespliegaInventario();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path library, out;
  if (!startup::ScreenshotFolders(argc, argv, &library, &out)) return 2;

  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  auto save = [&](QWidget* w, const std::string& name) { startup::SaveScreenshot(w, out, name); };
  int messages = 0;
  startup::WatchModals([&](QWidget* w, const std::string& kind) {
    startup::Settle(50);
    if (kind == "message") save(w, "desk-message-" + std::to_string(++messages));
  });

  quillor::shell::Form1 main_window(
      {.program_folder = library.string(), .system_folder = (out / "system").string()});
  main_window.Load();
  if (main_window.ended()) return 1;
  main_window.Show();
  QMainWindow* window = backend.WindowOf(main_window);
  auto shot = [&](const std::string& name) {
    startup::Settle(200);
    save(window, name);
  };
  startup::Settle(150);  // the login's window goes before the desk is used
  main_window.EnterCirculation();
  quillor::circulation::LoanDesk& desk = main_window.desk();
  ShowReader(desk, "50109823");
  ShowCopy(desk, "000002");
  shot("desk-lending");
  startup::Settle(100);
  QElapsedTimer timer;
  timer.start();
  desk.BotonEfectuarPrestamo.UserClick();
  QApplication::processEvents();
  std::cout << "a whole loan through Qt: " << timer.nsecsElapsed() / 1000 << " us\n";
  shot("desk-lent");
  ShowReader(desk, "55192731");
  ShowCopy(desk, "000217");
  shot("desk-banner");
  ShowReader(desk, "50727536");
  shot("desk-suspended");
  desk.BotonDevolver.UserClick();
  desk.ChkDevolucionRapida.SetValue(1);
  desk.txtInputInventario.SetText("000343");
  desk.DespliegaInventario();
  shot("desk-quick-return");
  quillor::shell::CurrentMode = quillor::shell::DeploymentMode::kSala;
  ShowReader(desk, "50343292");
  ShowCopy(desk, "XX000170");
  shot("desk-sala");
  quillor::shell::CurrentMode = quillor::shell::DeploymentMode::kEscolar;
  QTimer::singleShot(400, [&] {
    if (QWidget* form = QApplication::activeModalWidget()) {
      save(form, "prestamo-libre");
      form->close();
    }
  });
  desk.BotonPrestar.UserClick();
  desk.txtInputUsuario.SetText("50109823");
  desk.DespliegaUsuario();
  desk.txtInputInventario.SetVisible(true);
  desk.prestamo_libre().Open("9876");
  main_window.Unload();
  for (const std::string& m : startup::AnsweredMessages()) std::cout << "message: " << m << "\n";
  return 0;
}
