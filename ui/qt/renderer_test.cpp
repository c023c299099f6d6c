// The Qt renderer against the form model: widgets for controls, the user's
// actions reaching the model, the model's changes reaching the widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "ui/form.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/show_and_wait.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

using ui::ControlKind;

class RendererTest : public ::testing::Test {
 protected:
  QtBackend backend_;
  ui::BackendScope scope_{backend_};

  template <typename W>
  W* Widget(const ui::Control& c) {
    return qobject_cast<W*>(backend_.WidgetOf(c));
  }
  // Shows the form and waits until its window is on screen and active.
  void ShowAndWait(ui::Form& form) { ui::qt::ShowAndWait(backend_, form); }
};

// A form with one control of each kind, two of them inside containers.
struct AllKinds : ui::Form {
  AllKinds() : Form("FrmTodos") {
    SetCaption("Todos").Move(0, 0, 9000, 6000);
    tabs.AddTab("Uno");
    tabs.AddTab("Dos");
    on_page_1.SetContainer(&tabs, 1);
    in_frame.SetContainer(&frame, -1);
    hidden.SetVisible(false);
    combo.AddItem("a");
    list.AddItem("x");
    list.AddItem("y");
    timer.SetInterval(0);
  }
  ui::Control& label = Add(ControlKind::kLabel, "lbl").Move(120, 120, 1500, 255);
  ui::Control& text = Add(ControlKind::kTextBox, "txt").Move(1440, 720, 2880, 300);
  ui::Control& rich = Add(ControlKind::kRichTextBox, "rtf").Move(120, 1200, 3000, 900);
  ui::Control& combo = Add(ControlKind::kComboBox, "cmb").Move(3300, 120, 1500, 315);
  ui::Control& list = Add(ControlKind::kListBox, "lst").Move(3300, 600, 1500, 900);
  ui::Control& button =
      Add(ControlKind::kButton, "btn").SetCaption("Aceptar").Move(5000, 120, 1200, 375);
  ui::Control& check =
      Add(ControlKind::kCheckBox, "chk").SetCaption("Si").Move(5000, 600, 1200, 255);
  ui::Control& option = Add(ControlKind::kOptionButton, "opt", 0).Move(5000, 900, 1200, 255);
  ui::Control& frame =
      Add(ControlKind::kFrame, "fra").SetCaption("Marco").Move(120, 2300, 3000, 1200);
  ui::Control& in_frame = Add(ControlKind::kButton, "btnMarco").Move(200, 300, 1200, 375);
  ui::Control& tabs = Add(ControlKind::kTabStrip, "tab").Move(3300, 2300, 3000, 1500);
  ui::Control& on_page_1 =
      Add(ControlKind::kLabel, "lblPag").SetCaption("pag 1").Move(200, 600, 1000, 255);
  ui::Control& picture = Add(ControlKind::kPicture, "img").Move(6500, 2300, 900, 900);
  ui::Control& line = Add(ControlKind::kLine, "lin").SetLine(120, 4000, 6000, 4000);
  ui::Control& scroll = Add(ControlKind::kScrollBar, "vsb").Move(7500, 120, 255, 1500);
  ui::Control& timer = Add(ControlKind::kTimer, "tmr");
  ui::Control& drives = Add(ControlKind::kDriveList, "drv").Move(120, 4300, 2000, 315);
  ui::Control& hidden = Add(ControlKind::kTextBox, "oculto").Move(120, 4800, 1000, 300);
};

TEST_F(RendererTest, EveryShownControlHasOneVisibleWidgetInPlace) {
  AllKinds form;
  ShowAndWait(form);
  for (ui::Control* c : form.controls()) {
    QWidget* widget = backend_.WidgetOf(*c);
    if (c->kind() == ControlKind::kTimer) {
      EXPECT_EQ(widget, nullptr);
      continue;
    }
    ASSERT_NE(widget, nullptr) << c->name();
    EXPECT_EQ(widget->isVisible(), c->shown()) << c->name();
  }
  EXPECT_FALSE(form.on_page_1.shown());
  // Positions and sizes come from twips at the screen's DPI.
  EXPECT_EQ(backend_.WidgetOf(form.text)->geometry(), TwipsRect(1440, 720, 2880, 300));
  // Controls inside a container are placed relative to it.
  EXPECT_EQ(backend_.WidgetOf(form.in_frame)->parentWidget(), backend_.WidgetOf(form.frame));
  EXPECT_EQ(backend_.WidgetOf(form.in_frame)->pos(),
            QPoint(TwipsToPixels(200), TwipsToPixels(300)));
  EXPECT_EQ(backend_.WindowOf(form)->windowTitle(), "Todos");

  // Turning to page 1 (by code, then by the user) shows the control it holds.
  form.tabs.SetTab(1);
  EXPECT_TRUE(backend_.WidgetOf(form.on_page_1)->isVisible());
  Widget<QWidget>(form.tabs)->findChild<QTabBar*>()->setCurrentIndex(0);
  EXPECT_EQ(form.tabs.tab(), 0);
  EXPECT_FALSE(backend_.WidgetOf(form.on_page_1)->isVisible());
}

