/*
 * Lets the user view and change the program's settings. It edits the five database paths, the loan
 * rules and tickets, the classification scheme, inventory options and the institution code and
 * location. The constructor builds all controls, then wires every text box change and every check
 * or option click to enable "Guardar Cambios". Open fills the controls from Settings only when the
 * form is not already visible, and ShowSettings disables the save button again after filling. Save
 * checks both day counts and the paths before touching Settings. It then stores the paths, asks
 * for the databases to be reopened, copies the rest, and writes two files, hiding only when both
 * writes succeed.
 */
#include "quillor/shell/config_dialog.h"

#include <charconv>
#include <optional>

#include "common/text.h"
#include "ui/dialogs.h"

namespace quillor::shell {

// Indexed by row 0 to 4, in the same order as the path arrays in ShowSettings and Save.
const char* const FormConfiguracion::kBaseCaptions[5] = {
    "Base Bibliogr\xE1"
    "fica",
    "Base Pr\xE9stamos", "Base de Usuarios", "Especificaciones", "Base Autoridades"};

namespace {

using ui::ControlKind;

// Positions and sizes, in the form's units, shared by the rows and frames below.
constexpr int kLabelLeft = 120;
constexpr int kBoxLeft = 2280;
constexpr int kBoxWidth = 5640;
constexpr int kRowHeight = 315;
constexpr int kRowStep = 420;
// The authorities check box takes the slot of a fifth row, at 240 + 4 × 420 = 1920. The
// authorities row sits one step lower, at 2340, so the check box falls between it and row 3, which
// is at 1500.
constexpr int kAuthCheckTop = 240 + 4 * kRowStep;
constexpr int kAuthRowTop = kAuthCheckTop + kRowStep;
constexpr const char* kMstFilter = "Bases Isis (*.mst)|*.mst";

int BaseRowTop(int row) { return row < 4 ? 240 + row * kRowStep : kAuthRowTop; }

// This is the largest value the int16_t result can hold.
constexpr int kMaxDayCount = 32767;

// A day count typed in the box labelled `label`: a whole number from `minimum` to 32767,
// blanks around it allowed. Otherwise the message that says what is wrong, and nullopt.
std::optional<int16_t> CheckedDayCount(std::string_view text, std::string_view label, int minimum) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus sign or blanks, and only spaces were trimmed,
  // so "+5" or a tab fails as not whole.
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The text must be non-empty and consumed to its end. For example, "12a" stops at "a" and gets
  // kBadDaysMessage, while a digit run too long for v still counts as whole.
  const bool whole = !text.empty() && end == text.data() + text.size() &&
                     (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!whole) {
    ui::MsgBox(FormConfiguracion::kBadDaysMessage, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return std::nullopt;
  }
  // A number too long for `v` is above the limit, or below it with a minus sign.
  const bool negative = text.front() == '-';
  std::string problem;
  // For example, "40000" gives v = 40000 > 32767, which is reported as too large. Twenty nines are
  // out of range and not negative, so also too large. "0" with minimum 1 is reported as below 1.
  // Each message is prefixed with the label's caption.
  if (ec == std::errc::result_out_of_range ? !negative : v > kMaxDayCount)
    problem = "debe ser menor que 32768";
  else if (ec == std::errc::result_out_of_range || v < minimum)
    problem = "no puede ser menor que " + std::to_string(minimum);
  if (!problem.empty()) {
    ui::MsgBox(std::string(label) + ": " + problem, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return std::nullopt;
  }
  // Here v lies between minimum and 32767, so the cast keeps its value.
  return static_cast<int16_t>(v);
}

// The location is stored in subfield form and shown without its leading "^a"; a text typed
// without a subfield mark becomes subfield a.
std::string LocationField(const std::string& typed) {
  // An empty text stays empty, and a text already starting with a subfield mark is kept. For
  // example, "Sala 2" becomes "^aSala 2".
  if (typed.empty() || typed.front() == '^') return typed;
  return "^a" + typed;
}
std::string LocationShown(const std::string& field) {
  // For example, "^aSala 2^bX" shows as "Sala 2^bX", which Save turns back into the same field. A
  // stored field not starting with "^a" shows unchanged.
  return field.rfind("^a", 0) == 0 ? field.substr(2) : field;
}

}  // namespace

FormConfiguracion::FormConfiguracion(Settings& settings, std::string program_folder,
                                     ConfigDialogHooks hooks)
    : Form("FormConfiguracion"),
      settings_(settings),
      program_folder_(std::move(program_folder)),
      hooks_(std::move(hooks)) {
  SetCaption("Quillor - Configuraci\xF3n").Move(1500, 900, 8700, 9060).SetCloseOnEscape(true);
  // All controls are added before the handler loop below, which reaches only the controls existing
  // at that point.
  BuildBaseRows();
  BuildLoanFrame();
  BuildClassification();
  Add(ControlKind::kCheckBox, "Check2")
      .Move(kLabelLeft, 6150, 8280, kRowHeight)
      .SetCaption(
          "Deshabilitar el mensaje del F3 en el llenado de subcampos bibliogr\xE1"
          "ficos");
  Add(ControlKind::kCheckBox, "CheckDuplicados")
      .Move(kLabelLeft, 6510, 4000, kRowHeight)
      .SetCaption("Impide cargar inventarios duplicados");
  Add(ControlKind::kCheckBox, "CheckIAutomaticos")
      .Move(4320, 6510, 4000, kRowHeight)
      .SetCaption("Genera inventarios autom\xE1ticos");
  BuildInstitution();
  ui::Control& save = Add(ControlKind::kButton, "BotonGuardar")
                          .Move(6360, 8040, 2040, 420)
                          .SetCaption("Guardar Cambios");
  save.OnClick = [this] { Save(); };

  // Any change a user makes enables "Guardar Cambios".
  for (ui::Control* c : controls()) {
    // Text boxes react to any change, including one made by Browse's SetText; buttons, labels and
    // frames get no handler from this loop.
    if (c->kind() == ControlKind::kTextBox) {
      c->OnChange = [this](ui::Control&) { Find("BotonGuardar")->SetEnabled(true); };
    } else if (c->kind() == ControlKind::kCheckBox || c->kind() == ControlKind::kOptionButton) {
      c->OnClick = [this](ui::Control&) { Find("BotonGuardar")->SetEnabled(true); };
    }
  }
}

void FormConfiguracion::BuildBaseRows() {
  // The row's index is used both as the control index and to pick the caption and top.
  for (int row = 0; row < 5; ++row) {
    int top = BaseRowTop(row);
    Add(ControlKind::kLabel, "LblBase", row)
        .Move(kLabelLeft, top + 30, kBoxLeft - kLabelLeft - 60, kRowHeight)
        .SetCaption(kBaseCaptions[row]);
    Add(ControlKind::kTextBox, "TextConfiguraBase", row).Move(kBoxLeft, top, kBoxWidth, kRowHeight);
    ui::Control& browse = Add(ControlKind::kButton, "BtnExaminaBase", row)
                              .Move(kBoxLeft + kBoxWidth + 60, top, 420, kRowHeight)
                              .SetCaption("...")
                              .SetToolTip("Examinar");
    // Each browse button passes its own index, so one handler serves all five rows.
    browse.OnClick = [this](ui::Control& c) { Browse(c.index()); };
    if (row == 3) {
      Add(ControlKind::kCheckBox, "CheckAutoridades")
          .Move(kBoxLeft, kAuthCheckTop, 4000, kRowHeight)
          .SetCaption("Usa base de autoridades")
          .SetEnabled(false);
    }
  }
}

void FormConfiguracion::BuildLoanFrame() {
  ui::Control& frame = Add(ControlKind::kFrame, "FramePrestamos")
                           .Move(kLabelLeft, 2820, 8340, 2100)
                           .SetCaption("Pr\xE9stamos");
  auto in_frame = [&](ControlKind kind, const char* name) -> ui::Control& {
    return Add(kind, name).SetContainer(&frame);
  };
  in_frame(ControlKind::kLabel, "LblDias")
      .Move(120, 330, 2000, kRowHeight)
      .SetCaption(
          "D\xED"
          "as de pr\xE9stamo");
  in_frame(ControlKind::kTextBox, "TxtConfiguraDias").Move(2160, 300, 720, kRowHeight);
  in_frame(ControlKind::kCheckBox, "Check1")
      .Move(3120, 300, 3600, kRowHeight)
      .SetCaption("Modificable por el operador");
  in_frame(ControlKind::kLabel, "LblSuspension")
      .Move(120, 750, 4200, kRowHeight)
      .SetCaption(
          "D\xED"
          "as de suspensi\xF3n por cada d\xED"
          "a de retraso");
  in_frame(ControlKind::kTextBox, "TxtConfiguraSusp").Move(4440, 720, 720, kRowHeight);
  in_frame(ControlKind::kCheckBox, "CheckImprimePrestamos")
      .Move(120, 1140, 3800, kRowHeight)
      .SetCaption("Imprime boleta de pr\xE9stamos");
  in_frame(ControlKind::kCheckBox, "CheckImprimeDevolucion")
      .Move(4080, 1140, 3800, kRowHeight)
      .SetCaption("Imprime boleta de devoluci\xF3n");
  in_frame(ControlKind::kLabel, "LblEncabezado")
      .Move(120, 1590, 2000, kRowHeight)
      .SetCaption("Encabezado de la boleta");
  in_frame(ControlKind::kTextBox, "TextEncabezado").Move(2160, 1560, 6000, kRowHeight);
}

void FormConfiguracion::BuildClassification() {
  ui::Control& frame = Add(ControlKind::kFrame, "FrameClasificacion")
                           .Move(kLabelLeft, 5040, 8340, 900)
                           .SetCaption("Clasificaci\xF3n");
  // Index 0 is captioned CDD and index 1 CDU. ShowSettings turns on index 1 when UsesCdu is 1, and
  // Save stores 0 when index 0 is on.
  Add(ControlKind::kOptionButton, "OptionCDU", 0)
      .SetContainer(&frame)
      .Move(120, 360, 2000, kRowHeight)
      .SetCaption("Usa CDD");
  Add(ControlKind::kOptionButton, "OptionCDU", 1)
      .SetContainer(&frame)
      .Move(2400, 360, 2000, kRowHeight)
      .SetCaption("Usa CDU");
}

void FormConfiguracion::BuildInstitution() {
  ui::Control& frame = Add(ControlKind::kFrame, "FrameInstitucion")
                           .Move(kLabelLeft, 6960, 8340, 960)
                           .SetCaption("Instituci\xF3n");
  Add(ControlKind::kLabel, "LblInstitucion")
      .SetContainer(&frame)
      .Move(120, 330, 720, kRowHeight)
      .SetCaption(
          "C\xF3"
          "digo");
  Add(ControlKind::kTextBox, "TextInstitucion")
      .SetContainer(&frame)
      .Move(840, 300, 1800, kRowHeight)
      .SetToolTip("Subcampo a del campo 040 de los registros");
  Add(ControlKind::kLabel, "LblUbicacion")
      .SetContainer(&frame)
      .Move(2880, 330, 1080, kRowHeight)
      .SetCaption("Ubicaci\xF3n");
  Add(ControlKind::kTextBox, "TextUbicacion")
      .SetContainer(&frame)
      .Move(3960, 300, 4200, kRowHeight)
      .SetToolTip("Campo 852: la biblioteca, y otros subcampos con ^b, ^c...");
}

void FormConfiguracion::Open() {
  if (!visible()) ShowSettings();  // shown already: brought forward with what was typed
  Show();
}

void FormConfiguracion::ShowSettings() {
  const Settings& s = settings_;
  // Same row order as kBaseCaptions.
  const std::string* paths[5] = {&s.BibPath, &s.LoansPath, &s.UsersPath, &s.SpecPath, &s.AuthPath};
  for (int row = 0; row < 5; ++row) Find("TextConfiguraBase", row)->SetText(*paths[row]);
  Find("CheckAutoridades")->SetValue(s.UseAuthorities ? 1 : 0);
  // The authorities box and its button follow UseAuthorities; PathsFilled skips a disabled box, so
  // an empty authorities path then passes.
  Find("TextConfiguraBase", 4)->SetEnabled(s.UseAuthorities);
  Find("BtnExaminaBase", 4)->SetEnabled(s.UseAuthorities);
  Find("TxtConfiguraDias")->SetText(std::to_string(s.LoanDays));
  // Only a stored 1 checks the box; Save writes back 1 or 0.
  Find("Check1")->SetValue(s.LoanDaysEditable == 1 ? 1 : 0);
  Find("TxtConfiguraSusp")->SetText(std::to_string(s.SuspensionDays));
  Find("CheckImprimePrestamos")->SetValue(s.PrintLoanTicket ? 1 : 0);
  Find("CheckImprimeDevolucion")->SetValue(s.PrintReturnTicket ? 1 : 0);
  Find("TextEncabezado")->SetText(s.TicketHeader);
  Find("OptionCDU", s.UsesCdu == 1 ? 1 : 0)->SetValue(1);
  // The check box is the inverse of ShowF3Notice, both here and in Save.
  Find("Check2")->SetValue(s.ShowF3Notice ? 0 : 1);
  Find("CheckDuplicados")->SetValue(s.NoDuplicateInventory ? 1 : 0);
  Find("CheckIAutomaticos")->SetValue(s.AutoInventory ? 1 : 0);
  Find("TextInstitucion")->SetText(s.InstitutionCode);
  Find("TextUbicacion")->SetText(LocationShown(s.InstitutionLocation));
  // Filling the controls fired their events; only the user's changes count.
  Find("BotonGuardar")->SetEnabled(false);
}

void FormConfiguracion::Browse(int row) {
  // An empty path, as from a cancelled dialog, leaves the box as it was.
  std::string path = ui::AskOpenFile(kMstFilter);
  if (!path.empty()) Find("TextConfiguraBase", row)->SetText(path);
}

// A path box left empty opens no database: it is named, and the save refused.
bool FormConfiguracion::PathsFilled() {
  // The first empty enabled box raises the one message and stops the check.
  for (int row = 0; row < 5; ++row) {
    const ui::Control& box = *Find("TextConfiguraBase", row);
    if (!box.enabled() || !box.text().empty()) continue;
    ui::MsgBox(std::string(kNoDatabaseMessage) + kBaseCaptions[row] + kEmptyBoxSuffix,
               ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return false;
  }
  return true;
}

void FormConfiguracion::Save() {
  // Everything is checked first, so that a refused save changes nothing.
  std::optional<int16_t> loan_days =
      CheckedDayCount(Find("TxtConfiguraDias")->text(), Find("LblDias")->caption(), 1);
  if (!loan_days) return;
  std::optional<int16_t> suspension_days =
      CheckedDayCount(Find("TxtConfiguraSusp")->text(), Find("LblSuspension")->caption(), 0);
  // PathsFilled runs only when both counts passed, so at most one message is shown.
  if (!suspension_days || !PathsFilled()) return;

  std::string* paths[5] = {&settings_.BibPath, &settings_.LoansPath, &settings_.UsersPath,
                           &settings_.SpecPath, &settings_.AuthPath};
  for (int row = 0; row < 5; ++row) {
    std::string path = Find("TextConfiguraBase", row)->text();
    // ReplaceAll with an empty replacement takes ".mst" out of the path, so a file picked through
    // Browse is stored without that extension.
    ReplaceAll(path, ".mst", "");
    *paths[row] = path;
  }
  // The hook is optional. It runs after the paths are stored but before the remaining settings are
  // copied.
  if (hooks_.open_all_databases) hooks_.open_all_databases();

  settings_.LoanDays = *loan_days;
  settings_.SuspensionDays = *suspension_days;
  settings_.LoanDaysEditable = Find("Check1")->value() == 1 ? 1 : 0;
  settings_.PrintLoanTicket = Find("CheckImprimePrestamos")->value() == 1;
  settings_.PrintReturnTicket = Find("CheckImprimeDevolucion")->value() == 1;
  settings_.TicketHeader = Find("TextEncabezado")->text();
  // Any state other than index 0 on is stored as 1.
  settings_.UsesCdu = Find("OptionCDU", 0)->value() == 1 ? 0 : 1;
  settings_.ShowF3Notice = Find("Check2")->value() != 1;
  settings_.NoDuplicateInventory = Find("CheckDuplicados")->value() == 1;
  settings_.AutoInventory = Find("CheckIAutomaticos")->value() == 1;
  settings_.InstitutionCode = Find("TextInstitucion")->text();
  settings_.InstitutionLocation = LocationField(Find("TextUbicacion")->text());
  // The hook receives true when the loan days are not editable by the operator.
  if (hooks_.lock_loan_days) hooks_.lock_loan_days(settings_.LoanDaysEditable != 1);

  std::string error;
  // The installation file is written only if the settings file succeeded, and error holds the
  // failing write's text. Settings already changed in memory stay changed, and the form stays
  // open.
  if (!WriteSettingsFile(SettingsFilePath(program_folder_), settings_, &error) ||
      !WriteInstallationFile(InstallationFilePath(program_folder_), settings_, &error)) {
    ui::MsgBox(error, ui::MsgButtons::kOk, ui::MsgIcon::kCritical);
    return;
  }
  // The form hides only after both writes succeed.
  Hide();
}

}  // namespace quillor::shell
