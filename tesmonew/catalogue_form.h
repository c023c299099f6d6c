// FrmBuscar, "Tesmo - Buscar en catálogos": searches a catalogue of
// catalogos.txt by ISBN, title or author and lists the records found (title,
// author, year); "Traer" hands the chosen one to `take` and closes. Modal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tesmonew/catalogue_search.h"
#include "ui/form.h"

namespace tesmonew {

// Controls are public reference members created by Add in declaration order, before the
// constructor body that wires them, so code and tests can drive them directly.
class FrmBuscar : public ui::Form {
 public:
  using Take = std::function<void(const Hit& hit, const Catalogue& from)>;
  FrmBuscar(std::vector<Catalogue> catalogues, Take take);

  // Shown by Search when the combo holds no valid selection, which happens when the catalogue list
  // was empty.
  static constexpr const char* kNoCatalogues =
      "No hay cat\xE1logos en catalogos.txt de la carpeta del programa";
  static constexpr const char* kNothingFound = "No se encontraron registros";

  ui::Control& LblCatalogo = Add(ui::ControlKind::kLabel, "LblCatalogo")
                                 .Move(240, 240, 1200, 255)
                                 .SetCaption("Cat\xE1logo");
  ui::Control& ComboCatalogo =
      Add(ui::ControlKind::kComboBox, "ComboCatalogo").Move(1440, 180, 6480, 315).SetListOnly(true);
  // The three OpcionCampo buttons share one name with indices 0 to 2. ChosenField maps 0 to ISBN
  // and 2 to author; any other state, including 1, gives title.
  ui::Control& OpcionCampo0 = Add(ui::ControlKind::kOptionButton, "OpcionCampo", 0)
                                  .Move(1440, 660, 1200, 315)
                                  .SetCaption("ISBN");
  ui::Control& OpcionCampo1 = Add(ui::ControlKind::kOptionButton, "OpcionCampo", 1)
                                  .Move(2760, 660, 1200, 315)
                                  .SetCaption("T\xEDtulo");
  ui::Control& OpcionCampo2 = Add(ui::ControlKind::kOptionButton, "OpcionCampo", 2)
                                  .Move(4080, 660, 1200, 315)
                                  .SetCaption("Autor");
  ui::Control& TxtBuscar = Add(ui::ControlKind::kTextBox, "TxtBuscar").Move(1440, 1080, 4920, 315);
  ui::Control& BotonBuscar =
      Add(ui::ControlKind::kButton, "BotonBuscar").Move(6480, 1020, 1440, 420).SetCaption("Buscar");
  ui::Control& LblResultado =
      Add(ui::ControlKind::kLabel, "LblResultado").Move(240, 1560, 7680, 255);
  ui::Control& ListaResultados =
      Add(ui::ControlKind::kListBox, "ListaResultados").Move(240, 1860, 7680, 3000);
  ui::Control& BotonTraer =
      Add(ui::ControlKind::kButton, "BotonTraer").Move(5040, 5040, 1320, 420).SetCaption("Traer");
  ui::Control& BotonCerrar =
      Add(ui::ControlKind::kButton, "BotonCerrar").Move(6600, 5040, 1320, 420).SetCaption("Cerrar");

 private:
  void Search();
  void Bring();
  SearchField ChosenField() const;

  std::vector<Catalogue> catalogues_;
  Take take_;
  // Row i of ListaResultados shows hits_[i], because Search adds one line per hit in the same
  // order.
  std::vector<Hit> hits_;
  // The catalogue of the last search, passed to take together with a hit.
  Catalogue searched_;
};

}  // namespace tesmonew