TEST_F(RendererTest, ClicksAndKeysReachTheModel) {
  AllKinds form;
  std::vector<std::string> events;
  form.button.OnClick = [&] { events.push_back("click"); };
  form.label.OnClick = [&] { events.push_back("label click"); };
  form.text.OnKeyDown = [&](int& key, int shift) {
    events.push_back("down " + std::to_string(key) + "/" + std::to_string(shift));
  };
  form.text.OnKeyPress = [&](int& ch) {
    events.push_back(std::string("press ") + static_cast<char>(ch));
    if (ch == 'x') ch = 0;    // refused
    if (ch == 'b') ch = 'B';  // changed
  };
  form.text.OnChange = [&] { events.push_back("change " + form.text.text()); };
  form.list.OnClick = [&] { events.push_back("list " + std::to_string(form.list.list_index())); };
  ShowAndWait(form);

  QTest::mouseClick(Widget<QPushButton>(form.button), Qt::LeftButton);
  QTest::mouseClick(Widget<QLabel>(form.label), Qt::LeftButton);
  auto* edit = Widget<QLineEdit>(form.text);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A);
  QTest::keyClick(edit, Qt::Key_X);
  QTest::keyClick(edit, Qt::Key_B);
  QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(form.text.text(), "aB");
  EXPECT_EQ(edit->text(), "aB");
  QTest::mouseClick(Widget<QCheckBox>(form.check), Qt::LeftButton);
  EXPECT_EQ(form.check.value(), 1);
  auto* list = Widget<QListWidget>(form.list);
  QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(form.list.list_index(), 1);

  EXPECT_EQ(events,
            (std::vector<std::string>{"click", "label click", "down 65/0", "press a", "change a",
                                      "down 88/0", "press x", "down 66/0", "press b", "change aB",
                                      "down 16/1", "down 114/1", "list 1"}));
}

TEST_F(RendererTest, KeyDownCancelledNeverReachesTheWidget) {
  AllKinds form;
  form.text.OnKeyDown = [](int& key, int) {
    if (key == ui::key::kBack) key = 0;
  };
  form.text.SetText("abc");
  ShowAndWait(form);
  auto* edit = Widget<QLineEdit>(form.text);
  edit->setFocus();
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(form.text.text(), "abc");
}

TEST_F(RendererTest, EnterAndEscPressTheFormsButtons) {
  AllKinds form;
  ui::Control& cancel = form.Add(ControlKind::kButton, "btnCancelar").Move(6300, 120, 1200, 375);
  form.SetDefaultButton(&form.button).SetCancelButton(&cancel);
  std::vector<std::string> events;
  form.button.OnClick = [&] { events.push_back("aceptar"); };
  cancel.OnClick = [&] { events.push_back("cancelar"); };
  form.text.SetPasswordChar('*');
  ShowAndWait(form);
  EXPECT_TRUE(Widget<QPushButton>(form.button)->isDefault());
  EXPECT_EQ(Widget<QLineEdit>(form.text)->echoMode(), QLineEdit::Password);
  QWidget* edit = backend_.WidgetOf(form.text);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  QWidget* other = backend_.WidgetOf(cancel);
  other->setFocus();
  QTest::keyClick(other, Qt::Key_Return);  // the focused button, not the default one
  EXPECT_EQ(events, (std::vector<std::string>{"aceptar", "cancelar", "cancelar"}));
}

