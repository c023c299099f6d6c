// The operator administration dialog "FCreaClaves" ("Quillor - Claves"): one row per
// operator of OperatorTable (name, password, six rights, "borrar"), "Nuevo Operador" and
// "aceptar", which rewrites the operator file. Modal; opened by the menu
// "Crear/modificar operador" (right 4).
//
//   static quillor::operators::FCreaClaves admin(file_options);   // created once per run
//   admin.Open();
//
// The dialog fills its rows the first time it is shown and is then only hidden, so rows
// survive between openings. Password boxes show a placeholder and never a stored password;
// an operator's password changes only when one is typed in its box. Saving changes the file
// and OperatorTable, not CurrentOperator: changes take effect at the next login.
#pragma once

#include <string>
#include <vector>

#include "quillor/operators/operators.h"
#include "ui/form.h"

namespace quillor::operators {

class FCreaClaves : public ui::Form {
 public:
  explicit FCreaClaves(OperatorFileOptions options);

  // Shows the dialog modally; returns when it is hidden.
  void Open();

  // Geometry (twips) of the one-row dialog; each further row adds kRowStep.
  static constexpr int kRowStep = 350;
  static constexpr int kOneRowHeight = 1540;
  static constexpr int kOneRowButtonsTop = 720;

 private:
  void Fill();
  void LoadRow(int row);
  void RemoveRowsAfterFirst();
  void ShowEntry(int row);
  void LayOutRows(int count);
  void NameChanged(int row);
  void NewOperator();
  void DeleteOperator(int row);
  void CheckUniquePassword(int row);
  // Another operator (of another name) has `typed` as password, saved or typed in its row.
  bool PasswordTakenByAnother(int row, const std::string& typed) const;
  void Accept();
  bool RowPasswordEmpty(int row) const;

  OperatorFileOptions options_;
  std::vector<Operator> entries_;  // the operators as the rows show them (row i = entry i)
  std::vector<bool> typed_;        // a password was typed in row i
  bool filling_ = false;           // rows are being filled by code: not the user's typing
};

}  // namespace quillor::operators
