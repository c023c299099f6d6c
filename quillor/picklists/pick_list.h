// The F3 pick lists "Diccionario" (terms of the catalogue's index, BibArea) and
// "FAutoridades" (terms of the authorities database, AuthArea): a modeless window that lists
// the index terms under a prefix from what is typed and pastes the chosen one into the box
// that asked: a worksheet subfield, the location, classification or author-mark box of the
// holdings editor, or a value box of the search tab.
//
// The request is worksheet::PedidoDiccionario and worksheet::DictionaryPrefix, which the
// caller sets before Open. The target is found on the main window by name when the term is
// pasted: "TextoCampo" (element = the request's box), "EditaPrefijo" (1001), "EditaCDU"
// (1002), "EditaLibristica" (1003), or "txtvalor" with "cmbcampo" (the search rows 0 to 3).
// For the worksheet and the holdings the pasted text is the value as stored in the record
// that carries the term, read through a space of its own: the area's buffer, which may hold
// the worksheet's new record, is never touched.
#pragma once

#include <string>

#include "engine/work_area.h"
#include "ui/form.h"

namespace quillor::picklists {

inline constexpr const char* kNothingChosen = "No ha seleccionado ninguna entrada de la lista";
inline constexpr int kListedTerms = 50;
inline constexpr int kRefreshMs = 900;
// Targets of the holdings editor's boxes.
inline constexpr int kLocationBox = 1001, kClassificationBox = 1002, kAuthorMarkBox = 1003;

// "S" → "S:", "S:x" → "S:"; anything else as it is.
std::string NormalisedPrefix(const std::string& prefix);

// The stored form of `entry` in a record: `value` when its key starts as the entry's (28
// characters), else the last subfield of `occurrences` (one field occurrence per CR LF line)
// whose key does, trimmed; "" when none does.
std::string ChequeaExpresion(const std::string& value, const std::string& occurrences,
                             const std::string& entry);

class PickListWindow : public ui::Form {
 public:
  // `name`: "Diccionario" or "FAutoridades"; `area`: the program-wide work area it reads.
  PickListWindow(const char* name, engine::WorkArea& area, ui::Form& main);

  // Activation for the current request, shown modeless.
  void Open();
  // The list from the text of Edita_autor.
  void ActualizaLista();

  ui::Control& Edita_autor;
  ui::Control& ListadeAutores;
  ui::Control& PegarAutor;
  ui::Control& lblPrefijo;
  ui::Control& Timer1;

 private:
  void Pegar();
  void PasteToSearchRow(const std::string& entry);
  void PasteStoredValue(const std::string& entry);
  std::string StoredValue(const std::string& entry, char code, bool exact_subfield);
  ui::Control* SearchRow(const char* array) const;
  ui::Control* WorksheetTarget() const;

  engine::WorkArea& area_;
  ui::Form& main_;
  std::string prefix_;
  bool authorities_;
};

// F3 in the holdings editor's location, classification and author-mark boxes opens `open`
// under the prefix "S"; typing in one of them makes it the target.
void WireHoldingsBoxes(ui::Form& main, std::function<void()> open);

}  // namespace quillor::picklists
