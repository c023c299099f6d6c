// The form runtime shown with Qt Widgets. A program makes a QApplication,
// then installs this backend for the life of its windows:
//
//   QApplication app(argc, argv);
//   ui::qt::QtBackend backend;
//   ui::BackendScope scope(backend);
//   MainForm form;  form.Show();
//   return backend.RunEventLoop();
//
// Each loaded form gets one window (built when the form loads, destroyed
// when it unloads); ShowModal runs a nested event loop until the form hides.
// The program's event loop ends when a form unloads and leaves no form shown.
// Dialogs are Qt's, with Spanish buttons; Qt's own texts (file dialogs,
// context menus) speak Spanish while a backend exists, from Qt's
// translations when they are installed. Timers run on Qt's clock.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/backend.h"

class QEventLoop;
class QTranslator;
class QMainWindow;
class QWidget;

namespace ui {
class Control;
}

namespace ui::qt {

class FormWindow;

class QtBackend : public ui::Backend {
 public:
  QtBackend();  // needs a QApplication
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // The window of a loaded form, or nullptr.
  QMainWindow* WindowOf(const ui::Form& form) const;
  // The widget showing a control of a loaded form, or nullptr (timers, or
  // the form is not loaded).
  QWidget* WidgetOf(const ui::Control& control) const;

  // Runs the program's event loop until a form unloads and no loaded form is
  // left shown (at once when none is shown). Returns 0.
  int RunEventLoop();
  // The area windows open in and must fit (global pixels); by default the
  // available geometry of the primary screen (without panels and taskbars).
  // Tests set a smaller screen; no value restores the default.
  void SetAvailableArea(std::optional<QRect> area) { area_override_ = area; }
  QRect AvailableArea() const;

  // ---- ui::Backend ----
  void FormLoaded(ui::Form& form) override;
  void FormUnloaded(ui::Form& form) override;
  void FormDestroyed(ui::Form& form) override;
  void ShowForm(ui::Form& form) override;
  void HideForm(ui::Form& form) override;
  void RunModal(ui::Form& form) override;
  void PopupMenu(ui::Form& form, ui::Menu& menu) override;
  ui::MsgAnswer MessageBox(const ui::MessageBoxRequest& request) override;
  std::optional<std::string> InputBox(const ui::InputBoxRequest& request) override;
  std::string FileDialog(const ui::FileDialogRequest& request) override;
  void ClearClipboard() override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardRtf(const std::string& rtf, const std::string& plain) override;
  std::string ClipboardText() override;
  std::string ClipboardRtf() override;
  void SetMousePointer(ui::MousePointer pointer) override;
  void DoEvents() override;
  ui::Size ScreenSize() override;
  long long NowMs() override;

 private:
  struct ModalRun {
    ui::Form* form;
    QEventLoop* loop;
    bool done = false;
  };
  FormWindow& Window(ui::Form& form);
  void DropWindow(ui::Form& form);
  void EndModal(ui::Form& form);
  void ShowWindow(ui::Form& form);
  void EndLoopWhenNoFormIsShown(const ui::Form& unloaded);

  std::map<const ui::Form*, QPointer<FormWindow>> windows_;
  std::vector<ModalRun*> modal_runs_;
  QEventLoop* program_loop_ = nullptr;
  std::unique_ptr<QTranslator> translator_;
  std::optional<QRect> area_override_;
  QElapsedTimer clock_;
  bool pointer_overridden_ = false;
};

}  // namespace ui::qt
