// "FrmImportarUsuarios" ("Importar usuarios"): the preview of a class list
// before anything is written. Each row of the file is listed with the reason
// it is refused, if it is; "Grabar" adds the others as new readers,
// "Cancelar" (or Esc) writes nothing. Modal; opened by the users editor.
//
//   FrmImportarUsuarios preview;
//   int added = preview.Open(CsvTextOf(bytes));
#pragma once

#include <string_view>
#include <vector>

#include "quillor/users/reader_import.h"
#include "ui/form.h"

namespace quillor::users {

class FrmImportarUsuarios : public ui::Form {
 public:
  FrmImportarUsuarios();

  // Shows the preview of `text` (CP1252) modally; the number of readers
  // written when it closes.
  int Open(std::string_view text);

  // "Se agregaron N usuarios."
  static std::string AddedMessage(int count);

  ui::Control& lblResumen;
  ui::Control& ListFilas;
  ui::Control& BtnGrabar;
  ui::Control& BtnCancelar;

 private:
  void Save();

  std::vector<ImportRow> rows_;
  int written_ = 0;
};

}  // namespace quillor::users
