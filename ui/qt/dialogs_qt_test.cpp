#include "ui/qt/dialogs_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace ui::qt {
namespace {

TEST(DialogsQtTest, NameFiltersFromTheSystemsFilterTexts) {
  struct Case {
    std::string filter;
    QStringList expected;
  } cases[] = {
      {"Archivos RTF (*.rtf)|*.rtf", {"Archivos RTF (*.rtf)"}},
      {"*.mst|*.mst", {"*.mst (*.mst)"}},
      {"ISO 2709|*.iso;*.txt|Todos|*.*", {"ISO 2709 (*.iso *.txt)", "Todos (*.*)"}},
      {"Sin patr\xF3n", {QString::fromUtf8("Sin patrón (*)")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameFilters(ui::ParseFileFilter(c.filter)), c.expected) << c.filter;
  }
}

// Runs `act` on the next dialog that opens.
void OnNextDialog(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    act(dialog);
  });
}

QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(DialogsQtTest, MessageBoxAnswersWithTheButtonChosenOrByClosing) {
  ui::MessageBoxRequest request;
  request.text =
      "\xBF"
      "Desea continuar?";
  request.buttons = ui::MsgButtons::kYesNo;
  request.default_button = 1;
  request.title = "Quillor";
  OnNextDialog([](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "Quillor");
    auto* message = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString::fromUtf8("¿Desea continuar?"));
    EXPECT_EQ(message->defaultButton()->text(), "No");
    ButtonNamed(box, QString::fromUtf8("Sí"))->click();
  });
  EXPECT_EQ(ShowMessageBox(request), ui::MsgAnswer::kYes);

  struct Case {
    ui::MsgButtons buttons;
    ui::MsgAnswer on_escape;
  } cases[] = {
      {ui::MsgButtons::kOk, ui::MsgAnswer::kOk},
      {ui::MsgButtons::kOkCancel, ui::MsgAnswer::kCancel},
      {ui::MsgButtons::kYesNo, ui::MsgAnswer::kNo},
      {ui::MsgButtons::kYesNoCancel, ui::MsgAnswer::kCancel},
  };
  for (const Case& c : cases) {
    request.buttons = c.buttons;
    request.default_button = 0;
    OnNextDialog([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ShowMessageBox(request), c.on_escape) << ui::AnswerName(c.on_escape);
  }
}

TEST(DialogsQtTest, DialogsWhoseWindowGoesWhileTheyRunEndAsCancelled) {
  // The window a dialog opens over can be deleted by an event of the dialog's
  // own loop (a form unloaded); the dialog goes with it and must end cleanly.
  auto open_over_window_that_goes = [] {
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    OnNextDialog([window](QWidget*) { delete window; });
  };
  ui::MessageBoxRequest message;
  message.text = "Base bloqueada";
  message.buttons = ui::MsgButtons::kOkCancel;
  open_over_window_that_goes();
  EXPECT_EQ(ShowMessageBox(message), ui::MsgAnswer::kCancel);

  ui::InputBoxRequest input;
  input.prompt = "Inventario";
  input.default_text = "000001";
  open_over_window_that_goes();
  EXPECT_EQ(ShowInputBox(input), std::nullopt);
}

TEST(DialogsQtTest, InputBoxGivesTheTextOrNothingWhenCancelled) {
  ui::InputBoxRequest request;
  request.prompt = "N\xFAmero de inventario";
  request.default_text = "12";
  OnNextDialog([](QWidget* dialog) {
    QLineEdit* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "12");
    edit->setText(QString::fromUtf8("12ñ"));
    ButtonNamed(dialog, "Aceptar")->click();
  });
  EXPECT_EQ(ShowInputBox(request), std::optional<std::string>("12\xF1"));
  OnNextDialog([](QWidget* dialog) { ButtonNamed(dialog, "Cancelar")->click(); });
  EXPECT_EQ(ShowInputBox(request), std::nullopt);
}

}  // namespace
}  // namespace ui::qt
