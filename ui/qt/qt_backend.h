// The form runtime shown with Qt Widgets. A program makes a QApplication,
// then installs this backend for the life of its windows:
//
//   QApplication app(argc, argv);
//   ui::qt::QtBackend backend;
//   ui::BackendScope scope(backend);
//   MainForm form;  form.Show();
//   return app.exec();
//
// Each loaded form gets one window (built when the form loads, destroyed
// when it unloads); ShowModal runs a nested event loop until the form hides.
// Dialogs are Qt's, with Spanish buttons. Timers run on Qt's clock.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <map>
#include <vector>

#include "ui/backend.h"

class QEventLoop;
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

  std::map<const ui::Form*, QPointer<FormWindow>> windows_;
  std::vector<ModalRun*> modal_runs_;
  QElapsedTimer clock_;
  bool pointer_overridden_ = false;
};

}  // namespace ui::qt
