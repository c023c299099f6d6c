// A control of a form: one class for every kind (label, text box, rich text box, combo,
// list, button, check box, option button, frame, tab strip, picture, line, scroll bar,
// timer, drive list), with the properties and events of Windows forms.
//
// Ownership: a Form owns its controls; window code holds references. A reference stays
// valid until the control is unloaded (Form::UnloadControl / ControlArray::Unload) and,
// when that happens inside one of the form's events, until that event returns.
//
// Setting a property from code fires the same event a user's change fires:
//   SetText (text box, rich text box, editable combo) and a label's SetCaption → Change, when
//   the text differs;
//   SetListIndex (list, combo), a list-only combo's SetText → Click; of a drive list → Change;
//   SetValue of a check box or option button → Click; of a scroll bar → Change;
//   SetTab of a tab strip → Click.
// Setting a property to the value it has fires nothing.
// Setters return *this so that a form's design reads as one statement per control.
// Every change is reported to the form's observers (the renderer).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/events.h"
#include "ui/richtext.h"
#include "ui/types.h"

namespace ui {

class Form;

// What changed, for FormObserver::ControlChanged.
enum class Prop {
  kCaption,
  kText,  // text, or the content of a rich text box
  kTag,
  kBounds,  // left, top, width, height
  kLine,    // x1, y1, x2, y2, border width
  kVisible,
  kEnabled,
  kLocked,
  kColors,  // back, fore, border colour
  kFont,
  kToolTip,
  kPicture,
  kItems,  // list entries added, removed or cleared
  kListIndex,
  kValue,      // check box, option button, scroll bar
  kRange,      // scroll bar min, max, changes
  kSelection,  // caret and selection
  kTabs,       // tab strip captions, enabled or visible tabs
  kCurrentTab,
  kTimer,  // interval or enabled of a timer
  kContainer,
  kStyle,  // multi-line, list-only, horizontal, tab stop
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control();

  // ---- Identity ----
  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  // Element number within a control array; -1 for a control outside any array.
  int index() const { return index_; }
  bool in_array() const { return index_ >= 0; }
  // True for controls of the form's design; false for array elements loaded at run time.
  bool design_time() const { return design_time_; }
  Form& form() const { return *form_; }

  // Frame or tab strip holding the control (nullptr: the form itself); for a tab strip, the
  // page (0-based) that holds it. Positions are relative to the container.
  Control* container() const { return container_; }
  int container_page() const { return container_page_; }
  Control& SetContainer(Control* frame_or_tabs, int page = -1);

  // ---- Geometry (twips) ----
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Control& Move(int left, int top);
  Control& Move(int left, int top, int width, int height);
  Control& SetLeft(int v);
  Control& SetTop(int v);
  Control& SetWidth(int v);
  Control& SetHeight(int v);
  Control& SetSize(int width, int height);

  // Lines: end points and pen width (pixels).
  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }
  int border_width() const { return border_width_; }
  Control& SetLine(int x1, int y1, int x2, int y2);
  Control& SetY1(int v);
  Control& SetY2(int v);
  Control& SetBorderWidth(int pixels);

  // ---- Texts ----
  // Caption of labels, buttons, check and option buttons, frames.
  const std::string& caption() const { return caption_; }
  Control& SetCaption(std::string_view caption);
  // Text of text boxes, rich text boxes (plain), combos and drive lists; of a list box, the
  // chosen entry; of other kinds, the caption.
  std::string text() const;
  Control& SetText(std::string_view text);
  const std::string& tag() const { return tag_; }
  Control& SetTag(std::string_view tag);
  const std::string& tool_tip() const { return tool_tip_; }
  Control& SetToolTip(std::string_view text);
  // Image file shown by a picture or a picture button ("" = none).
  const std::string& picture() const { return picture_; }
  Control& SetPicture(std::string_view path);

  // ---- State ----
  bool visible() const { return visible_; }
  // Visible itself, inside a visible container, on the shown page of a tab strip.
  bool shown() const;
  Control& SetVisible(bool v);
  bool enabled() const { return enabled_; }
  // Enabled itself and inside enabled containers.
  bool usable() const;
  Control& SetEnabled(bool v);
  bool locked() const { return locked_; }  // text boxes: read-only when locked
  Control& SetLocked(bool v);
  bool tab_stop() const { return tab_stop_; }
  Control& SetTabStop(bool v);
  // Position in the form's tab order (0 first), which starts as the creation order and is
  // independent of it: SetTabIndex(i) moves this control to position i (clamped) and shifts
  // the controls from there on by one, so setting 0, 1, 2 ... on a list of controls puts
  // them first in that order. controls() keeps the creation order.
  int tab_index() const;
  Control& SetTabIndex(int i);
  bool multi_line() const { return multi_line_; }  // text boxes: Enter inserts CR LF
  Control& SetMultiLine(bool v);
  // Text boxes: the character shown for each one typed (0: the text itself).
  char password_char() const { return password_char_; }
  Control& SetPasswordChar(char c);

