// Menus of a form: the menu bar, its submenus, and hidden menus used as pop-up menus.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/events.h"

namespace ui {

class Form;

enum class MenuProp { kCaption, kEnabled, kVisible, kChecked, kItems };

class Menu {
 public:
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& name() const { return name_; }
  Form& form() const { return *form_; }
  Menu* parent() const { return parent_; }  // nullptr for the menu bar itself

  // Caption "-" makes a separator.
  const std::string& caption() const { return caption_; }
  Menu& SetCaption(std::string_view caption);
  bool enabled() const { return enabled_; }
  Menu& SetEnabled(bool v);
  bool visible() const { return visible_; }
  Menu& SetVisible(bool v);
  bool checked() const { return checked_; }
  Menu& SetChecked(bool v);
  bool is_separator() const { return caption_ == "-"; }

  // Adds an entry (a command, or a submenu once it has entries of its own).
  Menu& Add(std::string name, std::string_view caption);
  const std::vector<std::unique_ptr<Menu>>& items() const { return items_; }
  // This menu or an entry below it with that name.
  Menu* Find(std::string_view name);

  Event<Menu> OnClick;

  // The user chose this entry: Click fires when it and its parents are enabled. Returns
  // whether it fired.
  bool UserClick();

 private:
  friend class Form;
  Menu(Form& form, Menu* parent, std::string name, std::string_view caption);
  void Changed(MenuProp what);

  Form* form_;
  Menu* parent_;
  std::string name_;
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  std::vector<std::unique_ptr<Menu>> items_;
};

}  // namespace ui
