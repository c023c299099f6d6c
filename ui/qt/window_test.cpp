// Windows as a user meets them: the program's end, owned windows, small
// screens, the keyboard, hover, legibility and Qt's own texts in Spanish.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QDir>

#include "ui/form.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/show_and_wait.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

using ui::ControlKind;

class WindowTest : public ::testing::Test {
 protected:
  QtBackend backend_;
  ui::BackendScope scope_{backend_};

  void ShowAndWait(ui::Form& form) { ui::qt::ShowAndWait(backend_, form); }

  // Runs the program's event loop with `act` posted into it; false when the
  // loop was still running when the guard timer ran out.
  bool LoopEndsAfter(std::function<void()> act) {
    bool guard_fired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      guard_fired = true;
      for (ui::Form* f : std::vector<ui::Form*>(ui::LoadedForms())) f->Unload();
    });
    guard.start(10000);
    QTimer::singleShot(0, act);
    backend_.RunEventLoop();
    return !guard_fired;
  }
};

struct Dialog : ui::Form {
  explicit Dialog(std::string name, int width = 4800, int height = 3000) : Form(std::move(name)) {
    SetCaption("Di\xE1logo").SetSize(width, height);
  }
  ui::Control& text = Add(ControlKind::kTextBox, "txt").Move(120, 120, 2400, 315);
  ui::Control& ok = Add(ControlKind::kButton, "Aceptar").SetCaption("Aceptar").Move(120, 600,
                                                                                      1200, 375);
};

// ---- The program ends when its last window goes ----

TEST_F(WindowTest, EventLoopEndsWhenTheLastShownFormUnloads) {
  struct Case {
    const char* how;
    std::function<void(Dialog&, QMainWindow&)> close;
  } cases[] = {
      {"close box", [](Dialog&, QMainWindow& w) { w.close(); }},
      {"unloaded by a handler",
       [](Dialog& f, QMainWindow&) {
         f.ok.OnClick = [&f] { f.Unload(); };
         f.ok.UserClick();
       }},
      {"Esc in a form that closes on it",
       [](Dialog& f, QMainWindow&) {
         f.SetCloseOnEscape(true);
         f.text.SetFocus();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
       }},
  };
  for (const Case& c : cases) {
    Dialog main("FrmPrincipal");
    ShowAndWait(main);
    QMainWindow* window = backend_.WindowOf(main);
    EXPECT_TRUE(LoopEndsAfter([&] { c.close(main, *window); })) << c.how;
    EXPECT_FALSE(main.loaded()) << c.how;
  }
}

TEST_F(WindowTest, EventLoopGoesOnWhileAnotherFormIsShownAndOwnedFormsGoWithTheirOwner) {
  Dialog main("FrmPrincipal");
  Dialog other("FrmOtra");
  ShowAndWait(main);
  Dialog help("FrmAyuda");
  help.Show();  // owned by the active main window
  EXPECT_EQ(help.owner(), &main);
  other.Hide();
  other.Load();  // loaded, never shown: does not keep the program running
  EXPECT_TRUE(LoopEndsAfter([&] {
    help.Unload();  // the main window is still shown: the loop goes on
    help.Show();
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(help.visible());
      backend_.WindowOf(main)->close();
    });
  }));
  EXPECT_FALSE(help.loaded());
  EXPECT_FALSE(main.loaded());
}

// ---- Windows stay found ----

