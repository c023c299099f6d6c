#include "ui/form.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/internal.h"

namespace ui {

// ---- ControlArray ----

Control* ControlArray::operator[](int i) const {
  auto it = elements_.find(i);
  return it == elements_.end() ? nullptr : it->second;
}

int ControlArray::UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }

int ControlArray::LBound() const { return elements_.empty() ? -1 : elements_.begin()->first; }

std::vector<Control*> ControlArray::Elements() const {
  std::vector<Control*> out;
  out.reserve(elements_.size());
  for (const auto& [index, control] : elements_) out.push_back(control);
  return out;
}

Control* ControlArray::Load(int i) {
  if (i < 0 || elements_.empty() || Exists(i)) return nullptr;
  const Control& model = *elements_.begin()->second;
  Control& c = form_->Create(model.kind(), name_, i, /*design_time=*/false);
  c.CopyFrom(model);
  for (FormObserver* o : form_->observers()) o->ControlAdded(c);
  return &c;
}

Control* ControlArray::LoadNext() { return Load(UBound() + 1); }

bool ControlArray::Unload(int i) {
  Control* c = (*this)[i];
  return c != nullptr && form_->UnloadControl(*c);
}

// ---- Form ----

Form::Form(std::string name)
    : name_(std::move(name)),
      no_array_(new ControlArray(*this, "")),
      menu_bar_(new Menu(*this, nullptr, "", "")) {}

Form::~Form() {
  for (Form* other : LoadedForms()) {
    if (other->owner_ == this) other->owner_ = nullptr;
  }
  if (loaded_) CurrentBackend().FormUnloaded(*this);
  CurrentBackend().FormDestroyed(*this);
  runtime::FormDestroyed(*this);
  observers_.clear();
}

void Form::Notify(FormProp what) {
  for (FormObserver* o : observers_) o->FormChanged(*this, what);
}

void Form::NotifyControl(Control& c, Prop what) {
  for (FormObserver* o : observers_) o->ControlChanged(c, what);
}

void Form::NotifyMenu(Menu& m, MenuProp what) {
  for (FormObserver* o : observers_) o->MenuChanged(m, what);
}

void Form::NotifyMenuAdded(Menu& m) {
  for (FormObserver* o : observers_) o->MenuAdded(m);
}

void Form::AddObserver(FormObserver* o) {
  if (o != nullptr && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) {
    observers_.push_back(o);
  }
}

void Form::RemoveObserver(FormObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// ---- Window properties ----

Form& Form::SetCaption(std::string_view caption) {
  if (caption == caption_) return *this;
  caption_ = caption;
  Notify(FormProp::kCaption);
  return *this;
}

Form& Form::Move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return *this;
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Notify(FormProp::kBounds);
  if (resized && loaded_) {
    EventScope scope(*this);
    OnResize.Raise(*this);
  }
  return *this;
}

Form& Form::Move(int left, int top) { return Move(left, top, width_, height_); }

Form& Form::SetSize(int width, int height) { return Move(left_, top_, width, height); }

Form& Form::SetBackColor(std::optional<Color> c) {
  if (c == back_color_) return *this;
  back_color_ = c;
  Notify(FormProp::kColors);
  return *this;
}

Form& Form::SetPicture(std::string_view path) {
  if (path == picture_) return *this;
  picture_ = path;
  Notify(FormProp::kPicture);
  return *this;
}

Form& Form::SetWindowState(WindowState s) {
  if (s == window_state_) return *this;
  window_state_ = s;
  Notify(FormProp::kWindowState);
  return *this;
}

Form& Form::SetEnabled(bool v) {
  if (v == enabled_) return *this;
  enabled_ = v;
  Notify(FormProp::kEnabled);
  return *this;
}

Form& Form::SetKeyPreview(bool v) {
  key_preview_ = v;
  return *this;
}

Form& Form::SetDefaultButton(Control* button) {
  if (button == default_button_) return *this;
  default_button_ = button;
  Notify(FormProp::kButtons);
  return *this;
}

Form& Form::SetCancelButton(Control* button) {
  if (button == cancel_button_) return *this;
  cancel_button_ = button;
  Notify(FormProp::kButtons);
  return *this;
}

Form& Form::SetCloseOnEscape(bool v) {
  close_on_escape_ = v;
  return *this;
}

