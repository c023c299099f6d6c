#include "ui/control.h"

#include <algorithm>
#include <utility>

#include "ui/backend.h"
#include "ui/form.h"

namespace ui {
namespace {

bool IsListKind(ControlKind k) {
  return k == ControlKind::kListBox || k == ControlKind::kComboBox || k == ControlKind::kDriveList;
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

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

// ---- Selection ----

void Control::ClampSelection() {
  int len = static_cast<int>(text().size());
  sel_start_ = Clamp(sel_start_, 0, len);
  sel_length_ = Clamp(sel_length_, 0, len - sel_start_);
}

std::string Control::sel_text() const {
  std::string t = text();
  int start = Clamp(sel_start_, 0, static_cast<int>(t.size()));
  return t.substr(start, sel_length_);
}

Control& Control::SetSelStart(int pos) { return SetSelection(pos, 0); }

Control& Control::SetSelLength(int len) { return SetSelection(sel_start_, len); }

Control& Control::SetSelection(int start, int length) {
  int old_start = sel_start_, old_length = sel_length_;
  sel_start_ = start;
  sel_length_ = length;
  ClampSelection();
  if (sel_start_ != old_start || sel_length_ != old_length) Changed(Prop::kSelection);
  return *this;
}

Control& Control::SetSelText(std::string_view text) {
  if (!TakesText()) return *this;
  ClampSelection();
  int start = sel_start_;
  int removed = sel_length_;
  if (removed == 0 && text.empty()) return *this;
  if (kind_ == ControlKind::kRichTextBox) {
    rich_->Replace(start, removed, text, rich_->CaretFormat(start));
  } else {
    text_.replace(start, removed, text);
  }
  sel_start_ = start + static_cast<int>(text.size());
  sel_length_ = 0;
  Changed(Prop::kText);
  Changed(Prop::kSelection);
  RaiseChange();
  return *this;
}

// ---- Rich text ----

std::string Control::text_rtf() const { return rich_->Rtf(); }

Control& Control::SetTextRtf(std::string_view rtf) {
  RichText doc;
  doc.SetRtf(rtf);
  if (doc == *rich_) return *this;
  *rich_ = std::move(doc);
  sel_start_ = 0;
  sel_length_ = 0;
  Changed(Prop::kText);
  Changed(Prop::kSelection);
  RaiseChange();
  return *this;
}

CharFormat Control::sel_format() const {
  return sel_length_ > 0 ? rich_->FormatAt(sel_start_) : rich_->CaretFormat(sel_start_);
}

bool Control::sel_underline() const {
  if (sel_length_ == 0) return rich_->CaretFormat(sel_start_).underline;
  int end = sel_start_ + sel_length_;
  for (const TextRun& run : rich_->runs()) {
    if (run.start < end && run.start + run.length > sel_start_ && !run.format.underline) {
      return false;
    }
  }
  return true;
}

bool Control::sel_bold() const { return sel_format().bold; }

double Control::sel_font_size() const {
  double size = sel_format().size;
  return size > 0 ? size : font_.size;
}

Control& Control::SetSelFontSize(double points) {
  rich_->ChangeFormat(sel_start_, sel_length_, [points](CharFormat& f) { f.size = points; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelBold(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.bold = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelItalic(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.italic = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelUnderline(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.underline = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelColor(std::optional<Color> c) {
  rich_->ChangeFormat(sel_start_, sel_length_, [c](CharFormat& f) { f.color = c; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelIndent(int left_indent, int first_line_indent) {
  ParaFormat p = rich_->ParagraphAt(sel_start_);
  p.left_indent = left_indent;
  p.first_line_indent = first_line_indent;
  rich_->SetParagraphFormat(sel_start_, sel_length_, p);
  Changed(Prop::kText);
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
