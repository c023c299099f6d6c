#include "ui/testing/driver.h"

#include <gtest/gtest.h>

#include "common/ascii.h"

namespace ui::testing {
namespace {

std::string Describe(const Control& c) {
  std::string d = c.form().name() + "." + c.name();
  if (c.in_array()) d += "(" + std::to_string(c.index()) + ")";
  return d;
}

// Virtual-key code of a typed character (US layout), 0 when it has none of its own.
int VirtualKeyOf(char ch, int* shift) {
  *shift = 0;
  if (IsAsciiUpper(ch)) {
    *shift = kShiftMask;
    return ch;
  }
  if (IsAsciiLower(ch)) return AsciiUpper(ch);
  if (IsAsciiDigit(ch) || ch == ' ') return ch;
  switch (ch) {
    case ',':
      return 188;
    case '-':
      return 189;
    case '.':
      return 190;
    case '/':
      return 191;
    case ';':
      return 186;
    case '=':
      return 187;
    default:
      return 0;
  }
}

bool IsTextKind(const Control& c) {
  return c.kind() == ControlKind::kTextBox || c.kind() == ControlKind::kRichTextBox ||
         (c.kind() == ControlKind::kComboBox && !c.list_only());
}

bool IsListKind(const Control& c) {
  return c.kind() == ControlKind::kListBox || c.kind() == ControlKind::kComboBox ||
         c.kind() == ControlKind::kDriveList;
}

// Character a key sends to KeyPress (0: none): Enter, Esc, Backspace, Ctrl+letter (1..26),
// letters, digits and the space bar.
int CharOfKey(int key_code, int shift) {
  if (key_code == key::kReturn || key_code == key::kEscape || key_code == key::kBack) {
    return key_code;
  }
  bool letter = key_code >= 'A' && key_code <= 'Z';
  if (letter && (shift & kCtrlMask) != 0) return key_code - 'A' + 1;
  if ((shift & (kCtrlMask | kAltMask)) != 0) return 0;
  if (letter) return (shift & kShiftMask) != 0 ? key_code : key_code - 'A' + 'a';
  if ((key_code >= '0' && key_code <= '9') || key_code == key::kSpace) return key_code;
  return 0;
}

// Enter or the space bar on a focused button, the space bar on a check or option button.
bool PressesButton(const Control& c, int key_code) {
  switch (c.kind()) {
    case ControlKind::kButton:
      return key_code == key::kReturn || key_code == key::kSpace;
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
      return key_code == key::kSpace;
    default:
      return false;
  }
}

bool StillThere(const Control& c) {
  for (Control* x : c.form().controls()) {
    if (x == &c) return true;
  }
  return false;
}

}  // namespace

Driver::Driver() : previous_(InstallBackend(&backend_)) {
  backend_.SetProblemHook([](const std::string& problem) { ADD_FAILURE() << problem; });
}

Driver::~Driver() { InstallBackend(previous_); }

Form* Driver::active_form() const { return ActiveForm(); }

Control* Driver::Find(std::string_view name, int index) const {
  Form* form = active_form();
  return form ? form->Find(name, index) : nullptr;
}

Control* Driver::Get(std::string_view name, int index) const {
  Control* c = Find(name, index);
  if (c == nullptr) {
    Form* form = active_form();
    ADD_FAILURE() << "no control " << name << (index >= 0 ? "(" + std::to_string(index) + ")" : "")
                  << " on " << (form ? form->name() : std::string("any shown form"));
  }
  return c;
}

bool Driver::Usable(Control& c, const char* action) const {
  std::string problem;
  if (!c.form().visible()) {
    problem = "its form is not shown";
  } else if (!c.shown()) {
    problem = "it is hidden";
  } else if (!c.usable()) {
    problem = "it is disabled";
  }
  if (problem.empty()) return true;
  ADD_FAILURE() << "cannot " << action << " " << Describe(c) << ": " << problem;
  return false;
}

// ---- Mouse ----

bool Driver::Click(Control& c) {
  if (!Usable(c, "click")) return false;
  Form::EventScope scope(c.form());
  if (c.can_take_focus()) c.form().UserFocus(&c);
  MouseEvent e;
  c.UserMouseDown(e);
  if (StillThere(c)) c.UserMouseUp(e);
  if (StillThere(c)) c.UserClick();
  return true;
}

bool Driver::Click(std::string_view name, int index) {
  Control* c = Get(name, index);
  return c && Click(*c);
}

bool Driver::DblClick(Control& c) {
  if (!Usable(c, "double-click")) return false;
  Form::EventScope scope(c.form());
  if (c.can_take_focus()) c.form().UserFocus(&c);
  MouseEvent e;
  c.UserMouseDown(e);
  if (StillThere(c)) c.UserMouseUp(e);
  if (StillThere(c) && !IsListKind(c)) c.UserClick();
  if (StillThere(c)) c.UserDblClick();
  if (StillThere(c)) c.UserMouseUp(e);
  return true;
}

bool Driver::DblClick(std::string_view name, int index) {
  Control* c = Get(name, index);
  return c && DblClick(*c);
}

bool Driver::MouseMove(Control& c, int x, int y) {
  if (!Usable(c, "move the mouse over")) return false;
  MouseEvent e;
  e.button = 0;
  e.x = x;
  e.y = y;
  c.UserMouseMove(e);
  return true;
}

bool Driver::MouseMove(std::string_view name, int index) {
  Control* c = Get(name, index);
  return c && MouseMove(*c);
}

bool Driver::RightClick(Control& c) {
  if (!Usable(c, "right-click")) return false;
  Form::EventScope scope(c.form());
  if (c.can_take_focus()) c.form().UserFocus(&c);
  MouseEvent e;
  e.button = kRightButton;
  c.UserMouseDown(e);
  if (StillThere(c)) c.UserMouseUp(e);
  return true;
}

bool Driver::RightClick(std::string_view name, int index) {
  Control* c = Get(name, index);
  return c && RightClick(*c);
}

// ---- Keyboard ----

void Driver::InsertChar(Control& c, int ch) {
  if (IsListKind(c) && !IsTextKind(c)) {
    // Typing in a choice-only list moves to the next entry that starts with the letter.
    int n = c.list_count();
    for (int step = 1; step <= n; ++step) {
      int i = (c.list_index() + step) % n;
      std::string entry = c.list(i);
      if (!entry.empty() && AsciiUpper(entry[0]) == AsciiUpper(ch)) {
        c.UserChoose(i);
        return;
      }
    }
    return;
  }
  if (!IsTextKind(c)) return;
  int start = c.sel_start();
  int length = c.sel_length();
  if (ch == '\b') {
    if (length == 0 && start > 0) {
      std::string text = c.text();
      int width = (start >= 2 && text.compare(start - 2, 2, "\r\n") == 0) ? 2 : 1;
      c.UserEdit(start - width, width, "");
    } else if (length > 0) {
      c.UserEdit(start, length, "");
    }
  } else if (ch == '\r') {
    if (c.multi_line()) c.UserEdit(start, length, "\r\n");
  } else if (static_cast<unsigned char>(ch) >= 0x20) {
    c.UserEdit(start, length, std::string(1, static_cast<char>(ch)));
  }
}

void Driver::KeyEffect(Control& c, int key_code, int shift) {
  (void)shift;
  std::string text = c.text();
  int len = static_cast<int>(text.size());
  switch (key_code) {
    case key::kLeft:
      if (IsTextKind(c)) c.UserSelect(std::max(c.sel_start() - 1, 0), 0);
      break;
    case key::kRight:
      if (IsTextKind(c)) c.UserSelect(std::min(c.sel_start() + c.sel_length() + 1, len), 0);
      break;
    case key::kHome:
      if (IsTextKind(c)) c.UserSelect(0, 0);
      break;
    case key::kEnd:
      if (IsTextKind(c)) c.UserSelect(len, 0);
      break;
    case key::kDelete:
      if (IsTextKind(c) && !c.locked()) {
        int start = c.sel_start();
        int n = c.sel_length() > 0 ? c.sel_length() : text.compare(start, 2, "\r\n") == 0 ? 2 : 1;
        c.UserEdit(start, n, "");
      }
      break;
    case key::kUp:
    case key::kDown:
      if (c.kind() == ControlKind::kListBox ||
          (c.kind() == ControlKind::kComboBox && c.list_only()) ||
          c.kind() == ControlKind::kDriveList) {
        int i = c.list_index() + (key_code == key::kDown ? 1 : -1);
        if (i >= 0 && i < c.list_count()) c.UserChoose(i);
      } else if (c.kind() == ControlKind::kScrollBar) {
        c.UserScroll(c.value() + (key_code == key::kDown ? 1 : -1) * c.small_change());
      }
      break;
    default:
      break;
  }
}

bool Driver::Press(int key_code, int shift) {
  Form* form = active_form();
  Control* c = form ? form->active_control() : nullptr;
  if (c == nullptr) {
    ADD_FAILURE() << "no control has the focus to receive key " << key_code;
    return false;
  }
  if (!Usable(*c, "press a key in")) return false;
  Form::EventScope scope(*form);
  if (key_code == key::kTab) {
    if (Control* next = form->NextInTabOrder(c, (shift & kShiftMask) != 0)) {
      form->UserFocus(next);
    }
    return true;
  }
  int k = c->UserKeyDown(key_code, shift);
  if (k == 0 || !StillThere(*c)) return true;
  // The window's default or cancel button takes Enter or Esc before the control does.
  if (form->UserDialogKey(c, k)) return true;
  if (int ch = CharOfKey(k, shift); ch != 0) {
    ch = c->UserKeyPress(ch);
    if (!StillThere(*c)) return true;
    if (ch != 0) {
      if (PressesButton(*c, k)) {
        c->UserClick();
      } else {
        InsertChar(*c, ch);
      }
    }
  } else {
    KeyEffect(*c, k, shift);
  }
  if (StillThere(*c)) c->UserKeyUp(k, shift);
  return true;
}

bool Driver::Press(Control& c, int key_code, int shift) {
  return Focus(c) && Press(key_code, shift);
}

bool Driver::Press(std::string_view name, int key_code, int shift) {
  Control* c = Get(name);
  return c && Press(*c, key_code, shift);
}

bool Driver::Press(std::string_view name, int index, int key_code, int shift) {
  Control* c = Get(name, index);
  return c && Press(*c, key_code, shift);
}

bool Driver::Type(Control& c, std::string_view text) {
  if (!Focus(c)) return false;
  Form::EventScope scope(c.form());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!StillThere(c) || !c.has_focus()) break;
    char ch = text[i];
    if (ch == '\n' && i > 0 && text[i - 1] == '\r') continue;
    if (ch == '\r' || ch == '\n') {
      Press(key::kReturn);
      continue;
    }
    int shift = 0;
    int vk = VirtualKeyOf(ch, &shift);
    if (vk != 0 && c.UserKeyDown(vk, shift) == 0) continue;
    if (!StillThere(c)) break;
    int typed = c.UserKeyPress(static_cast<unsigned char>(ch));
    if (!StillThere(c)) break;
    if (typed != 0) InsertChar(c, typed);
    if (vk != 0 && StillThere(c)) c.UserKeyUp(vk, shift);
  }
  return true;
}

