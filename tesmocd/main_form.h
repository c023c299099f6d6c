// Form1, "TESMO-CD": searches the reference catalogue with dictionary
// suggestions, shows the hits one at a time and copies the record shown into
// the library's own database.
//
//   tesmocd::Form1 w(program_folder);   // program_folder holds tesmocd.cfg
//   w.Show();                           // Load: configuration, engine, databases
//
// At the first showing: without tesmocd.cfg, or with an empty path in it, the
// configuration window opens beside this one; the two databases are opened
// (each failure shows "No existe la base de datos"). At unload the engine
// stops.
#pragma once

#include <memory>
#include <string>

#include "tesmocd/catalogues.h"
#include "tesmocd/config_form.h"
#include "ui/form.h"

namespace tesmocd {

class Form1 : public ui::Form {
 public:
  explicit Form1(std::string program_folder);
  ~Form1() override;

  Form2& config() { return *config_; }
  Catalogues& catalogues() { return *catalogues_; }

  static constexpr const char* kNoHitsMessage = "No se encontraron documentos";
  static constexpr const char* kNoHitsTitle = "Quillor - B\xFAsqueda Infructuosa";
  static constexpr const char* kCopyQuestion = "Desea incorporar este registro a su base";

  ui::Control& Label1 =
      Add(ui::ControlKind::kLabel, "Label1").Move(120, 120, 6000, 480).SetCaption("TESMO -CD 1.1");
  ui::Control& TxtExpresion =
      Add(ui::ControlKind::kTextBox, "TxtExpresion").Move(120, 720, 7200, 420);
  ui::Control& botonBuscar =
      Add(ui::ControlKind::kButton, "botonBuscar").Move(7440, 720, 1560, 420).SetCaption("buscar");
  ui::Control& BotonDesplaza0 =
      Add(ui::ControlKind::kButton, "BotonDesplaza", 0).Move(120, 1320, 540, 375).SetCaption("<<");
  ui::Control& BotonDesplaza1 =
      Add(ui::ControlKind::kButton, "BotonDesplaza", 1).Move(690, 1320, 540, 375).SetCaption("<");
  ui::Control& TextMFN = Add(ui::ControlKind::kTextBox, "TextMFN").Move(1260, 1320, 900, 375);
  ui::Control& BotonDesplaza2 =
      Add(ui::ControlKind::kButton, "BotonDesplaza", 2).Move(2190, 1320, 540, 375).SetCaption(">");
  ui::Control& BotonDesplaza3 =
      Add(ui::ControlKind::kButton, "BotonDesplaza", 3).Move(2760, 1320, 540, 375).SetCaption(">>");
  ui::Control& lblHallazgos =
      Add(ui::ControlKind::kLabel, "lblHallazgos").Move(3480, 1380, 4000, 300);
  ui::Control& MuestraMfnenOpac =
      Add(ui::ControlKind::kRichTextBox, "MuestraMfnenOpac").Move(120, 1860, 8880, 4440);
  ui::Control& Command1 = Add(ui::ControlKind::kButton, "Command1")
                              .Move(6360, 6420, 2640, 420)
                              .SetCaption("Copiar este registro");
  // Over the record display while the user types.
  ui::Control& ListaDiccionario =
      Add(ui::ControlKind::kListBox, "ListaDiccionario").Move(120, 1140, 7200, 3000);

 private:
  void StartUp();
  void OpenDatabases();
  void RefreshDictionary();
  void ChooseSuggestion();
  void Search();
  void Browse(int button);
  void ShowPosition(int position);
  void ShowRecordText(const std::string& text);
  void Copy();
  void Exit();

  std::string program_folder_;
  std::unique_ptr<Catalogues> catalogues_;
  std::unique_ptr<Form2> config_;
  int position_ = 0;
  bool opening_ = false;  // the databases open at the first activation
};

}  // namespace tesmocd