  // ---- Look ----
  const std::optional<Color>& back_color() const { return back_color_; }
  const std::optional<Color>& fore_color() const { return fore_color_; }
  const std::optional<Color>& border_color() const { return border_color_; }
  Control& SetBackColor(std::optional<Color> c);
  Control& SetForeColor(std::optional<Color> c);
  Control& SetBorderColor(std::optional<Color> c);
  const Font& font() const { return font_; }
  Control& SetFont(const Font& font);
  Control& SetFontName(std::string_view name);
  Control& SetFontSize(double points);
  Control& SetFontBold(bool v);

  // ---- Lists: list box, combo, drive list ----
  bool list_only() const { return list_only_; }  // combo: choice only, no typing
  Control& SetListOnly(bool v);
  int list_count() const { return static_cast<int>(items_.size()); }
  // Entry i ("" when out of range).
  std::string list(int i) const;
  Control& SetList(int i, std::string_view text);
  // Adds an entry at position `at` (-1 = the end); returns its position (NewIndex).
  int AddItem(std::string_view text, int at = -1);
  Control& RemoveItem(int i);
  Control& Clear();  // entries and the choice; no event
  long item_data(int i) const;
  Control& SetItemData(int i, long data);
  // Chosen entry, -1 for none.
  int list_index() const { return list_index_; }
  // Chooses entry i (-1 for none; out of range is ignored) and fires Click.
  Control& SetListIndex(int i);
  // Position of the first entry equal to text, or -1.
  int FindItem(std::string_view text) const;

  // ---- Value: check box (0 unticked, 1 ticked, 2 grey), option button (0/1), scroll bar ----
  int value() const { return value_; }
  Control& SetValue(int v);
  int min() const { return min_; }
  int max() const { return max_; }
  int small_change() const { return small_change_; }
  int large_change() const { return large_change_; }
  Control& SetRange(int min, int max);
  Control& SetMax(int max);
  Control& SetChanges(int small_change, int large_change);
  bool horizontal() const { return horizontal_; }
  Control& SetHorizontal(bool v);
  // Check and option buttons drawn as push buttons that stay down while ticked (toggles).
  bool graphical() const { return graphical_; }
  Control& SetGraphical(bool v);

  // ---- Selection of text boxes, rich text boxes and editable combos ----
  int sel_start() const { return sel_start_; }
  int sel_length() const { return sel_length_; }
  std::string sel_text() const;
  Control& SetSelStart(int pos);   // clamps; collapses the selection
  Control& SetSelLength(int len);  // clamps
  Control& SetSelection(int start, int length);
  // Replaces the selection by text (Change fires); the caret goes after it.
  Control& SetSelText(std::string_view text);

  // ---- Rich text box ----
  // The styled content (an empty document for other kinds).
  const RichText& rich() const { return *rich_; }
  std::string text_rtf() const;
  // Content from RTF (or plain text when it does not start with "{\rtf"); Change fires.
  Control& SetTextRtf(std::string_view rtf);
  // Format under the caret, or of the selection's first character.
  CharFormat sel_format() const;
  bool sel_underline() const;  // every selected character (or the caret's) underlined
  bool sel_bold() const;
  // Size in points of the selection's text, with the box's font size where none is set.
  double sel_font_size() const;
  Control& SetSelFontSize(double points);
  Control& SetSelBold(bool v);
  Control& SetSelItalic(bool v);
  Control& SetSelUnderline(bool v);
  Control& SetSelColor(std::optional<Color> c);
  Control& SetSelIndent(int left_indent, int first_line_indent);

  // ---- Tab strip: pages are 0-based ----
  int AddTab(std::string_view caption);
  int tab_count() const { return static_cast<int>(tabs_.size()); }
  // Adds tabs with empty captions or removes the last ones. When the shown page goes, the
  // last remaining page is shown, without a Click.
  Control& SetTabCount(int n);
  std::string tab_caption(int i) const;
  Control& SetTabCaption(int i, std::string_view caption);
  bool tab_enabled(int i) const;
  Control& SetTabEnabled(int i, bool v);
  bool tab_visible(int i) const;
  Control& SetTabVisible(int i, bool v);
  int tab() const { return tab_; }
  // Shows page i and fires Click (with the previous page in previous_tab()).
  Control& SetTab(int i);
  int previous_tab() const { return previous_tab_; }

