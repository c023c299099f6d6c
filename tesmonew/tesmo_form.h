// Form1, "Quillor - Tesmo": shows a record downloaded from the internet and
// adds it to the database the user names (remembered in tesmo.ini of the
// program folder).
//
//   tesmonew::Form1 w({.program_folder = home, .argument = argv_file});
//   if (!w.Start()) return 0;    // invalid call or missing file: the program ends
//   w.Show();                    // the record loads at the first showing
//
// With `search` and no file the program starts on the catalogue search
// (catalogos.txt of the program folder); "Buscar en catálogos…" opens it too,
// and the record brought from it is loaded as a file named at start would be.
//
// Closing the window stops the engine, writes tesmo.ini and removes the
// working copy; "SALIR" ends at once but also removes the working copy.
#pragma once

#include <memory>
#include <string>

#include "tesmonew/catalogue_search.h"
#include "tesmonew/downloaded_record.h"
#include "ui/form.h"

namespace tesmonew {

struct StartOptions {
  std::string program_folder;  // holds tesmo.ini and marc/proc.pft
  std::string argument;        // the file named on the command line ("" when none)
  bool search = false;         // --buscar: start by searching the catalogues
};

class Form1 : public ui::Form {
 public:
  explicit Form1(StartOptions options);
  ~Form1() override;

  // Steps before the window shows: false when the program must end (no
  // file named, or the file does not exist), after the message.
  bool Start();

  // The working copy of the downloaded file ("" once removed).
  const std::string& working_copy() const { return copy_.path(); }

  static constexpr const char* kInvalidCallMessage =
      "Este programa no debe activarse directamente desde su \xED"
      "cono, sino desde el \xED"
      "cono del archivo *.iso que se desea importar. El programa ahora se cerrar\xE1.";
  static constexpr const char* kInvalidCallTitle =
      "TESMO - Catalogaci\xF3n por Copia de la QRB - LLamada inv\xE1lida";
  static constexpr const char* kAskBaseMessage =
      "Indique la base a la que desea incorporar el registro";
  static constexpr const char* kNoBaseMessage = "La base indicada no existe";
  static constexpr const char* kAddQuestion = "Desea incorporar este registro en su base de datos?";
  static constexpr const char* kIniFile = "tesmo.ini";
  static constexpr const char* kCataloguesFile = "catalogos.txt";
  static const char* const kHelpParagraphs[4];

  ui::Control& Label1 =
      Add(ui::ControlKind::kLabel, "Label1").Move(240, 120, 2400, 600).SetCaption("Tesmo");
  ui::Control& Label2 = Add(ui::ControlKind::kLabel, "Label2")
                            .Move(2760, 360, 2400, 255)
                            .SetCaption("1.01 - QRB 2000");
  ui::Control& cualarchivo =
      Add(ui::ControlKind::kTextBox, "cualarchivo").Move(240, 840, 9000, 315);
  ui::Control& Label3 = Add(ui::ControlKind::kLabel, "Label3")
                            .Move(240, 1260, 5000, 255)
                            .SetCaption("Contenido del registro bajado de Internet");
  ui::Control& registro = Add(ui::ControlKind::kTextBox, "registro").Move(240, 1560, 9000, 3600);
  ui::Control& OpcionBase0 = Add(ui::ControlKind::kOptionButton, "OpcionBase", 0)
                                 .Move(240, 5280, 2400, 315)
                                 .SetCaption("formato MARC");
  ui::Control& OpcionBase1 = Add(ui::ControlKind::kOptionButton, "OpcionBase", 1)
                                 .Move(2760, 5280, 2400, 315)
                                 .SetCaption("formato Cepal");
  ui::Control& base = Add(ui::ControlKind::kTextBox, "base").Move(240, 5760, 6000, 315);
  ui::Control& yaestalabase = Add(ui::ControlKind::kButton, "yaestalabase")
                                  .Move(6360, 5760, 1200, 315)
                                  .SetCaption("examinar");
  ui::Control& Command1 = Add(ui::ControlKind::kButton, "Command1")
                              .Move(7680, 5700, 1560, 420)
                              .SetCaption("pasar a base -->");
  ui::Control& ayuda = Add(ui::ControlKind::kLabel, "ayuda").Move(240, 6180, 9000, 500);
  ui::Control& lblMfn = Add(ui::ControlKind::kLabel, "lblMfn")
                            .Move(240, 6780, 4000, 315)
                            .SetCaption("MFN asignado: ");
  ui::Control& salir =
      Add(ui::ControlKind::kButton, "salir").Move(7680, 6720, 1560, 420).SetCaption("SALIR");
  ui::Control& BotonCatalogos = Add(ui::ControlKind::kButton, "BotonCatalogos")
                                    .Move(5400, 180, 3120, 420)
                                    .SetCaption("Buscar en cat\xE1logos\x85");
  ui::Control& btnHelp =
      Add(ui::ControlKind::kButton, "btnHelp").Move(8760, 240, 480, 420).SetCaption("?");
  ui::Control& FrameAyuda = Add(ui::ControlKind::kFrame, "FrameAyuda").Move(1200, 1200, 7200, 4800);
  ui::Control& LblAyuda = Add(ui::ControlKind::kLabel, "LblAyuda").Move(120, 240, 6960, 3840);
  ui::Control& cerrar =
      Add(ui::ControlKind::kButton, "cerrar").Move(5640, 4200, 1320, 420).SetCaption("cerrar");

 private:
  void ReadIni();
  void WriteIni();
  void FirstShowing();
  void AskForBase();
  void Browse();
  bool LoadRecord();
  void ChooseFormat(int option);
  void AddToBase();
  void ShowRecordControls(bool shown);
  void Closing();
  void SearchCatalogues();
  void TakeRecord(const Hit& hit, const Catalogue& from);

  StartOptions options_;
  std::string source_;
  bool rebeca_ = false;
  WorkingCopy copy_;
  std::unique_ptr<DownloadedRecord> record_;
  bool first_showing_ = true;
  bool end_at_once_ = false;
};

}  // namespace tesmonew
