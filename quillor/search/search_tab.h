// The "Búsqueda" tab of the main window: the assisted, expert and "Buscar vacíos" searches
// in the frame "Frame1", the pager over the hits or the whole database with its toggle
// "Toda la base", the display of the record found ("RichDisplay", "FrameDisplay":
// "Formato", the font buttons, links, "Editar"), the previous searches, and on the "Edición"
// tab the scope switch "imgAlcance" that makes the worksheet's navigation walk the hits.
//
// The tab works on the main window by control names: it needs "Frame1" with the four
// "cmbcampo", "RichDisplay", "FrameDisplay" with "BotonFormato" and "BotonEditar",
// "FrameRegistro", "MuestraMfn", "LabelBus" and "SolapadeCatalogacion", and adds the rest.
// Records are read into BibArea's buffer, as the display and printing expect.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "quillor/search/catalog_search.h"
#include "ui/form.h"

namespace quillor::search {

inline constexpr const char* kNoHits = "ning\xFAn hallazgo";

struct SearchTabHooks {
  std::function<std::string()> program_folder;
  std::function<bool()> uses_cdu;  // the classification scheme of the display
  // The worksheet's question about unsaved edits: true when it may load another record.
  std::function<bool()> ask_to_save;
  // Puts a record on the worksheet.
  std::function<void(int32_t mfn)> load_record;
  // F3 in value box `row`.
  std::function<void(int row)> open_pick_list;
};

class SearchTab {
 public:
  // `search` is the program's current search, which the tab keeps up to date.
  SearchTab(ui::Form& form, CatalogSearch& search, SearchTabHooks hooks);
  SearchTab(const SearchTab&) = delete;
  SearchTab& operator=(const SearchTab&) = delete;

  const CatalogSearch& state() const { return search_; }

  // Runs one search and installs its result.
  void EfectuaBusqueda(const std::string& expression);
  // Shows record `mfn` on the tab.
  void MuestraRegistroBuscado(int32_t mfn);
  // Entering the catalogue mode, after the worksheet loaded the last record.
  void EnterCatalogue();
  // The field choosers back to their defaults (a tab change, "Limpiar formulario").
  void SetDefaultFields();
  // The MFN in the box "MfnActual": the record the tab shows (0 when none).
  int32_t ShownMfn() const;

 private:
  ui::Control& C(const char* name) const;
  ui::Control& C(const char* name, int index) const;
  void Build();
  void BuildAssisted(ui::Control* frame);
  void BuildExpert(ui::Control* frame);
  void BuildPager(ui::Control* frame);
  void BuildScope();
  void SetHandlers();

  void BuscarGuiado();
  void BuscarExperta();
  void BuscarVacios();
  void BusquedaAnterior();
  void Limpiar();
  void CycleOperator(ui::Control& button);
  void Pager(int button);
  void PageHits(int button);
  void PageDatabase(int button);
  void MfnActualEnter();
  void ToggleClicked();
  void TogglePressed();
  void ToggleRaised();
  void ShowPosition(int32_t number, int32_t of);
  void NoHits();
  void SetWorksheetScope(bool in_search);
  void ScopeClicked();
  void Editar();
  void Formato();
  void FontStep(int delta);
  void ShowRead(const char* deleted_banner);

  std::string Picture(const char* name) const;

  ui::Form& form_;
  SearchTabHooks hooks_;
  CatalogSearch& search_;
};

}  // namespace quillor::search
