// The main window on the Qt renderer for the worksheet benchmarks and screenshots: a demo
// library (made once) in FOLDER/library, an operator file in FOLDER/system, the login and
// messages answered by the startup session's watcher, the catalogue's "Edición" tab shown.
// Needs a QApplication.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "bench/startup/qt_session.h"
#include "quillor/shell/main_window.h"
#include "ui/backend.h"
#include "ui/qt/qt_backend.h"

namespace bench_worksheet {

class ShownMainWindow {
 public:
  explicit ShownMainWindow(const std::filesystem::path& folder) {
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
  QMainWindow* window() { return backend_.WindowOf(*form_); }
  // Lets Qt lay out and paint what is pending, as the event loop does before the user sees it.
  void Paint() {
    QApplication::processEvents();
    window()->repaint();
    QApplication::processEvents();
  }

 private:
  ui::qt::QtBackend backend_;
  ui::BackendScope scope_{backend_};
  std::unique_ptr<quillor::shell::Form1> form_;
};

}  // namespace bench_worksheet
