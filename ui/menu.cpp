#include "ui/menu.h"

#include "ui/form.h"

namespace ui {

Menu::Menu(Form& form, Menu* parent, std::string name, std::string_view caption)
    : form_(&form), parent_(parent), name_(std::move(name)), caption_(caption) {}

void Menu::Changed(MenuProp what) { form_->NotifyMenu(*this, what); }

Menu& Menu::SetCaption(std::string_view caption) {
  if (caption == caption_) return *this;
  caption_ = caption;
  Changed(MenuProp::kCaption);
  return *this;
}

Menu& Menu::SetEnabled(bool v) {
  if (v == enabled_) return *this;
  enabled_ = v;
  Changed(MenuProp::kEnabled);
  return *this;
}

Menu& Menu::SetVisible(bool v) {
  if (v == visible_) return *this;
  visible_ = v;
  Changed(MenuProp::kVisible);
  return *this;
}

Menu& Menu::SetChecked(bool v) {
  if (v == checked_) return *this;
  checked_ = v;
  Changed(MenuProp::kChecked);
  return *this;
}

Menu& Menu::Add(std::string name, std::string_view caption) {
  items_.push_back(std::unique_ptr<Menu>(new Menu(*form_, this, std::move(name), caption)));
  Menu& added = *items_.back();
  form_->NotifyMenuAdded(added);
  return added;
}

Menu* Menu::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& item : items_) {
    if (Menu* found = item->Find(name)) return found;
  }
  return nullptr;
}

bool Menu::UserClick() {
  for (const Menu* m = this; m != nullptr; m = m->parent_) {
    if (!m->enabled_) return false;
  }
  if (is_separator()) return false;
  Form::EventScope scope(*form_);
  OnClick.Raise(*this);
  return true;
}

}  // namespace ui
