// The catalogue search: the field names of the assisted search and their index prefixes,
// the expression the assisted rows write, and the result of the last search, which the
// worksheet's navigation, printing, listings, global changes and export read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quillor/catalog/record_editor.h"

namespace quillor::search {

// The field names of the four choosers, in list order; the Centro mode puts the three
// names of legal norms first.
std::vector<std::string> FieldNames(bool centro);
// The chooser's default entries of rows 0 to 3 ("Nombre", "Título", "Térm. Controlado",
// "Inventario").
std::array<int, 4> DefaultFields(bool centro);
// The index prefix of a field name ("Título" → "T:"); "" for a name not in the list.
std::string PrefijoDeCampo(const std::string& field_name);

// One row of the assisted search: its field name, value and the operator that joins it to
// the rows above (" * ", " + ", " ^ "; row 0 has none).
struct AssistedRow {
  std::string field;
  std::string value;
  std::string op;
};

// The expression of the assisted rows (empty rows are skipped): prefix, value and the
// truncation mark "$ " per row, the leading operator dropped when row 0 is empty. Several
// words under "Cualquier campo" are each searched (joined by " * "); an "Inventario" of one
// to five digits is searched padded to six.
std::string AssistedExpression(const std::array<AssistedRow, 4>& rows, bool truncate);

// The result of the last catalogue search.
struct CatalogSearch : catalog::SearchScope {
  bool active = false;      // the last search found something
  int position = 0;         // hit shown on the search tab while the pager walks the hits
  bool browseHits = false;  // the pager walks the hits (else the whole database)

  // The MFNs of the hits in their order; none after a search without hits.
  std::vector<int32_t> hits() const { return active ? mfns : std::vector<int32_t>{}; }
};

}  // namespace quillor::search
