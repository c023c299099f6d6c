#include "ui/control.h"

#include <algorithm>
#include <utility>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/internal.h"

namespace ui {

using detail::Clamp;
using detail::IsListKind;

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      return "label";
    case ControlKind::kTextBox:
      return "text box";
    case ControlKind::kRichTextBox:
      return "rich text box";
    case ControlKind::kComboBox:
      return "combo";
    case ControlKind::kListBox:
      return "list box";
    case ControlKind::kButton:
      return "button";
    case ControlKind::kCheckBox:
      return "check box";
    case ControlKind::kOptionButton:
      return "option button";
    case ControlKind::kFrame:
      return "frame";
    case ControlKind::kTabStrip:
      return "tab strip";
    case ControlKind::kPicture:
      return "picture";
    case ControlKind::kLine:
      return "line";
    case ControlKind::kScrollBar:
      return "scroll bar";
    case ControlKind::kTimer:
      return "timer";
    case ControlKind::kDriveList:
      return "drive list";
  }
  return "control";
}

Control::Control(Form& form, ControlKind kind, std::string name, int index, bool design_time)
    : form_(&form),
      kind_(kind),
      name_(std::move(name)),
      index_(index),
      design_time_(design_time),
      rich_(std::make_unique<RichText>()) {
  switch (kind) {
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kPicture:
    case ControlKind::kLine:
    case ControlKind::kTimer:
      tab_stop_ = false;
      break;
    default:
      break;
  }
}

Control::~Control() = default;

void Control::CopyFrom(const Control& model) {
  container_ = model.container_;
  container_page_ = model.container_page_;
  left_ = model.left_;
  top_ = model.top_;
  width_ = model.width_;
  height_ = model.height_;
  x1_ = model.x1_;
  y1_ = model.y1_;
  x2_ = model.x2_;
  y2_ = model.y2_;
  border_width_ = model.border_width_;
  caption_ = model.caption_;
  text_ = model.text_;
  tag_ = model.tag_;
  tool_tip_ = model.tool_tip_;
  picture_ = model.picture_;
  visible_ = false;  // a loaded element is hidden until shown
  enabled_ = model.enabled_;
  locked_ = model.locked_;
  tab_stop_ = model.tab_stop_;
  multi_line_ = model.multi_line_;
  password_char_ = model.password_char_;
  back_color_ = model.back_color_;
  fore_color_ = model.fore_color_;
  border_color_ = model.border_color_;
  font_ = model.font_;
  list_only_ = model.list_only_;
  items_ = model.items_;
  list_index_ = model.list_index_;
  value_ = model.value_;
  min_ = model.min_;
  max_ = model.max_;
  small_change_ = model.small_change_;
  large_change_ = model.large_change_;
  horizontal_ = model.horizontal_;
  graphical_ = model.graphical_;
  *rich_ = *model.rich_;
  tabs_ = model.tabs_;
  tab_ = model.tab_;
  interval_ = model.interval_;
  OnClick = model.OnClick;
  OnDblClick = model.OnDblClick;
  OnChange = model.OnChange;
  OnKeyDown = model.OnKeyDown;
  OnKeyUp = model.OnKeyUp;
  OnKeyPress = model.OnKeyPress;
  OnGotFocus = model.OnGotFocus;
  OnLostFocus = model.OnLostFocus;
  OnMouseDown = model.OnMouseDown;
  OnMouseMove = model.OnMouseMove;
  OnMouseUp = model.OnMouseUp;
  OnTimer = model.OnTimer;
}

void Control::Changed(Prop what) { form_->NotifyControl(*this, what); }

// ---- Container and geometry ----

Control& Control::SetContainer(Control* frame_or_tabs, int page) {
  if (frame_or_tabs == this) return *this;
  container_ = frame_or_tabs;
  container_page_ =
      (frame_or_tabs && frame_or_tabs->kind_ == ControlKind::kTabStrip) ? std::max(page, 0) : -1;
  Changed(Prop::kContainer);
  return *this;
}

Control& Control::Move(int left, int top) { return Move(left, top, width_, height_); }

Control& Control::Move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return *this;
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Changed(Prop::kBounds);
  return *this;
}

Control& Control::SetLeft(int v) { return Move(v, top_, width_, height_); }
Control& Control::SetTop(int v) { return Move(left_, v, width_, height_); }
Control& Control::SetWidth(int v) { return Move(left_, top_, v, height_); }
Control& Control::SetHeight(int v) { return Move(left_, top_, width_, v); }
Control& Control::SetSize(int width, int height) { return Move(left_, top_, width, height); }

Control& Control::SetLine(int x1, int y1, int x2, int y2) {
  if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) return *this;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  Changed(Prop::kLine);
  return *this;
}
Control& Control::SetY1(int v) { return SetLine(x1_, v, x2_, y2_); }
Control& Control::SetY2(int v) { return SetLine(x1_, y1_, x2_, v); }

Control& Control::SetBorderWidth(int pixels) {
  if (pixels == border_width_) return *this;
  border_width_ = std::max(pixels, 0);
  Changed(Prop::kLine);
  return *this;
}

// ---- Texts ----

