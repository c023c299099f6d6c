// Test driver for windows written on the form runtime: installs a HeadlessBackend for its
// lifetime and acts as the user would. Each action checks that a user could do it (the
// control exists, is shown and enabled) and otherwise fails the running test (ADD_FAILURE)
// and returns false; so do unanswered questions and modal forms without a script.
//
//   ui::testing::Driver d;
//   MainWindow w;
//   w.Show();
//   d.AnswerNext(ui::MsgAnswer::kYes);                 // for the next message box
//   d.Type("txtInputUsuario", "30111222");
//   d.Press(ui::key::kReturn);                         // to the control with the focus
//   d.OnModal("FrmUsuarios", [&](ui::Form& f) { d.Click("Cerrar"); });
//   d.Click("BotonUsuario");
//   EXPECT_EQ(d.LastMessage(), "Item devuelto");
//
// Controls named by text are looked up on the active form (the top modal form while a
// modal script runs); the Control& overloads act on any form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"
#include "ui/headless.h"

namespace ui::testing {

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  HeadlessBackend& backend() { return backend_; }

  // ---- Finding controls ----
  Form* active_form() const;
  // On the active form; nullptr (without failing) when missing.
  Control* Find(std::string_view name, int index = -1) const;
  // On the active form; fails the test when missing.
  Control* Get(std::string_view name, int index = -1) const;

  // ---- Acting (each also by name on the active form) ----
  // MouseDown, MouseUp, Click; the focus moves to controls that take it.
  bool Click(Control& c);
  bool Click(std::string_view name, int index = -1);
  // MouseDown, MouseUp, Click, DblClick, MouseUp.
  bool DblClick(Control& c);
  bool DblClick(std::string_view name, int index = -1);
  // The mouse moves over the control (x, y in twips within it), no button down.
  bool MouseMove(Control& c, int x = 0, int y = 0);
  bool MouseMove(std::string_view name, int index = -1);
  // Right button down and up (pop-up menus open from MouseDown handlers).
  bool RightClick(Control& c);
  bool RightClick(std::string_view name, int index = -1);
  // Focus, then per character KeyDown, KeyPress, insertion at the caret (replacing the
  // selection) with Change, KeyUp. "\r" is the Enter key.
  bool Type(Control& c, std::string_view text);
  bool Type(std::string_view name, std::string_view text);
  bool Type(std::string_view name, int index, std::string_view text);
  // Replaces the whole text, as a paste over a full selection would (one Change).
  bool Paste(Control& c, std::string_view text);
  bool Paste(std::string_view name, std::string_view text);
  // A key to the control with the focus: KeyDown, KeyPress for keys that send a character
  // (Enter 13, Esc 27, Backspace 8, Ctrl+letter 1..26, letters, digits, space), the key's
  // usual effect (caret and list moves, Delete, Backspace, Enter in multi-line boxes, Enter
  // or space pressing a focused button, space ticking a check box), KeyUp. Enter outside a
  // button and Esc click the form's default and cancel buttons after KeyDown instead. Tab and
  // Shift+Tab move the focus in the window's order without key events.
  bool Press(int key_code, int shift = 0);
  // Focus `c`, then Press.
  bool Press(Control& c, int key_code, int shift = 0);
  bool Press(std::string_view name, int key_code, int shift = 0);
  bool Press(std::string_view name, int index, int key_code, int shift);
  // Chooses an entry of a list, combo or drive list by position or text (focus, Click).
  bool Choose(Control& c, int i);
  bool Choose(Control& c, std::string_view entry);
  bool Choose(std::string_view name, std::string_view entry);
  bool Choose(std::string_view name, int index, std::string_view entry);
  bool Focus(Control& c);
  bool Focus(std::string_view name, int index = -1);
  bool Scroll(Control& bar, int value);
  bool Scroll(std::string_view name, int value);
  bool SelectTab(Control& tabs, int page);
  bool SelectTab(std::string_view name, int page);
  // Chooses a menu entry of the active form (or of `form`) by name.
  bool ClickMenu(std::string_view menu_name);
  bool ClickMenu(Form& form, std::string_view menu_name);
  // Closes the active form as its close box does.
  bool Close();

  // ---- Dialogs ----
  void AnswerNext(MsgAnswer answer) { backend_.QueueAnswer(answer); }
  void InputNext(std::string text) { backend_.QueueInput(std::move(text)); }
  void CancelNextInput() { backend_.QueueInputCancel(); }
  void FileNext(std::string path) { backend_.QueueFile(std::move(path)); }
  void PopupChoiceNext(std::string menu_name) { backend_.QueuePopupChoice(std::move(menu_name)); }
  void OnModal(std::string form_name, HeadlessBackend::ModalScript script) {
    backend_.OnModal(std::move(form_name), std::move(script));
  }
  // Texts of every message box shown so far, in order; the last ("" when none).
  std::vector<std::string> Messages() const { return backend_.message_texts(); }
  std::string LastMessage() const;
  void ClearMessages() { backend_.ClearRecords(); }

  // ---- Time ----
  void AdvanceTime(long long ms) { backend_.AdvanceTime(ms); }

 private:
  bool Usable(Control& c, const char* action) const;
  void InsertChar(Control& c, int ch);
  void KeyEffect(Control& c, int key_code, int shift);

  HeadlessBackend backend_;
  Backend* previous_;
};

}  // namespace ui::testing
