// The login dialog "FClaves" ("Clave de acceso"): a name box shown only on the first run, a
// password box shown as "*", the default button "aceptar" and the notice label `cartel`.
// LogIn (operators.h) drives it; it is public for the tests of its look.
#pragma once

#include <string>

#include "ui/form.h"

namespace quillor::operators {

class FClaves : public ui::Form {
 public:
  static constexpr const char* kFirstRunNotice =
      "Esta es la primera vez que usa el programa. Por favor ingrese una clave identificatoria "
      "para el administrador que tendr\xE1 acceso a todas las funciones del programa";

  FClaves();

  // The first run's layout (name and password, the notice) or the later one's (the password
  // alone, moved up, the dialog shortened).
  void LayOutFirstRun();
  void LayOutLogin();

  // Shows the dialog modally with empty boxes. True when "aceptar" closed it; false when it
  // was closed any other way (Escape, the close box).
  bool Ask();

  std::string name() const { return Find("operador")->text(); }
  std::string password() const { return Find("clave")->text(); }

 private:
  bool accepted_ = false;
};

}  // namespace quillor::operators
