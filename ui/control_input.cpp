// Control: focus and the input of the user, as renderers and the test driver pass it on.
#include "ui/control.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/internal.h"

namespace ui {

using detail::Clamp;
using detail::IsListKind;

// ---- Focus ----

bool Control::can_take_focus() const {
  switch (kind_) {
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kPicture:
    case ControlKind::kLine:
    case ControlKind::kTimer:
      return false;
    default:
      return shown() && usable();
  }
}

bool Control::SetFocus() {
  if (!can_take_focus()) return false;
  form_->SetFocusTo(this, true);
  return true;
}

bool Control::has_focus() const { return form_->active_control() == this; }

// ---- Input from the user ----

bool Control::UserClick() {
  if (!shown() || !usable()) return false;
  Form::EventScope scope(*form_);
  switch (kind_) {
    case ControlKind::kCheckBox:
      SetValue(value_ == 1 ? 0 : 1);
      break;
    case ControlKind::kOptionButton:
      SetValue(1);
      break;
    default:
      OnClick.Raise(*this);
      break;
  }
  return true;
}

bool Control::UserDblClick() {
  if (!shown() || !usable()) return false;
  Form::EventScope scope(*form_);
  OnDblClick.Raise(*this);
  return true;
}

bool Control::UserMouseDown(const MouseEvent& e) {
  if (!shown() || !usable()) return false;
  Form::EventScope scope(*form_);
  OnMouseDown.Raise(*this, e);
  return true;
}

bool Control::UserMouseUp(const MouseEvent& e) {
  if (!shown() || !usable()) return false;
  Form::EventScope scope(*form_);
  OnMouseUp.Raise(*this, e);
  return true;
}

bool Control::UserMouseMove(const MouseEvent& e) {
  if (!shown() || !usable()) return false;
  Form::EventScope scope(*form_);
  OnMouseMove.Raise(*this, e);
  return true;
}

int Control::UserKeyDown(int key_code, int shift) {
  if (!usable()) return 0;
  Form::EventScope scope(*form_);
  if (form_->key_preview()) form_->OnKeyDown.Raise(*form_, key_code, shift);
  if (key_code != 0) OnKeyDown.Raise(*this, key_code, shift);
  return key_code;
}

int Control::UserKeyPress(int ch) {
  if (!usable()) return 0;
  Form::EventScope scope(*form_);
  if (form_->key_preview()) form_->OnKeyPress.Raise(*form_, ch);
  if (ch != 0) OnKeyPress.Raise(*this, ch);
  return ch;
}

int Control::UserKeyUp(int key_code, int shift) {
  if (!usable()) return 0;
  Form::EventScope scope(*form_);
  OnKeyUp.Raise(*this, key_code, shift);
  return key_code;
}

bool Control::UserEdit(int start, int removed, std::string_view inserted) {
  if (!IsEditable() || !usable()) return false;
  int len = static_cast<int>(text().size());
  start = Clamp(start, 0, len);
  removed = Clamp(removed, 0, len - start);
  if (removed == 0 && inserted.empty()) return true;
  if (kind_ == ControlKind::kRichTextBox) {
    rich_->Replace(start, removed, inserted, rich_->CaretFormat(start));
  } else {
    text_.replace(start, removed, inserted);
    if (kind_ == ControlKind::kComboBox) list_index_ = -1;
  }
  sel_start_ = start + static_cast<int>(inserted.size());
  sel_length_ = 0;
  Changed(Prop::kText);
  Changed(Prop::kSelection);
  RaiseChange();
  return true;
}

bool Control::UserSetText(std::string_view text) {
  std::string old = this->text();
  // Reduce the change to the edited middle, so that rich text keeps its formats around it.
  size_t prefix = 0;
  while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
         old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix]) {
    ++suffix;
  }
  return UserEdit(static_cast<int>(prefix), static_cast<int>(old.size() - prefix - suffix),
                  text.substr(prefix, text.size() - prefix - suffix));
}

bool Control::UserSelect(int start, int length) {
  if (!TakesText() && kind_ != ControlKind::kRichTextBox) return false;
  SetSelection(start, length);
  return true;
}

bool Control::UserChoose(int i) {
  if (!IsListKind(kind_) || i < -1 || i >= list_count()) return false;
  list_index_ = i;
  if (kind_ != ControlKind::kListBox) {
    text_ = list(i);
    sel_start_ = 0;
    sel_length_ = 0;
    Changed(Prop::kText);
  }
  Changed(Prop::kListIndex);
  Form::EventScope scope(*form_);
  if (kind_ == ControlKind::kDriveList) {
    OnChange.Raise(*this);
  } else {
    OnClick.Raise(*this);
  }
  return true;
}

bool Control::UserScroll(int value) {
  if (kind_ != ControlKind::kScrollBar || !usable()) return false;
  SetValue(value);
  return true;
}

bool Control::UserSelectTab(int i) {
  if (kind_ != ControlKind::kTabStrip || !usable() || !tab_enabled(i) || !tab_visible(i)) {
    return false;
  }
  if (i != tab_) {
    SetTab(i);
  } else {
    // A click on the strip fires Click even when the page stays.
    previous_tab_ = tab_;
    Form::EventScope scope(*form_);
    OnClick.Raise(*this);
  }
  return true;
}

}  // namespace ui
