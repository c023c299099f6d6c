// "Préstamo libre": lends an item that is not in the catalogue to the reader
// shown at the loan desk, optionally first adding a minimal record of it to
// the catalogue. Modal; the desk opens it with the number typed there.
#pragma once

#include <string>

#include "ui/form.h"

namespace quillor::circulation {

class LoanDesk;

class FormPrestamoLibre : public ui::Form {
 public:
  explicit FormPrestamoLibre(LoanDesk& desk);

  static constexpr const char* kCaption = "Quillor - Pr\xE9stamo libre";
  static constexpr const char* kHeading = "Pr\xE9stamo de libro no catalogado";
  static constexpr const char* kNoInventory = "Indique el n\xFAmero de inventario.";
  static constexpr const char* kInCatalogue =
      "Ese inventario figura en la base de datos: pr\xE9stelo desde el mostrador.";
  static constexpr const char* kOnLoan = "Ese inventario ya est\xE1 prestado.";

  // Shows the window modally with `inventory` in its box; returns when it
  // closes. Closing it without a button lends nothing.
  void Open(const std::string& inventory);

  ui::Control& Label1;
  ui::Control& TxtInventario;
  ui::Control& TxtTitulo;
  ui::Control& txtAutor;
  ui::Control& btnPrestaSolo;
  ui::Control& BtnPrestayCarga;

 private:
  void ZeroFill();
  void Lend(bool add_to_catalogue);
  bool Refused(const std::string& inventory);
  bool AddToCatalogue(const std::string& inventory);

  LoanDesk& desk_;
};

}  // namespace quillor::circulation