// ---- Controls ----

Control& Form::Create(ControlKind kind, std::string name, int index, bool design_time) {
  owned_.push_back(std::unique_ptr<Control>(new Control(*this, kind, name, index, design_time)));
  Control& c = *owned_.back();
  order_.push_back(&c);
  tab_order_.push_back(&c);
  if (index >= 0) {
    auto it = arrays_.find(name);
    if (it == arrays_.end()) {
      it =
          arrays_.emplace(name, std::unique_ptr<ControlArray>(new ControlArray(*this, name))).first;
    }
    it->second->elements_[index] = &c;
  }
  return c;
}

Control& Form::Add(ControlKind kind, std::string name, int index) {
  if (index >= 0) {
    ControlArray& array = Array(name);
    if (Control* existing = array[index]) return *existing;
  }
  Control& c = Create(kind, std::move(name), std::max(index, -1), /*design_time=*/true);
  for (FormObserver* o : observers_) o->ControlAdded(c);
  return c;
}

Control* Form::Find(std::string_view name, int index) const {
  if (index >= 0) {
    auto it = arrays_.find(name);
    return it == arrays_.end() ? nullptr : (*it->second)[index];
  }
  for (Control* c : order_) {
    if (c->index() < 0 && c->name() == name) return c;
  }
  return nullptr;
}

ControlArray& Form::Array(std::string_view name) {
  auto it = arrays_.find(name);
  return it == arrays_.end() ? *no_array_ : *it->second;
}

bool Form::UnloadControl(Control& c) {
  if (&c.form() != this || c.design_time()) return false;
  auto owned = std::find_if(owned_.begin(), owned_.end(),
                            [&c](const std::unique_ptr<Control>& p) { return p.get() == &c; });
  if (owned == owned_.end()) return false;
  for (FormObserver* o : observers_) o->ControlRemoved(c);
  if (focus_ == &c) SetFocusTo(nullptr, true);
  if (default_button_ == &c) default_button_ = nullptr;
  if (cancel_button_ == &c) cancel_button_ = nullptr;
  // Controls inside an unloaded frame move to the frame's own container.
  for (Control* other : order_) {
    if (other->container_ == &c) {
      other->container_ = c.container_;
      other->container_page_ = c.container_page_;
    }
  }
  order_.erase(std::find(order_.begin(), order_.end(), &c));
  tab_order_.erase(std::find(tab_order_.begin(), tab_order_.end(), &c));
  auto array = arrays_.find(c.name());
  if (array != arrays_.end()) array->second->elements_.erase(c.index());
  std::unique_ptr<Control> gone = std::move(*owned);
  owned_.erase(owned);
  // A handler may be unloading its own control: keep it until the event returns.
  if (event_depth_ > 0) unloaded_.push_back(std::move(gone));
  return true;
}

Form::EventScope::EventScope(Form& f) : form_(f) { ++form_.event_depth_; }

Form::EventScope::~EventScope() {
  if (--form_.event_depth_ == 0) form_.unloaded_.clear();
}

// ---- Menus ----

Menu& Form::AddMenu(std::string name, std::string_view caption) {
  return menu_bar_->Add(std::move(name), caption);
}

void Form::PopupMenu(Menu& menu) { CurrentBackend().PopupMenu(*this, menu); }

// ---- Life cycle ----

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  shown_since_load_ = false;
  runtime::FormLoaded(*this);
  CurrentBackend().FormLoaded(*this);
  EventScope scope(*this);
  OnLoad.Raise(*this);
}

bool Form::active() const { return ActiveForm() == this; }

void Form::SetVisibleFlag(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Notify(FormProp::kVisible);
}

void Form::FirstShowing() {
  if (shown_since_load_) return;
  shown_since_load_ = true;
  // Windows lay out their controls in Resize, which the first showing fires.
  EventScope scope(*this);
  OnResize.Raise(*this);
}

// The form active when a hidden form is shown becomes its owner.
void Form::TakeOwnerOnShowing() {
  if (visible_) return;
  Form* active = ActiveForm();
  owner_ = active != this ? active : nullptr;
}

// Showing a form already shown brings its window to the front, as it stands.
void Form::Show() {
  Load();
  if (!loaded_) return;  // OnLoad unloaded it
  const bool was_visible = visible_;
  TakeOwnerOnShowing();
  SetVisibleFlag(true);
  CurrentBackend().ShowForm(*this);
  if (!was_visible) FirstShowing();
  EventScope scope(*this);
  runtime::Activate(*this);
}

