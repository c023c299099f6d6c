// Screenshots of the "Utilitarios" tab on the demo library, a row's help, and the messages
// of a backup on media and its restore (to "Otra carpeta…"), as PNG files.
//
//   maintenance_screens LIBRARY OUTPUT_FOLDER     (under a display: xvfb-run -a -s ...)
#include <QApplication>
#include <QFileDialog>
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
  const std::filesystem::path medium = out / "medio";
  std::filesystem::create_directories(medium);

  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  auto save = [&](QWidget* w, const std::string& name) { startup::SaveScreenshot(w, out, name); };
  int messages = 0;
  startup::WatchModals([&](QWidget* w, const std::string& kind) {
    startup::Settle(50);
    save(w, kind == "login" ? "login" : "message-" + std::to_string(++messages));
  });
  // The folder dialog of "Otra carpeta…" chooses the medium's folder.
  auto* folders = new QTimer(&app);
  QObject::connect(folders, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(QString::fromStdString((medium / "backup-quillor").string()));
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  folders->start(20);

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
  main_window.EnterCatalogue();
  main_window.SolapadeCatalogacion.SetTab(2);
  main_window.SolapadeCatalogacion.OnClick.Raise(main_window.SolapadeCatalogacion);
  shot("utilities");
  main_window.Find("HelpUti", 1)->OnClick.Raise(*main_window.Find("HelpUti", 1));
  startup::Settle(150);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top != window) save(top, "help-reorganise");
  }
  main_window.Find("Drive1")->SetListIndex(main_window.Find("Drive1")->list_count() - 1);
  main_window.Find("BtnBackA")->OnClick.Raise(*main_window.Find("BtnBackA"));
  main_window.Find("BtnRestA")->OnClick.Raise(*main_window.Find("BtnRestA"));
  shot("utilities-after-media");
  main_window.Unload();
  return 0;
}