TEST_F(RendererTest, ModelChangesReachTheWidgets) {
  AllKinds form;
  ShowAndWait(form);
  form.text.SetText(
      "Pe\xF1"
      "a");
  form.label.SetCaption("T\xEDtulo");
  form.button.SetEnabled(false);
  form.check.SetValue(1);
  form.list.AddItem("z");
  form.list.SetListIndex(2);
  form.combo.SetText("libre");
  form.scroll.SetRange(0, 50);
  form.scroll.SetValue(20);
  form.text.SetToolTip("Ayuda");
  form.text.SetBackColor(ui::Rgb(255, 255, 192));
  form.text.Move(100, 100, 1000, 300);
  form.frame.SetVisible(false);
  form.text.SetLocked(true);
  form.text.SetSelection(1, 2);

  auto* edit = Widget<QLineEdit>(form.text);
  EXPECT_EQ(edit->text(), QString::fromUtf8("Peña"));
  EXPECT_EQ(edit->selectedText(), QString::fromUtf8("eñ"));
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toolTip(), "Ayuda");
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 255, 192));
  EXPECT_EQ(edit->geometry(), TwipsRect(100, 100, 1000, 300));
  EXPECT_EQ(Widget<QLabel>(form.label)->text(), QString::fromUtf8("Título"));
  EXPECT_FALSE(backend_.WidgetOf(form.button)->isEnabled());
  EXPECT_EQ(Widget<QCheckBox>(form.check)->checkState(), Qt::Checked);
  EXPECT_EQ(Widget<QListWidget>(form.list)->count(), 3);
  EXPECT_EQ(Widget<QListWidget>(form.list)->currentRow(), 2);
  EXPECT_EQ(Widget<QComboBox>(form.combo)->currentText(), "libre");
  EXPECT_EQ(Widget<QScrollBar>(form.scroll)->value(), 20);
  EXPECT_FALSE(backend_.WidgetOf(form.frame)->isVisible());
  EXPECT_FALSE(backend_.WidgetOf(form.in_frame)->isVisible());
  form.frame.SetVisible(true);
  EXPECT_TRUE(backend_.WidgetOf(form.in_frame)->isVisible());
}

// A one-line rich box (a worksheet's subfield) would otherwise show a
// vertical scroll bar whose arrows fill it; taller boxes keep theirs.
TEST_F(RendererTest, RichTextScrollBarOnlyWhereThereIsRoomForIt) {
  struct Case {
    int height_twips;
    Qt::ScrollBarPolicy policy;
  };
  for (const Case& c : {Case{315, Qt::ScrollBarAlwaysOff}, Case{900, Qt::ScrollBarAsNeeded},
                        Case{3000, Qt::ScrollBarAsNeeded}}) {
    AllKinds form;
    form.rich.SetTextRtf("{\\rtf1 uno\\par dos\\par tres\\par cuatro}");
    form.rich.SetSize(3000, c.height_twips);
    ShowAndWait(form);
    EXPECT_EQ(Widget<QTextEdit>(form.rich)->verticalScrollBarPolicy(), c.policy)
        << c.height_twips;
    form.Unload();
  }
}

TEST_F(RendererTest, RichTextShowsStylesAndTypingEditsTheModel) {
  AllKinds form;
  form.rich.SetTextRtf("{\\rtf1 uno \\b dos\\b0\\par tres}");
  ShowAndWait(form);
  auto* edit = Widget<QTextEdit>(form.rich);
  EXPECT_EQ(edit->toPlainText(), "uno dos\ntres");
  QTextCursor cursor(edit->document());
  cursor.setPosition(6);
  EXPECT_TRUE(cursor.charFormat().font().bold());

  edit->setFocus();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  EXPECT_EQ(form.rich.sel_start(), 13);  // after "uno dos\r\ntres"
  QTest::keyClicks(edit, "!");
  EXPECT_EQ(form.rich.text(), "uno dos\r\ntres!");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "4");
  EXPECT_EQ(form.rich.text(), "uno dos\r\ntres!\r\n4");
  // The model's formatting of the selection shows in the widget.
  form.rich.SetSelection(0, 3);
  form.rich.SetSelUnderline(true);
  cursor = QTextCursor(edit->document());
  cursor.setPosition(1);
  EXPECT_TRUE(cursor.charFormat().font().underline());
}

TEST_F(RendererTest, FocusMovesBothWays) {
  AllKinds form;
  std::vector<std::string> events;
  form.text.OnGotFocus = [&] { events.push_back("got txt"); };
  form.text.OnLostFocus = [&] { events.push_back("lost txt"); };
  form.combo.OnGotFocus = [&] { events.push_back("got cmb"); };
  ShowAndWait(form);
  form.text.SetFocus();
  EXPECT_TRUE(backend_.WidgetOf(form.text)->hasFocus());
  backend_.WidgetOf(form.combo)->setFocus();
  EXPECT_EQ(form.active_control(), &form.combo);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"got txt", "lost txt", "got cmb"}));
}

TEST_F(RendererTest, ArrayElementsComeAndGoEvenFromTheirOwnClick) {
  AllKinds form;
  form.option.OnClick = [&](ui::Control& c) {
    if (c.index() > 0) form.Array("opt").Unload(c.index());
  };
  ShowAndWait(form);
  ui::Control* second = form.Array("opt").Load(1);
  ASSERT_NE(second, nullptr);
  second->Move(5000, 1300, 1200, 255).SetCaption("Otra").SetVisible(true);
  QWidget* widget = backend_.WidgetOf(*second);
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
  EXPECT_FALSE(form.Array("opt").Exists(1));
  QApplication::processEvents();  // the element's widget goes once its event is done
  QTest::qWait(0);
  EXPECT_EQ(form.Array("opt").Count(), 1);
}

