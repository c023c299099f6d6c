#include <filesystem>

#include "quillor/operators/login_form.h"
#include "quillor/operators/operators.h"
#include "ui/dialogs.h"

namespace quillor::operators {
namespace {

using ui::ControlKind;

constexpr int kWidth = 4920;
constexpr int kBoxLeft = 1200;
constexpr int kFirstRunNameTop = 1800;
constexpr int kFirstRunPasswordTop = 2220;
constexpr int kLoginPasswordTop = 600;

constexpr ui::Color kWhite = ui::Rgb(255, 255, 255);
constexpr ui::Color kRed = ui::Rgb(192, 0, 0);

// The password row (label, box, "aceptar") at `top`.
void PlacePasswordRow(ui::Form& f, int top) {
  f.Find("LblClave")->SetTop(top + 30);
  f.Find("clave")->SetTop(top);
  f.Find("aceptar")->SetTop(top - 30);
}

}  // namespace

FClaves::FClaves() : Form("FClaves") {
  SetCaption("Clave de acceso");
  Add(ControlKind::kLabel, "Label1")
      .Move(120, 120, kWidth - 360, 285)
      .SetCaption("Ingrese su identificaci\xF3n en el sistema");
  Add(ControlKind::kLabel, "cartel")
      .Move(120, 480, kWidth - 360, 1200)
      .SetBackColor(kRed)
      .SetForeColor(kWhite)
      .SetFontBold(true);
  Add(ControlKind::kLabel, "LblNombre")
      .Move(120, kFirstRunNameTop + 30, 1000, 285)
      .SetCaption("Nombre");
  Add(ControlKind::kTextBox, "operador").Move(kBoxLeft, kFirstRunNameTop, 2280, 315);
  Add(ControlKind::kLabel, "LblClave").Move(120, 0, 1000, 285).SetCaption("clave");
  Add(ControlKind::kTextBox, "clave").Move(kBoxLeft, 0, 2280, 315).SetPasswordChar('*');
  ui::Control& ok =
      Add(ControlKind::kButton, "aceptar").Move(3600, 0, 1080, 375).SetCaption("aceptar");
  SetDefaultButton(&ok);
  ok.OnClick = [this] {
    accepted_ = true;
    Hide();
  };
  // Escape closes the dialog as its close box does: the program ends.
  SetCloseOnEscape(true);
  LayOutLogin();
}

void FClaves::LayOutFirstRun() {
  Find("cartel")->SetCaption(kFirstRunNotice).SetVisible(true);
  Find("LblNombre")->SetVisible(true);
  Find("operador")->SetVisible(true);
  PlacePasswordRow(*this, kFirstRunPasswordTop);
  SetSize(kWidth, kFirstRunPasswordTop + 1020);
}

void FClaves::LayOutLogin() {
  Find("cartel")->SetCaption("").SetVisible(false);
  Find("LblNombre")->SetVisible(false);
  Find("operador")->SetVisible(false);
  PlacePasswordRow(*this, kLoginPasswordTop);
  SetSize(kWidth, kLoginPasswordTop + 1020);
}

bool FClaves::Ask() {
  accepted_ = false;
  Find("operador")->SetText("");
  Find("clave")->SetText("");
  ShowModal();
  return accepted_;
}

namespace {

LoginResult FirstRun(const OperatorFileOptions& options, FClaves& dialog) {
  dialog.LayOutFirstRun();
  for (;;) {
    if (!dialog.Ask()) return LoginResult::kEndProgram;
    // An administrator without a password could never log in: ask again.
    if (dialog.password().empty()) continue;
    if (dialog.name().find_first_not_of(" \t") == std::string::npos) {
      ui::MsgBox(kEmptyAdministratorNameMessage, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
      continue;
    }
    Operator admin;
    admin.name = dialog.name();
    admin.password_field = NewPasswordField(dialog.password(), {}, options);
    admin.rights.fill(true);
    std::vector<Operator> table{admin};
    std::string error;
    if (!WriteOperatorFile(options, table, &error)) {
      ui::MsgBox(error, ui::MsgButtons::kOk, ui::MsgIcon::kCritical);
    }
    OperatorTable = table;
    CurrentOperator = table.front();
    return LoginResult::kFirstOperator;
  }
}

// The operator of `typed` in OperatorTable (the later of two lines with one password), or
// nullptr. The typed password is hashed once per distinct salt of the table.
Operator* FindOperator(std::string_view typed) {
  PasswordMatcher matcher(typed);
  for (auto it = OperatorTable.rbegin(); it != OperatorTable.rend(); ++it)
    if (matcher.Matches(it->password_field)) return &*it;
  return nullptr;
}

// A line of an older form (plain, or a salt of its own) gets the file's salt in the table,
// for the next save to write; the password is known only now.
void MoveToFileSalt(Operator& op, std::string_view typed, const OperatorFileOptions& options) {
  const std::optional<HashSalt> file_salt = FileSalt(OperatorTable, options);
  if (!file_salt || SaltOf(op.password_field) == file_salt) return;
  std::string field = HashPassword(typed, *file_salt);
  if (!field.empty()) op.password_field = std::move(field);
}

}  // namespace

LoginResult LogIn(const OperatorFileOptions& options) {
  FClaves dialog;
  std::error_code ec;
  if (!std::filesystem::exists(OperatorFilePath(options), ec)) return FirstRun(options, dialog);

  dialog.LayOutLogin();
  for (;;) {
    if (!dialog.Ask()) return LoginResult::kEndProgram;
    std::string typed = dialog.password();
    if (typed.empty()) return LoginResult::kEndProgram;
    Operator* found = nullptr;
    {
      ui::HourglassScope busy;
      ReadOperatorFile(options, OperatorTable);
      found = FindOperator(typed);
      if (found) MoveToFileSalt(*found, typed, options);
    }
    if (found) {
      CurrentOperator = *found;
      return LoginResult::kLoggedIn;
    }
    ui::MsgBox(kWrongPasswordMessage, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  }
}

}  // namespace quillor::operators
