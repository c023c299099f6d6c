// Screenshots of the main window on the demo library: the login, the start screen, each
// catalogue tab, circulation, the public catalogue, the warning of "Utilitarios", the about
// box, the help and the configuration dialog, as PNG files in the output folder.
//
//   startup_screens LIBRARY OUTPUT_FOLDER     (under a display: xvfb-run -a -s ...)
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <iostream>

#include "bench/startup/qt_session.h"
#include "quillor/shell/main_window.h"
#include "ui/backend.h"
#include "ui/qt/qt_backend.h"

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
    save(w, kind == "login" ? "login" : "message-" + std::to_string(++messages));
  });

  quillor::shell::Form1 main_window(
      {.program_folder = library.string(), .system_folder = (out / "system").string()});
  main_window.Load();
  if (main_window.ended()) return 1;
  main_window.Show();
  QMainWindow* window = backend.WindowOf(main_window);
  auto shot = [&](const std::string& name) {
    startup::Settle(150);
    save(window, name);
  };
  shot("start-screen");
  main_window.EnterCatalogue();
  shot("catalogue-search");
  main_window.SolapadeCatalogacion.SetTab(0);
  shot("catalogue-edit");
  main_window.SolapadeCatalogacion.SetTab(2);
  shot("catalogue-utilities");
  main_window.EnterCirculation();
  shot("circulation");
  main_window.EnterOpac();
  shot("opac");
  // The about box is modal: a timer photographs it and closes it.
  QTimer::singleShot(300, [&] {
    if (QWidget* about = QApplication::activeModalWidget()) {
      save(about, "about");
      about->close();
    }
  });
  main_window.FindMenu("mnuAcercaDe")->UserClick();
  main_window.FindMenu("mnuAyudaQuillor")->UserClick();
  startup::Settle(300);
  if (QWidget* help = QApplication::activeWindow(); help && help != window) save(help, "help");
  main_window.FindMenu("mnuConfiguracion")->UserClick();
  startup::Settle(300);
  if (QWidget* config = QApplication::activeWindow(); config && config != window)
    save(config, "configuration");
  main_window.Unload();
  for (const std::string& m : startup::AnsweredMessages()) std::cout << "message: " << m << "\n";
  return 0;
}
