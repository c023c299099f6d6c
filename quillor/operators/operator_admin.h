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
  struct RowState {
    std::string typed;  // a password typed in this row ("" = unchanged)
  };

  void Fill();
  void AddRow(int row);
  void ClearExtraRows();
  void ShowRow(int row, const Operator& op);
  void NewOperator();
  void DeleteOperator(int row);
  void CheckUniquePassword(int row);
  void Accept();
  bool RowHasPassword(int row) const;

  OperatorFileOptions options_;
  std::vector<RowState> rows_;
  int count_ = 0;
};

}  // namespace quillor::operators
