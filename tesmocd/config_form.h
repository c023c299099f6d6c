// Form2, "Tesmo-CD - Configuración": the paths of the reference database
// (origin) and of the library's own database (destination). Modeless.
//
// "Aceptar" takes both boxes when a file exists at each path exactly as
// written (a path typed without ".mst" passes only when a file of that very
// name exists): they are written to tesmocd.cfg, become the program's paths
// and the window hides. Otherwise "No se puede encontrar la base de datos".
// The window cannot be closed while either of the program's paths names no
// existing file.
#pragma once

#include <string>

#include "tesmocd/catalogues.h"
#include "ui/form.h"

namespace tesmocd {

class Form2 : public ui::Form {
 public:
  // `paths` (the program's) must outlive the window.
  Form2(Paths& paths, std::string program_folder);

  // Shows the current paths in the boxes and the window, modeless.
  void Open();

  static constexpr const char* kNotFoundMessage = "No se puede encontrar la base de datos";
  static constexpr const char* kMstFilter = "(*.mst)|*.mst";

  ui::Control& Label1 = Add(ui::ControlKind::kLabel, "Label1")
                            .Move(240, 240, 6000, 255)
                            .SetCaption("ORIGEN -Base de datos de la QRB");
  ui::Control& Text1 = Add(ui::ControlKind::kTextBox, "Text1").Move(240, 540, 5640, 315);
  ui::Control& Command1 =
      Add(ui::ControlKind::kButton, "Command1").Move(5940, 540, 420, 315).SetCaption("...");
  ui::Control& Label2 = Add(ui::ControlKind::kLabel, "Label2")
                            .Move(240, 1080, 6000, 255)
                            .SetCaption("DESTINO -Base de datos propia");
  ui::Control& Text2 = Add(ui::ControlKind::kTextBox, "Text2").Move(240, 1380, 5640, 315);
  ui::Control& Command2 =
      Add(ui::ControlKind::kButton, "Command2").Move(5940, 1380, 420, 315).SetCaption("...");
  ui::Control& Command3 =
      Add(ui::ControlKind::kButton, "Command3").Move(4920, 1980, 1440, 420).SetCaption("Aceptar");

 private:
  void Browse(ui::Control& box);
  void Accept();
  void CloseRequested(bool& cancel);

  Paths& paths_;
  std::string program_folder_;
};

}  // namespace tesmocd
