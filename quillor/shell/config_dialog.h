// The configuration dialog "FormConfiguracion" ("Quillor - Configuración"): edits Settings
// and, on "Guardar Cambios", opens the databases at the new paths and writes the
// configuration and installation files at once. Modeless: the main window stays usable.
//
//   ConfigDialogHooks hooks;
//   hooks.open_all_databases = [this] { OpenAllDatabases(); };   // reads `settings`
//   hooks.lock_loan_days = [this](bool locked) { TxtDias.SetLocked(locked); };
//   FormConfiguracion config(settings, program_folder, hooks);    // one per main window
//   ...
//   config.Open();   // menu "Configuración" (right 4)
//
// The dialog shows `settings` each time it opens; closing it (or Escape) without "Guardar
// Cambios" changes nothing. Besides the settings of the configuration file it edits the
// installation's InstitutionCode and InstitutionLocation (saved to "instalacion.cfg").
#pragma once

#include <functional>
#include <string>

#include "quillor/shell/settings.h"
#include "ui/form.h"

namespace quillor::shell {

struct ConfigDialogHooks {
  // Binds and opens the work areas from the settings just saved (OpenAllDatabases).
  std::function<void()> open_all_databases;
  // Locks (true) or unlocks the loan-days box of the circulation desk.
  std::function<void(bool locked)> lock_loan_days;
};

class FormConfiguracion : public ui::Form {
 public:
  // `settings` must outlive the dialog; it is changed only by "Guardar Cambios".
  FormConfiguracion(Settings& settings, std::string program_folder, ConfigDialogHooks hooks);

  // Shows every control's setting, disables "Guardar Cambios" and shows the dialog modeless;
  // a dialog already shown comes to the front as it stands. Esc closes it without saving.
  void Open();

  // Captions of the rows TextConfiguraBase 0-4 ("Base Bibliográfica", ...).
  static const char* const kBaseCaptions[5];
  // Shown when a day count is not a whole number. A number above 32767 is refused with the
  // box's label and ": debe ser menor que 32768"; loan days below 1 and suspension days below
  // 0 with ": no puede ser menor que " and the least value.
  static constexpr const char* kBadDaysMessage =
      "Los d\xED"
      "as de pr\xE9stamo y de suspensi\xF3n deben ser n\xFAmeros enteros";
  // An empty path box: kNoDatabaseMessage, the box's caption, kEmptyBoxSuffix.
  static constexpr const char* kNoDatabaseMessage = "No existe la base de datos ";
  static constexpr const char* kEmptyBoxSuffix = ": el casillero est\xE1 vac\xEDo";

 private:
  void BuildBaseRows();
  void BuildLoanFrame();
  void BuildClassification();
  void BuildInstitution();
  void ShowSettings();
  void Browse(int row);
  bool PathsFilled();
  void Save();

  Settings& settings_;
  std::string program_folder_;
  ConfigDialogHooks hooks_;
};

}  // namespace quillor::shell