TEST_F(WindowTest, OwnedWindowsOpenCentredOnTheirOwnerAndStayAboveIt) {
  backend_.SetAvailableArea(QRect(0, 0, 1366, 768));
  Dialog main("FrmPrincipal", 12000, 8000);
  ShowAndWait(main);
  QMainWindow* owner = backend_.WindowOf(main);
  owner->move(100, 50);
  EXPECT_EQ(owner->windowType(), Qt::Window);  // a window of its own
  for (bool modal : {false, true}) {
    Dialog dialog(modal ? "FrmModal" : "FrmNoModal");
    QRect placed;
    QWindow* transient_parent = nullptr;
    Qt::WindowType type = Qt::Window;
    auto look = [&] {
      QMainWindow* window = backend_.WindowOf(dialog);
      placed = window->frameGeometry();
      type = window->windowType();
      transient_parent = window->windowHandle()->transientParent();
      dialog.Hide();
    };
    if (modal) {
      QTimer::singleShot(0, look);
      dialog.ShowModal();
    } else {
      dialog.Show();
      look();
    }
    EXPECT_EQ(transient_parent, owner->windowHandle()) << modal;
    // Window managers keep only dialog windows above their transient parent.
    EXPECT_EQ(type, Qt::Dialog) << modal;
    EXPECT_LE((placed.center() - owner->frameGeometry().center()).manhattanLength(), 2) << modal;
  }
}

TEST_F(WindowTest, ShowOnAShownFormBringsItForwardAsItStands) {
  Dialog main("FrmPrincipal", 12000, 8000);
  Dialog config("FormConfiguracion");
  ShowAndWait(main);
  ShowAndWait(config);
  auto* edit = qobject_cast<QLineEdit*>(backend_.WidgetOf(config.text));
  edit->setFocus();
  QTest::keyClicks(edit, "tecleado");
  ShowAndWait(main);
  EXPECT_FALSE(backend_.WindowOf(config)->isActiveWindow());
  config.Show();
  EXPECT_TRUE(QTest::qWaitForWindowActive(backend_.WindowOf(config)));
  EXPECT_TRUE(config.active());
  EXPECT_EQ(edit->text(), "tecleado");
  EXPECT_EQ(config.text.text(), "tecleado");
}

// ---- Small screens ----

// Every control of a form shown on a screen of `area` can be brought into
// view inside the window, and the window lies inside the area.
void ExpectReachable(QtBackend& backend, ui::Form& form, const QRect& area, const char* what) {
  auto* window = qobject_cast<QMainWindow*>(backend.WindowOf(form));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << what << ": window at " << window->frameGeometry().x() << "," << window->frameGeometry().y()
      << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
  auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
  ASSERT_NE(scroll, nullptr) << what;
  for (ui::Control* c : form.controls()) {
    QWidget* widget = backend.WidgetOf(*c);
    if (!widget || !c->shown()) continue;
    scroll->ensureWidgetVisible(widget, 0, 0);
    const QRect on_screen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect viewport(scroll->viewport()->mapToGlobal(QPoint(0, 0)),
                         scroll->viewport()->size());
    EXPECT_TRUE(viewport.contains(on_screen))
        << what << ": " << c->name() << " at " << on_screen.x() << "," << on_screen.y();
  }
}

TEST_F(WindowTest, FormsLargerThanTheScreenScrollInsideIt) {
  struct Case {
    QRect area;
    bool scrolls;
  } cases[] = {
      {QRect(0, 0, 1366, 768), false},
      {QRect(0, 0, 1024, 600), true},
      {QRect(0, 24, 800, 576), true},
  };
  for (const Case& c : cases) {
    backend_.SetAvailableArea(c.area);
    Dialog tall("FrmAlta", 9000, 10500);
    ui::Control& bottom = tall.Add(ControlKind::kButton, "Guardar").SetCaption("Guardar Cambios");
    bottom.Move(6000, 9600, 2000, 375);
    ShowAndWait(tall);
    const std::string what = std::to_string(c.area.width()) + "x" +
                             std::to_string(c.area.height());
    EXPECT_EQ(backend_.WindowOf(tall)->height() < TwipsToPixels(10500), c.scrolls) << what;
    ExpectReachable(backend_, tall, c.area, what.c_str());
    // Taller than the screen only: no scroll bar across.
    auto* scroll = qobject_cast<QScrollArea*>(backend_.WindowOf(tall)->centralWidget());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << what;
    // The form keeps its design size, whatever room the window had.
    EXPECT_EQ(tall.height(), 10500) << what;
    tall.Unload();
  }
}

