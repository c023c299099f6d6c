#include "ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/testing/driver.h"

namespace ui {
namespace {

using testing::Driver;

// A window whose handlers write what happens into one log.
class LogForm : public Form {
 public:
  LogForm() : Form("LogForm") {
    for (Control* c : {&text, &list, &combo, &check, &option1, &option2, &scroll, &tabs}) {
      std::string n = c->name();
      c->OnChange = [this, n] { log.push_back(n + ".Change"); };
      c->OnClick = [this, n] { log.push_back(n + ".Click"); };
      c->OnGotFocus = [this, n] { log.push_back(n + ".GotFocus"); };
      c->OnLostFocus = [this, n] { log.push_back(n + ".LostFocus"); };
    }
    text.OnKeyDown = [this](int& key, int) { log.push_back("KeyDown " + std::to_string(key)); };
    text.OnKeyPress = [this](int& ch) { log.push_back("KeyPress " + std::to_string(ch)); };
    text.OnKeyUp = [this](int& key, int) { log.push_back("KeyUp " + std::to_string(key)); };
    OnLoad = [this] { log.push_back("Load"); };
    OnActivate = [this] { log.push_back("Activate"); };
    OnResize = [this] { log.push_back("Resize"); };
    OnUnload = [this](bool& cancel) {
      log.push_back("Unload");
      cancel = refuse_unload;
    };
    tabs.AddTab("Edición");
    tabs.AddTab("Búsqueda");
    list.AddItem("uno");
    list.AddItem("dos");
    combo.AddItem("a");
    combo.AddItem("b");
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  Control& text = Add(ControlKind::kTextBox, "text");
  Control& list = Add(ControlKind::kListBox, "list");
  Control& combo = Add(ControlKind::kComboBox, "combo").SetListOnly(true);
  Control& check = Add(ControlKind::kCheckBox, "check");
  Control& option1 = Add(ControlKind::kOptionButton, "option1");
  Control& option2 = Add(ControlKind::kOptionButton, "option2");
  Control& scroll = Add(ControlKind::kScrollBar, "scroll").SetRange(1, 10);
  Control& tabs = Add(ControlKind::kTabStrip, "tabs");
  std::vector<std::string> log;
  bool refuse_unload = false;
};

using Log = std::vector<std::string>;

TEST(FormEvents, PropertiesSetByCodeFireTheEventsOfTheUser) {
  Driver d;
  LogForm f;
  f.Show();
  f.Take();

  f.text.SetText("abc");
  f.text.SetText("abc");  // unchanged: no event
  f.list.SetListIndex(1);
  f.combo.SetText("b");
  f.combo.SetText("zz");  // not an entry of a choice-only list: ignored
  f.check.SetValue(1);
  f.option2.SetValue(1);
  f.scroll.SetValue(4);
  f.tabs.SetTab(1);
  EXPECT_EQ(f.Take(), (Log{"text.Change", "list.Click", "combo.Click", "check.Click",
                           "option2.Click", "scroll.Change", "tabs.Click"}));
  EXPECT_EQ(f.list.text(), "dos");
  EXPECT_EQ(f.combo.text(), "b");
  EXPECT_EQ(f.combo.list_index(), 1);
  EXPECT_EQ(f.tabs.previous_tab(), 0);

  // Choosing one option button clears the others of its container.
  f.option1.SetValue(1);
  EXPECT_EQ(f.option2.value(), 0);
  // A scroll bar keeps its value within its range.
  f.scroll.SetValue(99);
  EXPECT_EQ(f.scroll.value(), 10);
}

TEST(FormEvents, KeysAndFocusFollowTheWindowsOrder) {
  Driver d;
  LogForm f;
  f.Show();
  d.Focus(f.list);
  f.Take();

  d.Type(f.text, "a");
  EXPECT_EQ(f.Take(), (Log{"list.LostFocus", "text.GotFocus", "KeyDown 65", "KeyPress 97",
                           "text.Change", "KeyUp 65"}));

  // KeyDown may cancel the key; KeyPress may change or cancel the character.
  f.text.OnKeyDown = [](int& key, int) {
    if (key == key::kF3) key = 0;
  };
  f.text.OnKeyPress = [](int& ch) {
    if (ch == 'x') ch = 0;
    if (ch == 'b') ch = 'B';
  };
  d.Type(f.text, "xb");
  EXPECT_EQ(f.text.text(), "aB");
  f.text.SetSelStart(0);
  d.Press(key::kF3);
  EXPECT_EQ(f.text.text(), "aB");
}

TEST(FormEvents, LoadActivateAndCancellableUnload) {
  Driver d;
  LogForm f;
  f.Show();
  EXPECT_EQ(f.Take(), (Log{"Load", "Resize", "Activate"}));
  f.Show();  // already the active form
  EXPECT_TRUE(f.Take().empty());
  f.SetSize(9000, 7000);
  f.Hide();
  f.Show();  // shown again: no new layout
  EXPECT_EQ(f.Take(), (Log{"Resize", "Activate"}));

  f.refuse_unload = true;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.visible());
  f.refuse_unload = false;
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.visible());
  EXPECT_FALSE(f.loaded());
  EXPECT_EQ(f.Take(), (Log{"Unload", "Unload"}));
  f.Show();  // loads again
  EXPECT_EQ(f.Take(), (Log{"Load", "Resize", "Activate"}));
}

// The worksheet's arrays: element 0 from the design, rows loaded and unloaded at run time.
class Sheet : public Form {
 public:
  Sheet() : Form("Form1") {
    label0.OnClick = [this](Control& c) { clicked.push_back(c.index()); };
  }
  Control& frame = Add(ControlKind::kFrame, "Fields").Move(0, 0, 11175, 5145);
  Control& label0 = Add(ControlKind::kLabel, "Labelsubcampo", 0)
                        .Move(2565, 0, 2475, 285)
                        .SetBackColor(Rgb(224, 224, 224))
                        .SetContainer(&frame)
                        .SetVisible(false);
  Control& text0 = Add(ControlKind::kRichTextBox, "TextoCampo", 0).SetContainer(&frame);
  std::vector<int> clicked;
};

TEST(FormKeyboard, TabIndexesSetTheTabOrderAndLeaveTheCreationOrder) {
  Driver d;
  LogForm f;
  // As a window puts its header first: each control moved to the next position.
  int position = 0;
  for (Control* c : {&f.check, &f.text, &f.scroll}) c->SetTabIndex(position++);
  EXPECT_EQ(f.scroll.tab_index(), 2);
  EXPECT_EQ(f.list.tab_index(), 3);  // the others follow in creation order
  f.combo.SetTabIndex(99);           // past the end: last
  EXPECT_EQ(f.combo.tab_index(), static_cast<int>(f.controls().size()) - 1);
  f.Show();
  d.Focus(f.check);
  std::vector<std::string> visited;
  for (int i = 0; i < 5; ++i) {
    visited.push_back(f.active_control()->name());
    d.Press(key::kTab);
  }
  EXPECT_EQ(visited, (Log{"check", "text", "scroll", "list", "option1"}));
  d.Press(key::kTab, kShiftMask);
  EXPECT_EQ(f.active_control()->name(), "option1");
  // The order of controls that code walks is still the creation order.
  EXPECT_EQ(f.controls().front(), &f.text);
}

TEST(FormKeyboard, EscapeClicksTheCancelButtonOrClosesAFormThatClosesOnIt) {
  struct Case {
    const char* what;
    bool cancel_button;
    bool close_on_escape;
    bool refuse_unload;
    bool cancel_clicked;
    bool still_loaded;
  } cases[] = {
      {"cancel button", true, true, false, true, true},
      {"closes on Escape", false, true, false, false, false},
      {"closes on Escape, Unload refuses", false, true, true, false, true},
      {"neither", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    Driver d;
    LogForm f;
    Control& cancel = f.Add(ControlKind::kButton, "Cancelar");
    bool clicked = false;
    cancel.OnClick = [&] { clicked = true; };
    if (c.cancel_button) f.SetCancelButton(&cancel);
    f.SetCloseOnEscape(c.close_on_escape);
    f.refuse_unload = c.refuse_unload;
    f.Show();
    d.Press(f.text, key::kEscape);
    EXPECT_EQ(clicked, c.cancel_clicked) << c.what;
    EXPECT_EQ(f.loaded(), c.still_loaded) << c.what;
  }
}

TEST(FormOwners, AFormShownFromAnotherIsOwnedByItAndUnloadsWithIt) {
  Driver d;
  LogForm main_form;
  Form config("FormConfiguracion");
  Form help("FrmAyuda");
  config.Load();  // loaded before its owner shows: owned only once shown
  main_form.Show();
  config.Show();
  EXPECT_EQ(config.owner(), &main_form);
  main_form.UserActivate();
  help.Show();
  EXPECT_EQ(help.owner(), &main_form);
  help.Hide();
  config.Show();  // shown already: keeps its owner, comes to the front
  EXPECT_EQ(config.owner(), &main_form);
  EXPECT_TRUE(config.active());

  main_form.Unload();
  EXPECT_FALSE(config.loaded());
  EXPECT_FALSE(help.loaded());
  // A form shown with no other active has no owner.
  config.Show();
  EXPECT_EQ(config.owner(), nullptr);
}

TEST(ControlArrays, LoadCopiesElementZeroAndKeepsCreationOrder) {
  Driver d;
  Sheet s;
  ControlArray& labels = s.Array("Labelsubcampo");
  EXPECT_EQ(labels.UBound(), 0);
  EXPECT_EQ(s.Array("nothing").UBound(), -1);
  EXPECT_EQ(s.Array("nothing").Load(1), nullptr);

  Control* one = labels.Load(1);
  ASSERT_NE(one, nullptr);
  Control* five = labels.Load(5);
  Control* text5 = s.Array("TextoCampo").Load(5);
  Control* six = labels.LoadNext();
  EXPECT_EQ(labels.Load(5), nullptr);  // already loaded
  EXPECT_EQ(labels.Load(-1), nullptr);
  EXPECT_EQ(six->index(), 6);
  EXPECT_EQ(labels.UBound(), 6);
  EXPECT_EQ(labels.Count(), 4);

  // Size, look and container come from element 0; a loaded element starts hidden.
  EXPECT_EQ(one->width(), 2475);
  EXPECT_EQ(one->back_color(), Rgb(224, 224, 224));
  EXPECT_EQ(one->container(), &s.frame);
  EXPECT_FALSE(one->visible());
  EXPECT_FALSE(one->design_time());

  std::vector<Control*> order(s.controls().begin(), s.controls().end());
  EXPECT_EQ(order, (std::vector<Control*>{&s.frame, &s.label0, &s.text0, one, five, text5, six}));
  EXPECT_EQ(labels.Elements(), (std::vector<Control*>{&s.label0, one, five, six}));
  EXPECT_EQ(s.Find("Labelsubcampo", 5), five);
  EXPECT_EQ(s.Find("Fields"), &s.frame);

  EXPECT_FALSE(labels.Unload(0));  // design-time element
  EXPECT_FALSE(labels.Unload(3));  // not loaded
  EXPECT_TRUE(labels.Unload(6));
  EXPECT_EQ(labels.UBound(), 5);
  EXPECT_TRUE(labels.Unload(5));
  EXPECT_EQ(labels.UBound(), 1);
  EXPECT_EQ(s.controls().size(), 5u);
  EXPECT_NE(labels.Load(5), nullptr);  // the number is free again
}

TEST(ControlArrays, HandlerOfElementZeroServesLoadedElementsAndMayUnloadThem) {
  Driver d;
  Sheet s;
  s.Show();
  s.label0.OnClick = [&s](Control& c) {
    s.clicked.push_back(c.index());
    s.Array(c.name()).Unload(c.index());  // removes the control whose event runs
  };
  Control* row = s.Array("Labelsubcampo").Load(3);
  row->SetVisible(true);
  EXPECT_TRUE(d.Click(*row));
  EXPECT_EQ(s.clicked, std::vector<int>{3});
  EXPECT_FALSE(s.Array("Labelsubcampo").Exists(3));
}

TEST(Containers, TabPagesAndFramesHideAndDisableTheirControls) {
  Driver d;
  Form f("f");
  Control& tabs = f.Add(ControlKind::kTabStrip, "Solapa");
  tabs.AddTab("Edición");
  tabs.AddTab("Búsqueda");
  Control& frame = f.Add(ControlKind::kFrame, "Frame1").SetContainer(&tabs, 1);
  Control& button = f.Add(ControlKind::kButton, "Buscar").SetContainer(&frame);
  f.Show();
  EXPECT_FALSE(button.shown());
  EXPECT_FALSE(button.SetFocus());
  tabs.SetTab(1);
  EXPECT_TRUE(button.shown());
  frame.SetEnabled(false);
  EXPECT_FALSE(button.usable());
  EXPECT_FALSE(button.UserClick());

  // One tab per copy: removing the shown last tab shows the one before, silently.
  int clicks = 0;
  tabs.OnClick = [&] { ++clicks; };
  tabs.SetTabCount(3).SetTab(2);
  tabs.SetTabCount(2);
  EXPECT_EQ(tabs.tab(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.shown());
}

TEST(Timers, RunOnTheClockWhileEnabled) {
  Driver d;
  Form f("f");
  int fired = 0;
  Control& timer = f.Add(ControlKind::kTimer, "Timer1").SetInterval(900);
  timer.OnTimer = [&] { ++fired; };
  f.Load();
  d.AdvanceTime(899);
  EXPECT_EQ(fired, 0);
  d.AdvanceTime(1);
  EXPECT_EQ(fired, 1);
  d.AdvanceTime(1800);
  EXPECT_EQ(fired, 3);
  // Restarting (as typing restarts the pick-list timer) counts from now.
  d.AdvanceTime(500);
  timer.SetEnabled(false).SetEnabled(true);
  d.AdvanceTime(800);
  EXPECT_EQ(fired, 3);
  d.AdvanceTime(100);
  EXPECT_EQ(fired, 4);
  // A timer that stops itself fires once.
  timer.OnTimer = [&](Control& t) {
    ++fired;
    t.SetEnabled(false);
  };
  d.AdvanceTime(5000);
  EXPECT_EQ(fired, 5);
}

// Records what a renderer would learn.
class Recorder : public FormObserver {
 public:
  void ControlAdded(Control& c) override { events.push_back("added " + c.name()); }
  void ControlRemoved(Control& c) override { events.push_back("removed " + c.name()); }
  void ControlChanged(Control& c, Prop what) override {
    events.push_back(c.name() + " " + std::to_string(static_cast<int>(what)));
  }
  void FocusChanged(Control* c) override { events.push_back("focus " + (c ? c->name() : "")); }
  std::vector<std::string> events;
};

TEST(Observer, LearnsOfControlsAndChangesButNotOfTheFocusItReported) {
  Driver d;
  Sheet s;
  Recorder r;
  s.AddObserver(&r);
  s.Show();
  Control* row = s.Array("TextoCampo").Load(1);
  row->SetVisible(true).SetText("x");
  s.Array("TextoCampo").Unload(1);
  EXPECT_EQ(r.events,
            (Log{"added TextoCampo", "TextoCampo " + std::to_string(int(Prop::kVisible)),
                 "TextoCampo " + std::to_string(int(Prop::kText)),
                 "TextoCampo " + std::to_string(int(Prop::kSelection)), "removed TextoCampo"}));
  r.events.clear();
  s.text0.SetFocus();
  s.UserFocus(nullptr);  // the renderer reported it: not echoed back
  EXPECT_EQ(r.events, (Log{"focus TextoCampo"}));
  s.RemoveObserver(&r);
}

TEST(Menus, DisabledEntriesAndPopupChoices) {
  Driver d;
  Form f("Form1");
  Menu& circ = f.AddMenu("MnuCirculacion", "Circulación");
  Menu& popup = f.AddMenu("Menusubcampos", "Subcampos").SetVisible(false);
  std::vector<std::string> chosen;
  popup.Add("MnuCopiar", "Copiar campo").OnClick = [&] { chosen.push_back("copiar"); };
  popup.Add("MnuPegar", "Pegar campo").OnClick = [&] { chosen.push_back("pegar"); };
  circ.OnClick = [&] { chosen.push_back("circulacion"); };
  f.Show();

  circ.SetEnabled(false);
  EXPECT_FALSE(circ.UserClick());
  circ.SetEnabled(true);
  EXPECT_TRUE(d.ClickMenu("MnuCirculacion"));

  d.PopupChoiceNext("MnuPegar");
  f.PopupMenu(popup);
  f.PopupMenu(popup);  // dismissed: nothing queued
  EXPECT_EQ(chosen, (std::vector<std::string>{"circulacion", "pegar"}));
  EXPECT_EQ(d.backend().popups(), (std::vector<std::string>{"Menusubcampos", "Menusubcampos"}));
}

}  // namespace
}  // namespace ui