void Form::ShowModal() {
  Load();
  if (!loaded_) return;
  TakeOwnerOnShowing();
  modal_ = true;
  SetVisibleFlag(true);
  FirstShowing();
  {
    EventScope scope(*this);
    runtime::Activate(*this);
  }
  if (visible_) CurrentBackend().RunModal(*this);
  modal_ = false;
}

void Form::Hide() {
  if (!visible_) return;
  SetVisibleFlag(false);
  CurrentBackend().HideForm(*this);
  EventScope scope(*this);
  runtime::FormHidden(*this);
}

// Forms owned by this one go first, as owned windows go with their owner.
void Form::UnloadOwnedForms() {
  const std::vector<Form*> loaded = LoadedForms();  // unloading changes the list
  for (Form* other : loaded) {
    if (other->owner_ == this && other->loaded_) other->Unload();
  }
}

bool Form::Unload() {
  if (!loaded_) return true;
  {
    EventScope scope(*this);
    bool cancel = false;
    OnUnload.Raise(*this, cancel);
    if (cancel) return false;
  }
  UnloadOwnedForms();
  Hide();
  loaded_ = false;
  owner_ = nullptr;
  focus_ = nullptr;
  CurrentBackend().FormUnloaded(*this);
  runtime::FormUnloaded(*this);
  return true;
}

// ---- Focus ----

void Form::SetFocusTo(Control* c, bool notify_renderer) {
  if (c == focus_) return;
  Control* old = focus_;
  focus_ = c;
  if (notify_renderer) {
    for (FormObserver* o : observers_) o->FocusChanged(c);
  }
  EventScope scope(*this);
  if (old != nullptr) old->OnLostFocus.Raise(*old);
  // A LostFocus handler may have moved the focus elsewhere already.
  if (c != nullptr && focus_ == c) c->OnGotFocus.Raise(*c);
}

int Form::TabIndexOf(const Control& c) const {
  auto it = std::find(tab_order_.begin(), tab_order_.end(), &c);
  return it == tab_order_.end() ? -1 : static_cast<int>(it - tab_order_.begin());
}

void Form::MoveInTabOrder(Control& c, int i) {
  const int from = TabIndexOf(c);
  if (from < 0) return;
  const int to = std::clamp(i, 0, static_cast<int>(tab_order_.size()) - 1);
  if (to == from) return;
  tab_order_.erase(tab_order_.begin() + from);
  tab_order_.insert(tab_order_.begin() + to, &c);
  Notify(FormProp::kTabOrder);
}

Control* Form::NextInTabOrder(Control* from, bool backwards) const {
  int n = static_cast<int>(tab_order_.size());
  if (n == 0) return nullptr;
  const int start = from ? TabIndexOf(*from) : -1;
  for (int step = 1; step <= n; ++step) {
    int i = start < 0 ? (backwards ? n - step : step - 1)
                      : ((start + (backwards ? -step : step)) % n + n) % n;
    Control* c = tab_order_[i];
    if (c != from && c->tab_stop() && c->can_take_focus()) return c;
  }
  return nullptr;
}

// ---- Input from the user ----

void Form::UserFocus(Control* c) {
  if (c != nullptr && (&c->form() != this || !c->can_take_focus())) return;
  SetFocusTo(c, /*notify_renderer=*/false);
}

bool Form::UserClose() { return Unload(); }

bool Form::UserDialogKey(Control* in, int key_code) {
  Control* button = nullptr;
  if (key_code == key::kEscape) button = cancel_button_;
  if (key_code == key::kReturn && (in == nullptr || in->kind() != ControlKind::kButton)) {
    button = default_button_;
  }
  if (button != nullptr && button->shown() && button->usable()) {
    button->UserClick();
    return true;
  }
  if (key_code == key::kEscape && cancel_button_ == nullptr && close_on_escape_) {
    UserClose();
    return true;
  }
  return false;
}

void Form::UserActivate() {
  if (!visible_) return;
  EventScope scope(*this);
  runtime::Activate(*this);
}

void Form::UserResize(int width, int height) { Move(left_, top_, width, height); }

}  // namespace ui