TEST_F(WindowTest, AMaximisedWindowNeverScrolls) {
  backend_.SetAvailableArea(QRect(0, 0, 1024, 600));
  Dialog main("Form1", PixelsToTwips(1024), PixelsToTwips(600));
  main.SetWindowState(ui::WindowState::kMaximized);
  ShowAndWait(main);
  main.SetSize(PixelsToTwips(1100), PixelsToTwips(700));  // code sizing it as the screen
  auto* scroll = qobject_cast<QScrollArea*>(backend_.WindowOf(main)->centralWidget());
  EXPECT_EQ(scroll->widget()->minimumSize(), QSize(0, 0));
}

// ---- Keyboard ----

TEST_F(WindowTest, TabOrderFollowsTabIndexesNotTheOrderOfCreation) {
  ui::Form form("FrmOrden");
  form.SetSize(6000, 3000);
  std::vector<ui::Control*> made;
  for (const char* name : {"a", "b", "c", "d"}) {
    made.push_back(&form.Add(ControlKind::kTextBox, name).Move(120, 120 + 400 * made.size(),
                                                               1200, 315));
  }
  made[3]->SetTabIndex(0);
  made[1]->SetTabIndex(1);
  ShowAndWait(form);
  made[3]->SetFocus();
  std::string visited;
  for (int i = 0; i < 4; ++i) {
    visited += form.active_control()->name();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, "dbac");
  EXPECT_EQ(form.controls().front()->name(), "a");  // creation order stays
}

TEST_F(WindowTest, AWindowOpensWithTheKeyboardOnItsFirstControl) {
  ui::Form form("FClaves");
  form.SetSize(4800, 1800);
  ui::Control& label = form.Add(ControlKind::kLabel, "Label1").Move(120, 120, 2000, 285);
  label.SetCaption("clave");
  ui::Control& box = form.Add(ControlKind::kTextBox, "clave").Move(1440, 120, 2000, 315);
  ShowAndWait(form);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, "abc");
  EXPECT_EQ(box.text(), "abc");
}

TEST_F(WindowTest, MenuMnemonicsAndF10OpenTheMenus) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString opened;
  } cases[] = {
      {"Alt+A", Qt::Key_A, Qt::AltModifier, "&Archivo"},
      {"Alt+U", Qt::Key_U, Qt::AltModifier, "Ay&uda"},
      {"F10", Qt::Key_F10, Qt::NoModifier, "&Archivo"},
  };
  for (const Case& c : cases) {
    Dialog form("FrmMenus");
    form.AddMenu("mnuArchivo", "&Archivo").Add("mnuAbrir", "A&brir");
    form.AddMenu("mnuAyuda", "Ay&uda").Add("mnuAcerca", "Acerca de");
    ShowAndWait(form);
    form.text.SetFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key), c.modifiers);
    auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(opened, nullptr) << c.what;
    if (opened) {
      EXPECT_EQ(opened->title(), c.opened) << c.what;
      opened->close();
    }
    form.Unload();
    QApplication::processEvents();
  }
}

TEST_F(WindowTest, FocusedPictureButtonShowsAFocusMark) {
  Dialog form("FrmFoco");
  QPixmap picture(32, 32);
  picture.fill(Qt::blue);
  const QString path = QDir::temp().filePath("quillor_focus_picture.png");
  ASSERT_TRUE(picture.save(path));
  ui::Control& pic = form.Add(ControlKind::kButton, "PicFunciones", 0).Move(3000, 600, 1200, 1200);
  pic.SetPicture(path.toStdString());
  ShowAndWait(form);
  QWidget* button = backend_.WidgetOf(pic);
  form.text.SetFocus();
  const QImage without = button->grab().toImage();
  pic.SetFocus();
  ASSERT_TRUE(button->hasFocus());
  const QImage with = button->grab().toImage();
  EXPECT_NE(with, without);
}

