// A window of the system, modelled as a Windows form: named controls and control arrays in
// creation order, menus, load / activate / unload, shown modal or modeless.
//
// A window is a class deriving from Form that adds its design-time controls in its
// constructor and sets their handlers (see ui/README.md):
//
//   class FormClave : public ui::Form {
//    public:
//     FormClave() : Form("FClaves") {
//       SetCaption("Quillor - Clave").Move(0, 0, 4000, 2000);
//       Aceptar.OnClick = [this] { Hide(); };
//     }
//     ui::Control& TxtClave = Add(ui::ControlKind::kTextBox, "TxtClave").Move(120, 120, 2000, 315);
//     ui::Control& Aceptar = Add(ui::ControlKind::kButton, "Aceptar").SetCaption("Aceptar");
//   };
//
// Control arrays: Add(kind, name, 0) makes design-time element 0; Array(name).Load(i) makes
// run-time elements that copy element 0's look, texts, container and handlers (hidden, as in
// Windows forms). Only run-time elements can be unloaded.
//
// Threading: forms belong to the one user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/types.h"

namespace ui {

enum class FormProp {
  kCaption,
  kBounds,
  kVisible,
  kEnabled,
  kColors,
  kPicture,
  kWindowState,
  kButtons,   // default or cancel button
  kTabOrder,  // a control's tab index was set
};
enum class WindowState { kNormal, kMinimized, kMaximized };

// What a renderer learns of a form. Calls arrive after the model has changed; a renderer
// that pushes a user's change back (Control::User...) receives the change again and should
// skip writing a value its widget already holds. Controls that exist when the observer is
// added are not announced: the renderer walks controls() then.
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  virtual void ControlAdded(Control&) {}
  // Before the control is destroyed.
  virtual void ControlRemoved(Control&) {}
  virtual void ControlChanged(Control&, Prop) {}
  virtual void FormChanged(Form&, FormProp) {}
  // A menu entry was added (its parent() holds it) or changed.
  virtual void MenuAdded(Menu&) {}
  virtual void MenuChanged(Menu&, MenuProp) {}
  // The focus moved by code or by the user (nullptr: no control has it).
  virtual void FocusChanged(Control*) {}
};

// The elements of one control array, by element number.
class ControlArray {
 public:
  const std::string& name() const { return name_; }
  // Element i, or nullptr when it is not loaded.
  Control* operator[](int i) const;
  bool Exists(int i) const { return elements_.count(i) != 0; }
  // Highest and lowest element numbers (-1 when the array is empty).
  int UBound() const;
  int LBound() const;
  int Count() const { return static_cast<int>(elements_.size()); }
  // Elements in index order.
  std::vector<Control*> Elements() const;

  // Loads element i as a copy of the lowest element, hidden, at the end of the window's order
  // of controls. nullptr when i < 0, i is loaded, or the array has no element to copy.
  Control* Load(int i);
  // Loads element UBound() + 1.
  Control* LoadNext();
  // Unloads element i. False when it is not loaded or is a design-time element.
  bool Unload(int i);

