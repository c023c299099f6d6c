// The program's dialogs on the screens of small laptops and netbooks, through the Qt
// renderer: each fits the screen's available area and every control of it can be scrolled
// into view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>
#include <functional>
#include <memory>

#include "quillor/operators/login_form.h"
#include "quillor/operators/operator_admin.h"
#include "quillor/operators/operators.h"
#include "quillor/shell/config_dialog.h"
#include "quillor/shell/settings.h"
#include "testing/testsupport.h"
#include "ui/qt/qt_backend.h"

namespace {

using quillor::operators::Operator;

// A window and the area of its screen: the window lies inside, and every shown control
// comes into the window's view when scrolled to.
void ExpectEveryControlReachable(ui::qt::QtBackend& backend, ui::Form& form, const QRect& area,
                                 const std::string& what) {
  // The window the Qt renderer made for the form; a failed ASSERT returns from this helper only,
  // and the caller moves on to the next dialog.
  QMainWindow* window = backend.WindowOf(form);
  ASSERT_NE(window, nullptr) << what;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << what;
  // frameGeometry includes the title bar and borders, so the whole window, not just its client
  // area, must lie in the available area.
  EXPECT_TRUE(area.contains(window->frameGeometry())) << what;
  // The form's content sits in a QScrollArea as the central widget; scrolling it is the only way
  // to reach controls below a short screen.
  auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
  ASSERT_NE(scroll, nullptr) << what;
  // The viewport in global coordinates, so it can be compared with each widget's global rectangle.
  const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
  int checked = 0;
  for (ui::Control* c : form.controls()) {
    QWidget* widget = backend.WidgetOf(*c);
    // Controls without a widget, and hidden ones, cannot be scrolled to and are skipped.
    if (!widget || !c->shown()) continue;
    // Zero margins make the check exact: after scrolling, the widget must lie wholly inside the
    // viewport.
    scroll->ensureWidgetVisible(widget, 0, 0);
    const QRect on_screen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    EXPECT_TRUE(view.contains(on_screen)) << what << ": " << c->name() << " " << c->index();
    EXPECT_TRUE(area.contains(on_screen)) << what << ": " << c->name() << " " << c->index();
    ++checked;
  }
  // Keeps a form with no shown widgets from passing with nothing checked.
  EXPECT_GT(checked, 0) << what;
}

class SmallScreensTest : public ::testing::Test {
 protected:
  // The test replaces the program-wide operator table and current operator; they are saved here
  // and put back in TearDown, so later tests see them unchanged.
  void SetUp() override {
    saved_table_ = quillor::operators::OperatorTable;
    saved_current_ = quillor::operators::CurrentOperator;
  }
  void TearDown() override {
    quillor::operators::OperatorTable = saved_table_;
    quillor::operators::CurrentOperator = saved_current_;
  }

  ui::qt::QtBackend backend_;
  // Declared after backend_, so it is constructed after the backend and destroyed before it.
  ui::BackendScope scope_{backend_};
  testsupport::TempDir tmp_;
  std::vector<Operator> saved_table_;
  Operator saved_current_;
};

TEST_F(SmallScreensTest, EveryDialogFitsAndEveryControlIsReachable) {
  // Fifteen operators: the administration dialog at its tallest.
  quillor::operators::OperatorTable.clear();
  // Fifteen entries, numbered 1 to 15, give the administration dialog its tallest list.
  for (int i = 1; i <= 15; ++i) {
    Operator op;
    op.name = "Operador " + std::to_string(i);
    quillor::operators::OperatorTable.push_back(op);
  }
  quillor::operators::CurrentOperator = quillor::operators::OperatorTable.front();
  quillor::shell::Settings settings;

  struct Dialog {
    const char* name;
    std::function<std::unique_ptr<ui::Form>()> open;
  } dialogs[] = {
      {"FormConfiguracion",
       [&]() -> std::unique_ptr<ui::Form> {
         auto f = std::make_unique<quillor::shell::FormConfiguracion>(
             settings, tmp_.path().string(), quillor::shell::ConfigDialogHooks{});
         f->Open();
         return f;
       }},
      {"FCreaClaves",
       [&]() -> std::unique_ptr<ui::Form> {
         quillor::operators::OperatorFileOptions file;
         file.folder = tmp_.path().string();
         auto f = std::make_unique<quillor::operators::FCreaClaves>(file);
         f->Show();  // as Open shows it, without the modal loop
         return f;
       }},
      {"FClaves",
       []() -> std::unique_ptr<ui::Form> {
         auto f = std::make_unique<quillor::operators::FClaves>();
         // The dialog is laid out for a first run before it is shown.
         f->LayOutFirstRun();
         f->Show();
         return f;
       }},
  };
  const QRect screens[] = {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 768),
                           QRect(0, 0, 1366, 768)};
  // Every dialog is opened afresh for each screen size, the shortest being 1024x600.
  for (const QRect& screen : screens) {
    backend_.SetAvailableArea(screen);
    for (const Dialog& d : dialogs) {
      std::unique_ptr<ui::Form> form = d.open();
      const std::string what = std::string(d.name) + " at " + std::to_string(screen.width()) +
                               "x" + std::to_string(screen.height());
      ExpectEveryControlReachable(backend_, *form, screen, what);
      // The form is unloaded before the next dialog opens; the unique_ptr then destroys it.
      form->Unload();
    }
  }
}

}  // namespace