// ---- Hover ----

TEST_F(WindowTest, ControlsWithAMouseMoveHandlerHearTheMouseWithoutAButton) {
  for (ControlKind kind : {ControlKind::kButton, ControlKind::kLabel, ControlKind::kPicture}) {
    Dialog form("FrmHover");
    ui::Control& with = form.Add(kind, "con").Move(120, 1200, 1200, 900);
    ui::Control& without = form.Add(kind, "sin").Move(1500, 1200, 1200, 900);
    int moves = 0;
    with.OnMouseMove = [&](const ui::MouseEvent&) { ++moves; };
    ShowAndWait(form);
    EXPECT_TRUE(backend_.WidgetOf(with)->hasMouseTracking()) << static_cast<int>(kind);
    EXPECT_FALSE(backend_.WidgetOf(without)->hasMouseTracking()) << static_cast<int>(kind);
    QTest::mouseMove(backend_.WidgetOf(with), QPoint(10, 10));
    QTest::mouseMove(backend_.WidgetOf(with), QPoint(20, 20));
    EXPECT_GE(moves, 1) << static_cast<int>(kind);
    form.Unload();
  }
}

// ---- Legibility ----

TEST_F(WindowTest, DisabledCaptionsStayLegibleOnColouredBackgrounds) {
  const ui::Color backgrounds[] = {
      {135, 177, 146}, {142, 191, 180}, {176, 209, 163}, {255, 255, 255}, {40, 40, 90}};
  for (const ui::Color& back : backgrounds) {
    Dialog form("FrmColor");
    ui::Control& frame = form.Add(ControlKind::kFrame, "marco").Move(120, 1200, 4000, 1500);
    ui::Control& editar = form.Add(ControlKind::kButton, "BotonEditar").SetCaption("Editar");
    editar.SetContainer(&frame).Move(200, 300, 1200, 375).SetEnabled(false);
    ui::Control& label = form.Add(ControlKind::kLabel, "lbl").SetCaption("Etiqueta");
    label.Move(2000, 300, 1200, 255).SetContainer(&frame);
    label.SetEnabled(false);
    frame.SetBackColor(back);
    ShowAndWait(form);
    const QColor background = ToQColor(back);
    for (ui::Control* c : {&editar, &label}) {
      const QPalette palette = backend_.WidgetOf(*c)->palette();
      for (auto role : {QPalette::ButtonText, QPalette::WindowText}) {
        const QColor disabled = palette.color(QPalette::Disabled, role);
        EXPECT_GE(ContrastRatio(disabled, background), 3.5)
            << c->name() << " on " << background.name().toStdString();
        // Still visibly not the enabled text.
        EXPECT_NE(disabled, palette.color(QPalette::Active, role)) << c->name();
      }
    }
    form.Unload();
  }
}

// ---- Spanish ----

TEST_F(WindowTest, QtsOwnTextsSpeakSpanish) {
  Dialog form("FrmTexto");
  ShowAndWait(form);
  auto* edit = qobject_cast<QLineEdit*>(backend_.WidgetOf(form.text));
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text().remove('&');
  for (const char* expected : {"Deshacer", "Cortar", "Copiar", "Pegar"}) {
    bool found = false;
    for (const QString& entry : entries) found = found || entry.startsWith(expected);
    EXPECT_TRUE(found) << expected << " in " << entries.join(", ").toStdString();
  }

  QFileDialog dialog(nullptr, "Abrir");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList labels;
  for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text().remove('&');
  EXPECT_TRUE(labels.contains("Ver en:")) << labels.join(" | ").toStdString();
  EXPECT_TRUE(labels.contains("Nombre de fichero:")) << labels.join(" | ").toStdString();
  EXPECT_FALSE(labels.contains("Look in:")) << labels.join(" | ").toStdString();
}

}  // namespace
}  // namespace ui::qt
