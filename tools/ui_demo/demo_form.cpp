#include "tools/ui_demo/demo_form.h"

#include "platform/drives.h"
#include "ui/dialogs.h"

namespace demo {
namespace {

constexpr const char* kRecordRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue128;\\red128\\green0\\blue0;}"
    "\\pard\\f1\\fs20\\b\\cf1 Cien a\\'f1os de soledad\\b0\\cf0\\par"
    "\\pard\\li360\\f0\\fs20 Garc\\'eda M\\'e1rquez, Gabriel. -- Buenos Aires : Sudamericana, 1967."
    "\\par\\pard\\li360 351 p. ; 20 cm.\\par"
    "\\pard\\li360\\cf2\\ul www.unesco.org\\ul0\\cf0  \\i (enlace)\\i0}";

}  // namespace

DemoForm::DemoForm(const std::string& picture) : Form("FrmDemo") {
  Design(picture);
  Connect();
}

void DemoForm::Design(const std::string& picture) {
  SetCaption("Quillor - Demostraci\xF3n de controles").Move(600, 600, 9900, 5850);
  lblTitulo.SetCaption("T\xEDtulo:").Move(240, 270, 1100, 255);
  txtTitulo.SetText("Cien a\xF1os de soledad")
      .Move(1380, 225, 4320, 315)
      .SetToolTip("T\xEDtulo propiamente dicho (245 ^a)");
  lblAutor.SetCaption("Autor:").Move(240, 705, 1100, 255);
  cmbAutor.Move(1380, 660, 4320, 315);
  for (const char* autor : {"Garc\xED"
                            "a M\xE1rquez, Gabriel",
                            "Borges, Jorge Luis", "Cort\xE1zar, Julio", "Storni, Alfonsina"}) {
    cmbAutor.AddItem(autor);
  }
  cmbAutor.SetListIndex(0);

  fraSoporte.SetCaption("Soporte").Move(240, 1140, 2520, 1380);
  optSoporte0.SetCaption("Libro").SetContainer(&fraSoporte).Move(180, 300, 2100, 285).SetValue(1);
  const char* soportes[] = {"Revista", "Mapa"};
  for (int i = 1; i <= 2; ++i) {
    ui::Control& option = *Array("optSoporte").Load(i);
    option.SetCaption(soportes[i - 1]).Move(180, 300 + i * 330, 2100, 285).SetVisible(true);
    option.SetValue(0);
  }
  lstMaterias.Move(2940, 1200, 2760, 1320);
  for (const char* materia : {"Literatura colombiana", "Novela", "Realismo m\xE1gico",
                              "Familias -- Ficci\xF3n", "Macondo (Lugar imaginario)"}) {
    lstMaterias.AddItem(materia);
  }
  lstMaterias.SetListIndex(2);

  rtfRegistro.Move(240, 2700, 5460, 1560).SetLocked(true).SetTextRtf(kRecordRtf);

  tabDatos.Move(5940, 180, 3660, 2340);
  tabDatos.AddTab("Ejemplares");
  tabDatos.AddTab("Pr\xE9stamos");
  chkPrestable.SetCaption("Prestable").SetContainer(&tabDatos, 0).Move(240, 540, 2400, 285);
  chkPrestable.SetValue(1);
  lblBackup.SetCaption("Backup en:").SetContainer(&tabDatos, 0).Move(240, 1020, 3000, 255);
  drvBackup.SetContainer(&tabDatos, 0).Move(240, 1320, 3120, 315);
  drvBackup.SetListOnly(true);
  drvBackup.AddItem("/  (disco del sistema)");
  for (const platform::RemovableDrive& drive : platform::RemovableDrives()) {
    drvBackup.AddItem(drive.mount_point);
  }
  drvBackup.SetListIndex(0);
  lblPrestamos.SetCaption("Sin pr\xE9stamos vigentes.")
      .SetContainer(&tabDatos, 1)
      .Move(240, 540, 3000, 255);

  imgTapa.SetPicture(picture).Move(5940, 2700, 1560, 1560).SetToolTip("Tapa");
  vsbCopias.SetRange(1, 20).SetValue(3).Move(7740, 2700, 255, 1560);
  lblCopias.SetCaption("Ejemplares: 3").Move(8100, 2760, 1500, 255);

  linSeparador.SetLine(240, 4500, 9600, 4500).SetBorderColor(ui::Rgb(128, 128, 128));
  lblEstado.SetCaption("Listo.").Move(240, 4740, 5400, 255).SetForeColor(ui::Rgb(0, 0, 128));
  btnAceptar.SetCaption("&Aceptar").Move(6480, 4680, 1440, 405);
  btnCancelar.SetCaption("&Cancelar").Move(8100, 4680, 1440, 405);
  SetDefaultButton(&btnAceptar).SetCancelButton(&btnCancelar);
  tmrReloj.SetInterval(1000);

  ui::Menu& archivo = AddMenu("mnuArchivo", "&Archivo");
  archivo.Add("mnuAbrir", "&Abrir...");
  archivo.Add("mnuSep", "-");
  archivo.Add("mnuSalir", "&Salir");
  AddMenu("mnuAyuda", "A&yuda").Add("mnuAcerca", "&Acerca de...");
}

void DemoForm::Connect() {
  vsbCopias.OnChange = [this] {
    lblCopias.SetCaption("Ejemplares: " + std::to_string(vsbCopias.value()));
  };
  lstMaterias.OnClick = [this] { lblEstado.SetCaption("Materia: " + lstMaterias.text()); };
  btnAceptar.OnClick = [this] {
    ui::MsgBox("Se guard\xF3 \"" + txtTitulo.text() + "\".", ui::MsgButtons::kOk,
               ui::MsgIcon::kInformation);
  };
  btnCancelar.OnClick = [this] { Unload(); };
  tmrReloj.OnTimer = [this] {
    lblEstado.SetCaption("Listo. (" + std::to_string(++ticks_) + " s)");
  };
  FindMenu("mnuAbrir")->OnClick = [this] {
    std::string path = ui::AskOpenFile("Archivos ISO (*.iso)|*.iso|Todos|*.*");
    if (!path.empty()) lblEstado.SetCaption(path);
  };
  FindMenu("mnuSalir")->OnClick = [this] { Unload(); };
  FindMenu("mnuAcerca")->OnClick = [] { ui::MsgBox("Quillor: demostraci\xF3n de controles"); };
}

}  // namespace demo