Control& Control::SetCaption(std::string_view caption) {
  if (caption == caption_) return *this;
  caption_ = caption;
  Changed(Prop::kCaption);
  if (kind_ == ControlKind::kLabel) RaiseChange();
  return *this;
}

bool Control::TakesText() const {
  return kind_ == ControlKind::kTextBox || kind_ == ControlKind::kRichTextBox ||
         (kind_ == ControlKind::kComboBox && !list_only_);
}

bool Control::IsEditable() const { return TakesText() && !locked_; }

std::string Control::text() const {
  switch (kind_) {
    case ControlKind::kRichTextBox:
      return rich_->text();
    case ControlKind::kTextBox:
    case ControlKind::kComboBox:
    case ControlKind::kDriveList:
      return text_;
    case ControlKind::kListBox:
      return list(list_index_);
    default:
      return caption_;
  }
}

void Control::SetTextSilently(std::string_view text) {
  if (kind_ == ControlKind::kRichTextBox) {
    rich_->SetPlainText(text);
  } else {
    text_ = text;
  }
  sel_start_ = 0;
  sel_length_ = 0;
}

void Control::RaiseChange() {
  Form::EventScope scope(*form_);
  OnChange.Raise(*this);
}

Control& Control::SetText(std::string_view text) {
  if (TakesText()) {
    if (text == this->text()) return *this;
    SetTextSilently(text);
    if (kind_ == ControlKind::kComboBox) list_index_ = FindItem(text);
    Changed(Prop::kText);
    Changed(Prop::kSelection);
    RaiseChange();
    return *this;
  }
  if (IsListKind(kind_)) {
    // A choice-only list takes a text only as one of its entries.
    int i = FindItem(text);
    if (i >= 0) SetListIndex(i);
    return *this;
  }
  return SetCaption(text);
}

Control& Control::SetTag(std::string_view tag) {
  if (tag == tag_) return *this;
  tag_ = tag;
  Changed(Prop::kTag);
  return *this;
}

Control& Control::SetToolTip(std::string_view text) {
  if (text == tool_tip_) return *this;
  tool_tip_ = text;
  Changed(Prop::kToolTip);
  return *this;
}

Control& Control::SetPicture(std::string_view path) {
  if (path == picture_) return *this;
  picture_ = path;
  Changed(Prop::kPicture);
  return *this;
}

// ---- State ----

bool Control::shown() const {
  if (!visible_) return false;
  if (container_ == nullptr) return true;
  if (container_->kind_ == ControlKind::kTabStrip && container_->tab_ != container_page_) {
    return false;
  }
  return container_->shown();
}

bool Control::usable() const {
  if (!enabled_ || !form_->enabled()) return false;
  return container_ == nullptr || container_->usable();
}

Control& Control::SetVisible(bool v) {
  if (v == visible_) return *this;
  visible_ = v;
  Changed(Prop::kVisible);
  if (!v && form_->active_control() == this) form_->SetFocusTo(nullptr, true);
  return *this;
}

Control& Control::SetEnabled(bool v) {
  if (v == enabled_) return *this;
  enabled_ = v;
  Changed(kind_ == ControlKind::kTimer ? Prop::kTimer : Prop::kEnabled);
  if (kind_ == ControlKind::kTimer) RestartTimer();
  return *this;
}

Control& Control::SetLocked(bool v) {
  if (v == locked_) return *this;
  locked_ = v;
  Changed(Prop::kLocked);
  return *this;
}

Control& Control::SetTabStop(bool v) {
  if (v == tab_stop_) return *this;
  tab_stop_ = v;
  Changed(Prop::kStyle);
  return *this;
}

int Control::tab_index() const { return form_->TabIndexOf(*this); }

Control& Control::SetTabIndex(int i) {
  form_->MoveInTabOrder(*this, i);
  return *this;
}

Control& Control::SetMultiLine(bool v) {
  if (v == multi_line_) return *this;
  multi_line_ = v;
  Changed(Prop::kStyle);
  return *this;
}

Control& Control::SetPasswordChar(char c) {
  if (c == password_char_) return *this;
  password_char_ = c;
  Changed(Prop::kStyle);
  return *this;
}

// ---- Look ----

Control& Control::SetBackColor(std::optional<Color> c) {
  if (c == back_color_) return *this;
  back_color_ = c;
  Changed(Prop::kColors);
  return *this;
}

Control& Control::SetForeColor(std::optional<Color> c) {
  if (c == fore_color_) return *this;
  fore_color_ = c;
  Changed(Prop::kColors);
  return *this;
}

Control& Control::SetBorderColor(std::optional<Color> c) {
  if (c == border_color_) return *this;
  border_color_ = c;
  Changed(Prop::kColors);
  return *this;
}

Control& Control::SetFont(const Font& font) {
  if (font == font_) return *this;
  font_ = font;
  Changed(Prop::kFont);
  return *this;
}

Control& Control::SetFontName(std::string_view name) {
  Font f = font_;
  f.name = name;
  return SetFont(f);
}

Control& Control::SetFontSize(double points) {
  Font f = font_;
  f.size = std::max(points, 1.0);
  return SetFont(f);
}

Control& Control::SetFontBold(bool v) {
  Font f = font_;
  f.bold = v;
  return SetFont(f);
}

}  // namespace ui