 private:
  friend class Form;
  ControlArray(Form& form, std::string name) : form_(&form), name_(std::move(name)) {}
  Form* form_;
  std::string name_;
  std::map<int, Control*> elements_;
};

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  // ---- Window properties ----
  const std::string& caption() const { return caption_; }
  Form& SetCaption(std::string_view caption);
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Form& Move(int left, int top, int width, int height);
  Form& Move(int left, int top);
  Form& SetSize(int width, int height);
  const std::optional<Color>& back_color() const { return back_color_; }
  Form& SetBackColor(std::optional<Color> c);
  const std::string& picture() const { return picture_; }
  Form& SetPicture(std::string_view path);
  WindowState window_state() const { return window_state_; }
  Form& SetWindowState(WindowState s);
  bool enabled() const { return enabled_; }
  Form& SetEnabled(bool v);
  // KeyDown and KeyPress reach the form's handlers before the control's.
  bool key_preview() const { return key_preview_; }
  Form& SetKeyPreview(bool v);
  // Enter pressed in a control other than a button clicks the default button; Esc clicks
  // the cancel button (nullptr: none).
  Control* default_button() const { return default_button_; }
  Form& SetDefaultButton(Control* button);
  Control* cancel_button() const { return cancel_button_; }
  Form& SetCancelButton(Control* button);
  // Esc closes the form (as its close box does: Unload, which may cancel) when it has no
  // cancel button.
  bool close_on_escape() const { return close_on_escape_; }
  Form& SetCloseOnEscape(bool v);

  // ---- Controls ----
  // Adds a design-time control (index >= 0: element `index` of the control array `name`).
  // The new control is visible, with the kind's usual defaults.
  Control& Add(ControlKind kind, std::string name, int index = -1);
  // The control outside any array named `name` (index -1), or element `index` of the array.
  Control* Find(std::string_view name, int index = -1) const;
  // The array `name` (an empty array when there is none).
  ControlArray& Array(std::string_view name);
  // Every control, in creation order ("the window's order of controls"). Loading or
  // unloading controls changes the vector: a loop that may do so (directly or through an
  // event) iterates a copy.
  const std::vector<Control*>& controls() const { return order_; }
  // Unloads a run-time array element; false for design-time controls.
  bool UnloadControl(Control& c);

  // ---- Menus ----
  Menu& menu_bar() { return *menu_bar_; }
  Menu& AddMenu(std::string name, std::string_view caption);
  Menu* FindMenu(std::string_view name) { return menu_bar_->Find(name); }
  // Shows `menu`'s entries as a pop-up menu and returns after the user's choice (whose Click
  // has then fired) or dismissal.
  void PopupMenu(Menu& menu);

  // ---- Life cycle ----
  // Load fires OnLoad once until the next Unload; Show and ShowModal load first.
  void Load();
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool modal() const { return modal_; }
  bool active() const;
  // The form that was active when this one was last shown from hidden (nullptr: none). Its
  // window stays above the owner's, opens centred on it, and unloads with it.
  Form* owner() const { return owner_; }
  // The first showing after Load fires Resize, then Activate.
  // Shows the form modeless and activates it; a form already shown comes to the front with
  // its controls as they are.
  void Show();
  // Shows the form modal, activates it, and returns once it is hidden or unloaded.
  void ShowModal();
  void Hide();
  // Fires OnUnload (a handler may cancel); then hides the form and marks it unloaded. The
  // controls keep their state. Returns false when cancelled.
  bool Unload();

  // ---- Focus ----
  Control* active_control() const { return focus_; }
  // Every control in tab order (see Control::SetTabIndex).
  const std::vector<Control*>& tab_order() const { return tab_order_; }
  // The next control that can take the focus after `from` in the tab order (wrapping),
  // or nullptr.
  Control* NextInTabOrder(Control* from, bool backwards = false) const;

  // ---- Events ----
  Event<Form> OnLoad;
  Event<Form> OnActivate;
  Event<Form> OnDeactivate;
  Event<Form> OnResize;
  Event<Form, bool&> OnUnload;  // set the flag to cancel
  Event<Form, int&, int> OnKeyDown;
  Event<Form, int&> OnKeyPress;

  // ---- Renderer hook ----
  void AddObserver(FormObserver* o);
  void RemoveObserver(FormObserver* o);
  const std::vector<FormObserver*>& observers() const { return observers_; }

  // ---- Input from the user (renderer, test driver) ----
  // The focus moved to c (nullptr: away from the form's controls).
  void UserFocus(Control* c);
  // The user closed the window: as Unload. Returns false when cancelled.
  bool UserClose();
  // A key that the dialog handles for the whole window, pressed in control `in` (nullptr:
  // on the window itself) after the control's KeyDown: Enter outside a button clicks the
  // default button; Esc clicks the cancel button or, without one, closes a form that
  // closes on Escape. True when the key was used.
  bool UserDialogKey(Control* in, int key_code);
  // The window became the active one.
  void UserActivate();
  void UserResize(int width, int height);

  // Internal: used by controls, arrays and the runtime.
  void NotifyControl(Control& c, Prop what);
  void NotifyMenu(Menu& m, MenuProp what);
  void NotifyMenuAdded(Menu& m);
  // Counts events in progress, so that controls unloaded by their own handlers are freed
  // only when the outermost event returns.
  class EventScope {
   public:
    explicit EventScope(Form& f);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

   private:
    Form& form_;
  };
  void SetVisibleFlag(bool v);
  // Moves the focus: LostFocus of the old control, then GotFocus of the new one.
  void SetFocusTo(Control* c, bool notify_renderer);
  int TabIndexOf(const Control& c) const;
  void MoveInTabOrder(Control& c, int i);

 private:
  friend class ControlArray;
  Control& Create(ControlKind kind, std::string name, int index, bool design_time);
  void Notify(FormProp what);
  void FirstShowing();
  void TakeOwnerOnShowing();
  void UnloadOwnedForms();

  std::string name_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 6000, height_ = 4500;
  std::optional<Color> back_color_;
  std::string picture_;
  WindowState window_state_ = WindowState::kNormal;
  bool enabled_ = true;
  bool key_preview_ = false;
  Control* default_button_ = nullptr;
  Control* cancel_button_ = nullptr;
  bool close_on_escape_ = false;
  Form* owner_ = nullptr;

  bool loaded_ = false;
  bool shown_since_load_ = false;
  bool visible_ = false;
  bool modal_ = false;

  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> order_;
  std::vector<Control*> tab_order_;
  std::map<std::string, std::unique_ptr<ControlArray>, std::less<>> arrays_;
  std::unique_ptr<ControlArray> no_array_;
  std::unique_ptr<Menu> menu_bar_;
  Control* focus_ = nullptr;

  std::vector<FormObserver*> observers_;
  int event_depth_ = 0;
  std::vector<std::unique_ptr<Control>> unloaded_;
};

}  // namespace ui
