// A window with one control of each kind, for looking at the renderer.
#pragma once

#include <string>

#include "ui/form.h"

namespace demo {

class DemoForm : public ui::Form {
 public:
  // `picture` is an image file for the picture box.
  explicit DemoForm(const std::string& picture);

 private:
  void Design(const std::string& picture);
  void Connect();

  ui::Control& lblTitulo = Add(ui::ControlKind::kLabel, "lblTitulo");
  ui::Control& txtTitulo = Add(ui::ControlKind::kTextBox, "txtTitulo");
  ui::Control& lblAutor = Add(ui::ControlKind::kLabel, "lblAutor");
  ui::Control& cmbAutor = Add(ui::ControlKind::kComboBox, "cmbAutor");
  ui::Control& fraSoporte = Add(ui::ControlKind::kFrame, "fraSoporte");
  ui::Control& optSoporte0 = Add(ui::ControlKind::kOptionButton, "optSoporte", 0);
  ui::Control& lstMaterias = Add(ui::ControlKind::kListBox, "lstMaterias");
  ui::Control& rtfRegistro = Add(ui::ControlKind::kRichTextBox, "rtfRegistro");
  ui::Control& tabDatos = Add(ui::ControlKind::kTabStrip, "tabDatos");
  ui::Control& chkPrestable = Add(ui::ControlKind::kCheckBox, "chkPrestable");
  ui::Control& lblBackup = Add(ui::ControlKind::kLabel, "lblBackup");
  ui::Control& drvBackup = Add(ui::ControlKind::kDriveList, "drvBackup");
  ui::Control& lblPrestamos = Add(ui::ControlKind::kLabel, "lblPrestamos");
  ui::Control& imgTapa = Add(ui::ControlKind::kPicture, "imgTapa");
  ui::Control& vsbCopias = Add(ui::ControlKind::kScrollBar, "vsbCopias");
  ui::Control& lblCopias = Add(ui::ControlKind::kLabel, "lblCopias");
  ui::Control& linSeparador = Add(ui::ControlKind::kLine, "linSeparador");
  ui::Control& lblEstado = Add(ui::ControlKind::kLabel, "lblEstado");
  ui::Control& btnAceptar = Add(ui::ControlKind::kButton, "btnAceptar");
  ui::Control& btnCancelar = Add(ui::ControlKind::kButton, "btnCancelar");
  ui::Control& tmrReloj = Add(ui::ControlKind::kTimer, "tmrReloj");
  int ticks_ = 0;
};

}  // namespace demo
