#include "ui/qt/dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/qt/cp1252.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

QString TitleOr(const std::string& title) {
  return FromCp1252(title.empty() ? ui::AppTitle() : title);
}

QString ButtonText(ui::MsgAnswer answer) {
  switch (answer) {
    case ui::MsgAnswer::kOk:
      return QStringLiteral("Aceptar");
    case ui::MsgAnswer::kCancel:
      return QStringLiteral("Cancelar");
    case ui::MsgAnswer::kYes:
      return QStringLiteral("Sí");
    case ui::MsgAnswer::kNo:
      return QStringLiteral("No");
    case ui::MsgAnswer::kAbort:
      return QStringLiteral("Anular");
    case ui::MsgAnswer::kRetry:
      return QStringLiteral("Reintentar");
    case ui::MsgAnswer::kIgnore:
      return QStringLiteral("Omitir");
  }
  return QStringLiteral("Aceptar");
}

QMessageBox::ButtonRole RoleOf(ui::MsgAnswer answer) {
  switch (answer) {
    case ui::MsgAnswer::kOk:
    case ui::MsgAnswer::kYes:
    case ui::MsgAnswer::kRetry:
      return QMessageBox::AcceptRole;
    case ui::MsgAnswer::kNo:
      return QMessageBox::NoRole;
    case ui::MsgAnswer::kCancel:
    case ui::MsgAnswer::kAbort:
      return QMessageBox::RejectRole;
    case ui::MsgAnswer::kIgnore:
      return QMessageBox::ActionRole;
  }
  return QMessageBox::AcceptRole;
}

QMessageBox::Icon IconOf(ui::MsgIcon icon) {
  switch (icon) {
    case ui::MsgIcon::kCritical:
      return QMessageBox::Critical;
    case ui::MsgIcon::kQuestion:
      return QMessageBox::Question;
    case ui::MsgIcon::kExclamation:
      return QMessageBox::Warning;
    case ui::MsgIcon::kInformation:
      return QMessageBox::Information;
    case ui::MsgIcon::kNone:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

// What closing the box (Esc, the title bar) answers: Cancel when offered,
// else the only button or No. None for Abort/Retry/Ignore: it must be chosen.
std::optional<ui::MsgAnswer> CloseAnswer(const std::vector<ui::MsgAnswer>& answers) {
  for (ui::MsgAnswer a : answers) {
    if (a == ui::MsgAnswer::kCancel) return a;
  }
  if (answers.size() == 1) return answers.front();
  for (ui::MsgAnswer a : answers) {
    if (a == ui::MsgAnswer::kNo) return a;
  }
  return std::nullopt;
}

// A dialog is parented to the active window so that it opens over it. That
// window may be deleted while the dialog runs (a form unloaded by an event of
// the nested loop), and Qt then deletes its children: so the dialog lives on
// the heap, watched, and is deleted here only when it still exists.
template <typename Dialog>
class ScopedDialog {
 public:
  explicit ScopedDialog(Dialog* dialog) : dialog_(dialog) {}
  ~ScopedDialog() { delete dialog_.data(); }
  ScopedDialog(const ScopedDialog&) = delete;
  ScopedDialog& operator=(const ScopedDialog&) = delete;

  Dialog* operator->() const { return dialog_.data(); }
  // False once the dialog went with its parent.
  bool alive() const { return !dialog_.isNull(); }
  // Runs the dialog; false when it ended by going with its parent.
  bool Exec(int* result = nullptr) {
    const int r = dialog_->exec();
    if (result) *result = r;
    return alive();
  }

 private:
  QPointer<Dialog> dialog_;
};

}  // namespace

ui::MsgAnswer ShowMessageBox(const ui::MessageBoxRequest& request) {
  ScopedDialog<QMessageBox> box(new QMessageBox(IconOf(request.icon), TitleOr(request.title),
                                                FromCp1252(request.text), QMessageBox::NoButton,
                                                QApplication::activeWindow()));
  box->setTextFormat(Qt::PlainText);
  const std::vector<ui::MsgAnswer> answers = ui::AnswersOf(request.buttons);
  const ui::MsgAnswer default_answer = ui::DefaultAnswer(request);
  const std::optional<ui::MsgAnswer> close_answer = CloseAnswer(answers);
  std::vector<std::pair<QAbstractButton*, ui::MsgAnswer>> buttons;
  for (ui::MsgAnswer answer : answers) {
    QPushButton* button = box->addButton(ButtonText(answer), RoleOf(answer));
    buttons.emplace_back(button, answer);
    if (answer == default_answer) box->setDefaultButton(button);
    if (close_answer == answer) box->setEscapeButton(button);
  }
  if (box.Exec()) {
    for (const auto& [button, answer] : buttons) {
      if (box->clickedButton() == button) return answer;
    }
  }
  return close_answer.value_or(default_answer);
}

std::optional<std::string> ShowInputBox(const ui::InputBoxRequest& request) {
  ScopedDialog<QInputDialog> dialog(new QInputDialog(QApplication::activeWindow()));
  dialog->setWindowTitle(TitleOr(request.title));
  dialog->setLabelText(FromCp1252(request.prompt));
  dialog->setTextValue(FromCp1252(request.default_text));
  dialog->setOkButtonText(QStringLiteral("Aceptar"));
  dialog->setCancelButtonText(QStringLiteral("Cancelar"));
  if (request.position) {
    dialog->move(TwipsToPixels(request.position->x), TwipsToPixels(request.position->y));
  }
  int result = QDialog::Rejected;
  if (!dialog.Exec(&result) || result != QDialog::Accepted) return std::nullopt;
  return ToCp1252(dialog->textValue());
}

QStringList NameFilters(const std::vector<ui::FileFilter>& filters) {
  static const QRegularExpression kTrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  QStringList out;
  for (const ui::FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& p : filter.patterns) patterns << FromCp1252(p);
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    QString description = FromCp1252(filter.description);
    description.remove(kTrailingPatterns);
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    out << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
  }
  return out;
}

std::string ShowFileDialog(const ui::FileDialogRequest& request) {
  const QString title = !request.title.empty() ? FromCp1252(request.title)
                        : request.save         ? QStringLiteral("Guardar como")
                                               : QStringLiteral("Abrir");
  ScopedDialog<QFileDialog> dialog(
      new QFileDialog(QApplication::activeWindow(), title, FromCp1252(request.initial_folder)));
  dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(request.filters);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.front());
  }
  if (!request.file_name.empty()) dialog->selectFile(FromCp1252(request.file_name));
  int result = QDialog::Rejected;
  if (!dialog.Exec(&result) || result != QDialog::Accepted) return "";
  if (dialog->selectedFiles().isEmpty()) return "";
  return ToCp1252(dialog->selectedFiles().front());
}

}  // namespace ui::qt