TEST_F(RendererTest, MenusAndTimersRunTheirEvents) {
  AllKinds form;
  int chosen = 0, ticks = 0;
  ui::Menu& archivo = form.AddMenu("mnuArchivo", "&Archivo");
  archivo.Add("mnuSalir", "&Salir").OnClick = [&] { ++chosen; };
  archivo.Add("mnuOtro", "Otro").SetEnabled(false);
  form.timer.OnTimer = [&] { ++ticks; };
  ShowAndWait(form);
  QMenuBar* bar = backend_.WindowOf(form)->menuBar();
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* menu = bar->actions()[0]->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(chosen, 1);
  archivo.Find("mnuSalir")->SetCaption("Terminar");
  EXPECT_EQ(menu->actions()[0]->text(), "Terminar");

  // A hidden menu shown as a pop-up: the entry chosen fires before PopupMenu returns.
  ui::Menu& popup = form.AddMenu("mnuPopup", "Popup").SetVisible(false);
  int copied = 0;
  popup.Add("mnuCopiar", "Copiar").OnClick = [&] { ++copied; };
  QTimer::singleShot(0, [] {
    QWidget* shown = QApplication::activePopupWidget();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions()[0]->text(), "Copiar");
    shown->actions()[0]->trigger();
    shown->close();
  });
  form.PopupMenu(popup);
  EXPECT_EQ(copied, 1);

  form.timer.SetInterval(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
  form.timer.SetEnabled(false);
  int stopped_at = ticks;
  QTest::qWait(30);
  EXPECT_EQ(ticks, stopped_at);
}

TEST_F(RendererTest, WindowFollowsTheFormAndTellsItsSize) {
  ui::Form form("FrmVentana");
  ui::Control& inside =
      form.Add(ControlKind::kLabel, "lbl").SetCaption("dentro").Move(300, 450, 1500, 255);
  ui::Control& frame = form.Add(ControlKind::kFrame, "fra").Move(600, 600, 3000, 1500);
  inside.SetContainer(&frame);  // a container made after the control it holds
  form.SetCaption("Primera").Move(0, 0, 6000, 4500);
  ShowAndWait(form);
  QMainWindow* window = backend_.WindowOf(form);
  EXPECT_EQ(backend_.WidgetOf(inside)->parentWidget(), backend_.WidgetOf(frame));
  EXPECT_EQ(window->size(), QSize(TwipsToPixels(6000), TwipsToPixels(4500)));
  form.SetCaption("Segunda");
  EXPECT_EQ(window->windowTitle(), "Segunda");
  window->resize(500, 350);
  EXPECT_EQ(form.width(), PixelsToTwips(500));
  EXPECT_EQ(form.height(), PixelsToTwips(350));
  form.Hide();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(RendererTest, ModalFormReturnsWhenHiddenOrClosed) {
  AllKinds owner;
  ShowAndWait(owner);
  ui::Form dialog("FrmDialogo");
  ui::Control& ok =
      dialog.Add(ControlKind::kButton, "Aceptar").SetCaption("Aceptar").Move(120, 120, 1200, 375);
  ok.OnClick = [&] { dialog.Hide(); };
  bool returned = false;
  // The button is clicked from inside the nested event loop.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(backend_.WindowOf(dialog)->isVisible());
    EXPECT_EQ(backend_.WindowOf(dialog)->windowModality(), Qt::ApplicationModal);
    QTest::mouseClick(qobject_cast<QPushButton*>(backend_.WidgetOf(ok)), Qt::LeftButton);
  });
  dialog.ShowModal();
  returned = true;
  EXPECT_TRUE(returned);
  EXPECT_FALSE(dialog.visible());
  EXPECT_TRUE(dialog.loaded());

  // Closing the window unloads the form, unless its Unload cancels.
  int attempts = 0;
  dialog.OnUnload = [&](bool& cancel) { cancel = ++attempts == 1; };
  QTimer::singleShot(0, [&] {
    backend_.WindowOf(dialog)->close();  // cancelled: stays
    QTimer::singleShot(0, [&] { backend_.WindowOf(dialog)->close(); });
  });
  dialog.ShowModal();
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(dialog.loaded());
  EXPECT_EQ(backend_.WindowOf(dialog), nullptr);
}

}  // namespace
}  // namespace ui::qt