bool Driver::Type(std::string_view name, std::string_view text) {
  Control* c = Get(name);
  return c && Type(*c, text);
}

bool Driver::Type(std::string_view name, int index, std::string_view text) {
  Control* c = Get(name, index);
  return c && Type(*c, text);
}

bool Driver::Paste(Control& c, std::string_view text) {
  if (!Focus(c)) return false;
  if (!IsTextKind(c) || c.locked()) {
    ADD_FAILURE() << "cannot paste into " << Describe(c);
    return false;
  }
  return c.UserSetText(text);
}

bool Driver::Paste(std::string_view name, std::string_view text) {
  Control* c = Get(name);
  return c && Paste(*c, text);
}

// ---- Lists, focus, scroll bars, tabs, menus ----

bool Driver::Choose(Control& c, int i) {
  if (!Usable(c, "choose in")) return false;
  if (!IsListKind(c) || i < 0 || i >= c.list_count()) {
    ADD_FAILURE() << Describe(c) << " has no entry " << i;
    return false;
  }
  Form::EventScope scope(c.form());
  if (c.can_take_focus()) c.form().UserFocus(&c);
  if (StillThere(c)) c.UserChoose(i);
  return true;
}

bool Driver::Choose(Control& c, std::string_view entry) {
  int i = c.FindItem(entry);
  if (i < 0) {
    ADD_FAILURE() << Describe(c) << " has no entry \"" << entry << "\"";
    return false;
  }
  return Choose(c, i);
}

