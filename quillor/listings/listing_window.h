// The listings from the windows: the modal window "FormListados" ("Quillor - Listados RTF",
// from "Listados RTF" of the search tab) and the frame "Listados" of the utilities tab
// (Frame6, in the main window's FrameListados). Both carry the same controls: the type
// "ComboTipodeListado", the scope "CheckBusqueda" ("última búsqueda"), "Proceder" (Command5)
// and "?" (Command6); "Proceder" asks for the file and makes the listing (GeneraListado).
//
//   auto frame = std::make_unique<listings::Frame6>(form1, FrameListados,
//                                                   ComboTipodeListado, hooks);
//   listings::FormListados window(hooks);
//   window.Open();
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillor/listings/listing.h"
#include "ui/form.h"

namespace quillor::listings {

inline constexpr const char* kNoSearchMessage = "No se han realizado b\xFAsquedas";

// The text of "?".
inline constexpr const char* kListingHelpText =
    "  Si tilda esta opci\xF3n, Quillor realizar\xE1 un listado que guardar\xE1 en la carpeta "
    "especificada por el usuario, con formato RTF.\r\n"
    "Si est\xE1 tildada la opci\xF3n ULTIMA BUSQUEDA, el listado incluir\xE1 a los registros "
    "recuperados en la \xFAltima b\xFAsqueda realizada en la base bibliogr\xE1"
    "fica; de lo contrario, el listado ser\xE1 de toda la base.\r\n"
    "Usted puede abrir luego el archivo RTF desde WORD u otro procesador de textos que lea "
    "archivos rtf";

// What the listings take from the program.
struct ListingHooks {
  // The catalogue search: whether it is active, and its hits in their order.
  std::function<bool()> search_active;
  std::function<std::vector<int32_t>()> search_hits;
  // The record the search tab shows ("MfnActual"), read again after a listing.
  std::function<int32_t()> shown_mfn;
  // Shows a help text in the help window, modal or not.
  std::function<void(const std::string& text, bool modal)> show_help;
  // Lays out PDF files (the Qt program's); without it a ".pdf" file cannot be saved.
  loanlists::PdfPrinterOpener open_pdf;
};

// Makes one listing of `type`, of the search's hits when `only_hits`: asks for the file
// (nothing happens when cancelled), says "No se han realizado búsquedas" when the hits are
// wanted and no search is active (the listing then has no entries), writes the file, loads
// the current display format on BibArea again and reads again the record the search tab
// shows, then asks whether to open the file ("El listado ha sido guardado en el archivo ...
// ¿Desea editarlo?") and opens it with its program on "Sí". A file that could not be written
// gives "No se pudo guardar el listado en " and the path instead of the question.
void GeneraListado(ListingType type, bool only_hits, const ListingHooks& hooks);

// The four controls of a listing on `form` inside `container`, the type list being
// `type_list` (filled here).
class ListingControls {
 public:
  // `modal_help`: whether "?" shows its help modal.
  ListingControls(ui::Form& form, ui::Control* container, ui::Control& type_list,
                  const ListingHooks& hooks, bool modal_help);

  ui::Control& ComboTipodeListado;
  ui::Control& CheckBusqueda;
  ui::Control& Command5;
  ui::Control& Command6;

 private:
  void Proceder();

  const ListingHooks& hooks_;
};

class FormListados : public ui::Form {
 public:
  explicit FormListados(ListingHooks hooks);

  // Shows the window modally. At each activation the type returns to "inventario" and
  // "última búsqueda" can be ticked only while the search is active.
  void Open();

  ListingControls& controls() { return controls_; }

 private:
  void Activated();

  ListingHooks hooks_;
  ListingControls controls_;
};

// The frame "Listados" of the utilities tab.
class Frame6 {
 public:
  // Builds inside `frame` of `form`, around the type list `type_list` already in it.
  Frame6(ui::Form& form, ui::Control& frame, ui::Control& type_list, ListingHooks hooks);

  ListingControls& controls() { return controls_; }

 private:
  ListingHooks hooks_;
  ListingControls controls_;
};

}  // namespace quillor::listings
