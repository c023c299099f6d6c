// Control: list entries, values, tab pages and timers.
#include "ui/control.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/internal.h"

namespace ui {

using detail::Clamp;
using detail::IsListKind;

// ---- Lists ----

Control& Control::SetListOnly(bool v) {
  if (v == list_only_) return *this;
  list_only_ = v;
  Changed(Prop::kStyle);
  return *this;
}

std::string Control::list(int i) const {
  if (i < 0 || i >= list_count()) return "";
  return items_[i].text;
}

Control& Control::SetList(int i, std::string_view text) {
  if (i < 0 || i >= list_count()) return *this;
  items_[i].text = text;
  if (i == list_index_ && kind_ != ControlKind::kListBox) text_ = text;
  Changed(Prop::kItems);
  return *this;
}

int Control::AddItem(std::string_view text, int at) {
  if (at < 0 || at > list_count()) at = list_count();
  items_.insert(items_.begin() + at, Item{std::string(text), 0});
  if (list_index_ >= at) ++list_index_;
  Changed(Prop::kItems);
  return at;
}

Control& Control::RemoveItem(int i) {
  if (i < 0 || i >= list_count()) return *this;
  items_.erase(items_.begin() + i);
  if (list_index_ == i) {
    list_index_ = -1;
    if (list_only_ || kind_ == ControlKind::kDriveList) text_.clear();
  } else if (list_index_ > i) {
    --list_index_;
  }
  Changed(Prop::kItems);
  return *this;
}

Control& Control::Clear() {
  if (kind_ == ControlKind::kRichTextBox || kind_ == ControlKind::kTextBox) return *this;
  items_.clear();
  list_index_ = -1;
  if (kind_ == ControlKind::kComboBox || kind_ == ControlKind::kDriveList) text_.clear();
  Changed(Prop::kItems);
  return *this;
}

long Control::item_data(int i) const {
  if (i < 0 || i >= list_count()) return 0;
  return items_[i].data;
}

Control& Control::SetItemData(int i, long data) {
  if (i >= 0 && i < list_count()) items_[i].data = data;
  return *this;
}

int Control::FindItem(std::string_view text) const {
  for (int i = 0; i < list_count(); ++i) {
    if (items_[i].text == text) return i;
  }
  return -1;
}

Control& Control::SetListIndex(int i) {
  if (!IsListKind(kind_) || i < -1 || i >= list_count() || i == list_index_) return *this;
  UserChoose(i);
  return *this;
}

// ---- Value ----

Control& Control::SetValue(int v) {
  switch (kind_) {
    case ControlKind::kCheckBox:
      v = Clamp(v, 0, 2);
      break;
    case ControlKind::kOptionButton:
      v = v != 0 ? 1 : 0;
      break;
    case ControlKind::kScrollBar:
      v = Clamp(v, std::min(min_, max_), std::max(min_, max_));
      break;
    default:
      break;
  }
  if (v == value_) return *this;
  value_ = v;
  if (kind_ == ControlKind::kOptionButton && v == 1) {
    // Option buttons of one container form a group: choosing one clears the others.
    for (Control* other : form_->controls()) {
      if (other != this && other->kind_ == ControlKind::kOptionButton &&
          other->container_ == container_ && other->container_page_ == container_page_ &&
          other->value_ != 0) {
        other->value_ = 0;
        other->Changed(Prop::kValue);
      }
    }
  }
  Changed(Prop::kValue);
  Form::EventScope scope(*form_);
  if (kind_ == ControlKind::kScrollBar) {
    OnChange.Raise(*this);
  } else if (kind_ == ControlKind::kCheckBox || (kind_ == ControlKind::kOptionButton && v == 1)) {
    OnClick.Raise(*this);
  }
  return *this;
}

Control& Control::SetRange(int min, int max) {
  if (min == min_ && max == max_) return *this;
  min_ = min;
  max_ = max;
  Changed(Prop::kRange);
  int clamped = Clamp(value_, std::min(min_, max_), std::max(min_, max_));
  if (clamped != value_) SetValue(clamped);
  return *this;
}

Control& Control::SetMax(int max) { return SetRange(min_, max); }

Control& Control::SetChanges(int small_change, int large_change) {
  small_change_ = std::max(small_change, 1);
  large_change_ = std::max(large_change, 1);
  Changed(Prop::kRange);
  return *this;
}

Control& Control::SetHorizontal(bool v) {
  if (v == horizontal_) return *this;
  horizontal_ = v;
  Changed(Prop::kStyle);
  return *this;
}

Control& Control::SetGraphical(bool v) {
  if (v == graphical_) return *this;
  graphical_ = v;
  Changed(Prop::kStyle);
  return *this;
}

// ---- Tab strip ----

int Control::AddTab(std::string_view caption) {
  tabs_.push_back(Tab{std::string(caption)});
  Changed(Prop::kTabs);
  return tab_count() - 1;
}

Control& Control::SetTabCount(int n) {
  n = std::max(n, 0);
  if (n == tab_count()) return *this;
  tabs_.resize(n);
  Changed(Prop::kTabs);
  if (tab_ >= n && n > 0) {
    previous_tab_ = tab_;
    tab_ = n - 1;
    Changed(Prop::kCurrentTab);
  }
  return *this;
}

std::string Control::tab_caption(int i) const {
  return i >= 0 && i < tab_count() ? tabs_[i].caption : "";
}

Control& Control::SetTabCaption(int i, std::string_view caption) {
  if (i < 0 || i >= tab_count()) return *this;
  tabs_[i].caption = caption;
  Changed(Prop::kTabs);
  return *this;
}

bool Control::tab_enabled(int i) const { return i >= 0 && i < tab_count() && tabs_[i].enabled; }

Control& Control::SetTabEnabled(int i, bool v) {
  if (i < 0 || i >= tab_count()) return *this;
  tabs_[i].enabled = v;
  Changed(Prop::kTabs);
  return *this;
}

bool Control::tab_visible(int i) const { return i >= 0 && i < tab_count() && tabs_[i].visible; }

Control& Control::SetTabVisible(int i, bool v) {
  if (i < 0 || i >= tab_count()) return *this;
  tabs_[i].visible = v;
  Changed(Prop::kTabs);
  return *this;
}

Control& Control::SetTab(int i) {
  if (i < 0 || i >= tab_count() || i == tab_) return *this;
  previous_tab_ = tab_;
  tab_ = i;
  Changed(Prop::kCurrentTab);
  Form::EventScope scope(*form_);
  OnClick.Raise(*this);
  return *this;
}

// ---- Timer ----

Control& Control::SetInterval(int ms) {
  if (ms == interval_) return *this;
  interval_ = std::max(ms, 0);
  RestartTimer();
  Changed(Prop::kTimer);
  return *this;
}

void Control::RestartTimer() { timer_started_ = CurrentBackend().NowMs(); }

long long Control::timer_due() const {
  if (kind_ != ControlKind::kTimer || !enabled_ || interval_ <= 0) return -1;
  return timer_started_ + interval_;
}

void Control::FireTimer() {
  if (timer_due() < 0) return;
  RestartTimer();
  Form::EventScope scope(*form_);
  OnTimer.Raise(*this);
}

}  // namespace ui