bool Driver::Choose(std::string_view name, std::string_view entry) {
  Control* c = Get(name);
  return c && Choose(*c, entry);
}

bool Driver::Choose(std::string_view name, int index, std::string_view entry) {
  Control* c = Get(name, index);
  return c && Choose(*c, entry);
}

bool Driver::Focus(Control& c) {
  if (!Usable(c, "focus")) return false;
  if (!c.can_take_focus()) {
    ADD_FAILURE() << Describe(c) << " (" << KindName(c.kind()) << ") cannot take the focus";
    return false;
  }
  c.form().UserFocus(&c);
  return c.has_focus();
}

bool Driver::Focus(std::string_view name, int index) {
  Control* c = Get(name, index);
  return c && Focus(*c);
}

bool Driver::Scroll(Control& bar, int value) {
  if (!Usable(bar, "scroll")) return false;
  if (!bar.UserScroll(value)) {
    ADD_FAILURE() << Describe(bar) << " is not a scroll bar";
    return false;
  }
  return true;
}

bool Driver::Scroll(std::string_view name, int value) {
  Control* c = Get(name);
  return c && Scroll(*c, value);
}

bool Driver::SelectTab(Control& tabs, int page) {
  if (!Usable(tabs, "select a tab of")) return false;
  if (!tabs.UserSelectTab(page)) {
    ADD_FAILURE() << "cannot select tab " << page << " of " << Describe(tabs);
    return false;
  }
  return true;
}

bool Driver::SelectTab(std::string_view name, int page) {
  Control* c = Get(name);
  return c && SelectTab(*c, page);
}

bool Driver::ClickMenu(std::string_view menu_name) {
  Form* form = active_form();
  if (form == nullptr) {
    ADD_FAILURE() << "no form is shown to choose menu " << menu_name;
    return false;
  }
  return ClickMenu(*form, menu_name);
}

bool Driver::ClickMenu(Form& form, std::string_view menu_name) {
  Menu* menu = form.FindMenu(menu_name);
  if (menu == nullptr || menu == &form.menu_bar()) {
    ADD_FAILURE() << form.name() << " has no menu " << menu_name;
    return false;
  }
  if (!menu->UserClick()) {
    ADD_FAILURE() << "menu " << menu_name << " of " << form.name() << " is disabled";
    return false;
  }
  return true;
}

bool Driver::Close() {
  Form* form = active_form();
  if (form == nullptr) {
    ADD_FAILURE() << "no form is shown to close";
    return false;
  }
  form->UserClose();
  return true;
}

std::string Driver::LastMessage() const {
  const auto& messages = backend_.messages();
  return messages.empty() ? "" : messages.back().request.text;
}

}  // namespace ui::testing
