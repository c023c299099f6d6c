// The toolkit behind the form runtime. One backend is installed at a time: the Qt renderer
// in the programs, HeadlessBackend (ui/headless.h) in tests and tools. Without an
// installation a default headless backend serves, so that no call ever finds none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui {

class Form;
class Menu;

class Backend {
 public:
  virtual ~Backend() = default;

  // ---- Forms ----
  // A form was loaded (the renderer builds its window and observes it) or unloaded.
  virtual void FormLoaded(Form& form) = 0;
  virtual void FormUnloaded(Form& form) = 0;
  // The Form object is being destroyed.
  virtual void FormDestroyed(Form& form) = 0;
  virtual void ShowForm(Form& form) = 0;
  virtual void HideForm(Form& form) = 0;
  // The form has been shown modal: return once !form.visible() (nested event loop in Qt; the
  // test's script headless).
  virtual void RunModal(Form& form) = 0;
  // Shows the entries of `menu` as a pop-up menu; returns after the choice (whose UserClick
  // the backend has made) or dismissal.
  virtual void PopupMenu(Form& form, Menu& menu) = 0;

  // ---- Dialogs ----
  virtual MsgAnswer MessageBox(const MessageBoxRequest& request) = 0;
  // The text, or no value when cancelled.
  virtual std::optional<std::string> InputBox(const InputBoxRequest& request) = 0;
  // The chosen path, "" when cancelled.
  virtual std::string FileDialog(const FileDialogRequest& request) = 0;

  // ---- Clipboard (CP1252 texts) ----
  virtual void ClearClipboard() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual void SetClipboardRtf(const std::string& rtf, const std::string& plain) = 0;
  virtual std::string ClipboardText() = 0;
  virtual std::string ClipboardRtf() = 0;

  // ---- Desktop ----
  virtual void SetMousePointer(MousePointer pointer) = 0;
  virtual void DoEvents() = 0;
  virtual Size ScreenSize() = 0;
  // Milliseconds of a monotonic clock; timers count from it.
  virtual long long NowMs() = 0;
};

// The installed backend (the default headless one when none is).
Backend& CurrentBackend();
// Installs `backend` (nullptr: the default) and returns the one it replaces.
Backend* InstallBackend(Backend* backend);

// Installs a backend for the life of the object.
class BackendScope {
 public:
  explicit BackendScope(Backend& backend) : previous_(InstallBackend(&backend)) {}
  ~BackendScope() { InstallBackend(previous_); }
  BackendScope(const BackendScope&) = delete;
  BackendScope& operator=(const BackendScope&) = delete;

 private:
  Backend* previous_;
};

// Forms that are loaded, in load order (for backends that drive timers, and for tests).
const std::vector<Form*>& LoadedForms();
// The active form: the one most recently shown or activated that is still visible.
Form* ActiveForm();

}  // namespace ui
