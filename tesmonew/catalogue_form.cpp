/*
 * Runs the catalogue search dialog. The constructor fills the catalogue combo from the list it is
 * given, selects the title option and wires the controls. Search runs SearchCatalogue on the
 * chosen catalogue and field, and is reached from Buscar or from Return in the text box. It keeps
 * the hits and the catalogue searched in hits_ and searched_. Bring is reached from Traer or a
 * double click; it hides the form and passes the selected hit and searched_ to the take callback.
 */
#include "tesmonew/catalogue_form.h"

#include "ui/dialogs.h"
#include "ui/types.h"

namespace tesmonew {

FrmBuscar::FrmBuscar(std::vector<Catalogue> catalogues, Take take)
    : Form("FrmBuscar"), catalogues_(std::move(catalogues)), take_(std::move(take)) {
  SetCaption("Tesmo - Buscar en cat\xE1logos").Move(1200, 1200, 8280, 6000);
  SetCloseOnEscape(true);
  for (const Catalogue& c : catalogues_) ComboCatalogo.AddItem(c.name);
  // With no catalogues the combo stays unselected, and Search then reports kNoCatalogues.
  if (!catalogues_.empty()) ComboCatalogo.SetListIndex(0);
  OpcionCampo1.SetValue(1);
  BotonTraer.SetEnabled(false);
  BotonBuscar.OnClick = [this] { Search(); };
  TxtBuscar.OnKeyPress = [this](int& ch) {
    if (ch != ui::key::kReturn) return;
    // Setting ch to 0 consumes the Return keystroke before the search runs.
    ch = 0;
    Search();
  };
  ListaResultados.OnClick = [this] { BotonTraer.SetEnabled(ListaResultados.list_index() >= 0); };
  ListaResultados.OnDblClick = [this] { Bring(); };
  BotonTraer.OnClick = [this] { Bring(); };
  BotonCerrar.OnClick = [this] { Hide(); };
}

SearchField FrmBuscar::ChosenField() const {
  if (OpcionCampo0.value() == 1) return SearchField::kIsbn;
  if (OpcionCampo2.value() == 1) return SearchField::kAuthor;
  return SearchField::kTitle;
}

void FrmBuscar::Search() {
  const int chosen = ComboCatalogo.list_index();
  if (chosen < 0 || chosen >= static_cast<int>(catalogues_.size())) {
    ui::MsgBox(kNoCatalogues);
    return;
  }
  // An empty search text does nothing, and the previous results stay listed.
  if (TxtBuscar.text().empty()) return;
  ListaResultados.Clear();
  BotonTraer.SetEnabled(false);
  // searched_ is copied here, so Bring hands take the catalogue these hits came from even if the
  // combo is changed afterwards.
  searched_ = catalogues_[static_cast<size_t>(chosen)];
  SearchOutcome outcome;
  {
    ui::HourglassScope busy;
    outcome = SearchCatalogue(searched_, ChosenField(), TxtBuscar.text());
  }
  // hits_ is replaced even when the search failed, but the list is left empty then, so Bring finds
  // no row to take.
  hits_ = outcome.hits;
  if (!outcome.error.empty()) {
    LblResultado.SetCaption("");
    ui::MsgBox(searched_.name + ": " + outcome.error, ui::MsgButtons::kOk,
               ui::MsgIcon::kExclamation);
    return;
  }
  // count is what the catalogue reports, which can exceed the rows listed: for example, 35 found
  // but only 20 fetched by default.
  LblResultado.SetCaption(std::to_string(outcome.count) +
                          (outcome.count == 1 ? " registro encontrado" : " registros encontrados"));
  if (outcome.count == 0) ui::MsgBox(kNothingFound);
  for (const Hit& hit : hits_) {
    ListaResultados.AddItem(HitLine(hit));
  }
}

void FrmBuscar::Bring() {
  const int chosen = ListaResultados.list_index();
  // A missing or out-of-range selection returns without closing the form.
  if (chosen < 0 || chosen >= static_cast<int>(hits_.size())) return;
  // The form hides before take runs.
  Hide();
  take_(hits_[static_cast<size_t>(chosen)], searched_);
}

}  // namespace tesmonew