  // ---- Timer: Enabled and Interval (ms) run it; 0 stops it ----
  int interval() const { return interval_; }
  Control& SetInterval(int ms);
  // Time (backend clock, ms) when the timer fires next; -1 when it does not run.
  long long timer_due() const;

  // ---- Focus ----
  // Moves the focus here (LostFocus of the old control, then GotFocus). False when the
  // control cannot take it (hidden, disabled, or a kind that never takes the focus).
  bool SetFocus();
  bool has_focus() const;
  bool can_take_focus() const;

  // ---- Events ----
  Event<Control> OnClick;
  Event<Control> OnDblClick;
  Event<Control> OnChange;
  Event<Control, int&, int> OnKeyDown;  // key code (0 cancels), shift state
  Event<Control, int&, int> OnKeyUp;
  Event<Control, int&> OnKeyPress;  // character (change it, or 0 cancels)
  Event<Control> OnGotFocus;
  Event<Control> OnLostFocus;
  Event<Control, const MouseEvent&> OnMouseDown;
  Event<Control, const MouseEvent&> OnMouseMove;
  Event<Control, const MouseEvent&> OnMouseUp;
  Event<Control> OnTimer;

  // ---- Input from the user: called by the renderer and the test driver ----
  // Each does what the user's action does, events included, and refuses (false) when the
  // control is hidden, disabled or of a kind that does not take that action.
  // Click: button Click; check box toggles; option button is chosen; others fire Click.
  bool UserClick();
  bool UserDblClick();
  bool UserMouseDown(const MouseEvent& e);
  bool UserMouseUp(const MouseEvent& e);
  bool UserMouseMove(const MouseEvent& e);
  // KeyDown; returns the key code after the handlers (0 when cancelled).
  int UserKeyDown(int key_code, int shift);
  // KeyPress; returns the character after the handlers (0 when cancelled). Does not insert.
  int UserKeyPress(int ch);
  int UserKeyUp(int key_code, int shift);
  // The user edited the text: [start, start + removed) became inserted (model positions).
  // Refused when locked. Fires Change.
  bool UserEdit(int start, int removed, std::string_view inserted);
  // The whole text as the widget now holds it (for widgets that report only that).
  bool UserSetText(std::string_view text);
  bool UserSelect(int start, int length);
  // Chooses entry i of a list, combo or drive list (fires Click).
  bool UserChoose(int i);
  bool UserScroll(int value);
  bool UserSelectTab(int i);
  // Fires the Timer event (the event loop calls this when the interval has run out).
  void FireTimer();

 private:
  friend class Form;
  friend class ControlArray;
  Control(Form& form, ControlKind kind, std::string name, int index, bool design_time);
  // A run-time element: the look, items, texts and handlers of `model`, hidden.
  void CopyFrom(const Control& model);
  void Changed(Prop what);
  void SetTextSilently(std::string_view text);
  void RaiseChange();
  void RestartTimer();
  bool IsEditable() const;
  bool TakesText() const;
  void ClampSelection();

  Form* form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  bool design_time_;
  Control* container_ = nullptr;
  int container_page_ = -1;

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0, border_width_ = 1;

  std::string caption_;
  std::string text_;
  std::string tag_;
  std::string tool_tip_;
  std::string picture_;

  bool visible_ = true;
  bool enabled_ = true;
  bool locked_ = false;
  bool tab_stop_ = true;
  bool multi_line_ = false;
  char password_char_ = 0;

  std::optional<Color> back_color_;
  std::optional<Color> fore_color_;
  std::optional<Color> border_color_;
  Font font_;

  struct Item {
    std::string text;
    long data = 0;
  };
  bool list_only_ = false;
  std::vector<Item> items_;
  int list_index_ = -1;

  int value_ = 0;
  int min_ = 0, max_ = 32767, small_change_ = 1, large_change_ = 1;
  bool horizontal_ = false;
  bool graphical_ = false;

  int sel_start_ = 0, sel_length_ = 0;
  std::unique_ptr<RichText> rich_;

  struct Tab {
    std::string caption;
    bool enabled = true;
    bool visible = true;
  };
  std::vector<Tab> tabs_;
  int tab_ = 0;
  int previous_tab_ = 0;

  int interval_ = 0;
  long long timer_started_ = 0;
};

}  // namespace ui
