// The main window on the Qt renderer for the worksheet benchmarks and screenshots: a demo
// library (made once) in FOLDER/library, an operator file in FOLDER/system, the login and
// messages answered by the startup session's watcher, the catalogue's "Edición" tab shown.
// Needs a QApplication.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "bench/startup/qt_session.h"
#include "quillor/shell/main_window.h"
#include "ui/backend.h"
#include "ui/qt/qt_backend.h"

namespace bench_worksheet {

// The argument of a screenshot program on the main window, "PROGRAM FOLDER", made absolute.
// False, with the usage on stderr, on a bad command line.
inline bool ScreensFolder(int argc, char** argv, std::filesystem::path* folder) {
  if (argc != 2) {
    std::cerr << "usage: " << std::filesystem::path(argv[0]).filename().string() << " FOLDER\n";
    return false;
  }
  *folder = std::filesystem::absolute(argv[1]);
  return true;
}

class ShownMainWindow {
 public:
  explicit ShownMainWindow(const std::filesystem::path& folder) : screens_(folder / "screens") {
    if (!startup::PrepareLibrary(folder / "library", folder / "system")) return;
    startup::WatchModals();
    form_ = std::make_unique<quillor::shell::Form1>(
        quillor::shell::MainWindowOptions{.program_folder = (folder / "library").string(),
                                          .system_folder = (folder / "system").string()});
    form_->Load();
    if (form_->ended()) {
      form_.reset();
      return;
    }
    form_->Show();
    form_->EnterCatalogue();
    form_->SolapadeCatalogacion.SetTab(0);
    startup::Settle(200);
  }
  ~ShownMainWindow() {
    if (form_) form_->Unload();
  }

  bool ok() const { return form_ != nullptr; }
  quillor::shell::Form1& form() { return *form_; }
  // FOLDER/screens, where Shot saves.
  const std::filesystem::path& screens() const { return screens_; }
  // Lets the window settle for `settle_ms` and saves it as screens()/NAME.png (the whole
  // screen with `whole_screen`, so that dialogs of their own show too), printing the path.
  void Shot(const std::string& name, int settle_ms = 200, bool whole_screen = false) {
    startup::Settle(settle_ms);
    std::filesystem::create_directories(screens_);
    const std::string path = (screens_ / (name + ".png")).string();
    const QPixmap picture = whole_screen ? QGuiApplication::primaryScreen()->grabWindow(0)
                                         : window()->grab();
    picture.save(QString::fromStdString(path));
    std::cout << path << "\n";
  }
  QMainWindow* window() { return backend_.WindowOf(*form_); }
  // Lets Qt lay out and paint what is pending, as the event loop does before the user sees it.
  void Paint() {
    QApplication::processEvents();
    window()->repaint();
    QApplication::processEvents();
  }

 private:
  std::filesystem::path screens_;
  ui::qt::QtBackend backend_;
  ui::BackendScope scope_{backend_};
  std::unique_ptr<quillor::shell::Form1> form_;
};

}  // namespace bench_worksheet
