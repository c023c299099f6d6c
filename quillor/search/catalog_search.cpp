/*
 * Maps the assisted search's field names to index prefixes and builds the search expression from
 * the four assisted rows. The fixed kFields table drives three things: the choosers' lists, their
 * default entries, and the prefix lookup. AssistedExpression then writes each row that has a value
 * through RowTerms and appends that row's operator.
 */
#include "quillor/search/catalog_search.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "common/ascii.h"
#include "common/text.h"

namespace quillor::search {

namespace {

// name is what the chooser shows and what the prefix lookup matches; prefix is written before each
// value.
struct SearchField {
  const char* name;
  const char* prefix;
  bool norms_only;  // listed in the Centro mode only
};

// The order here is the chooser order. In the ordinary mode the three norm rows are skipped, which
// shifts every later index down by 3 and is the reason DefaultFields has two sets of indices.
constexpr SearchField kFields[] = {
    {"Tipo de Norma", "N:", true},
    {"Nro. de Norma", "O:", true},
    {"Fecha de Norma", "V:", true},
    {"Nombre", "0:", false},
    {"Entidad", "A:", false},
    {"T\xEDtulo", "T:", false},
    {"T\xE9rm. Controlado", "5:", false},
    {"T\xE9rm. Propuesto", "6:", false},
    {"Congreso", "2:", false},
    {"Colecci\xF3n", "K:", false},
    {"Idioma", "L:", false},
    {"Nivel", "3:", false},
    {"Soporte", "8:", false},
    {"Tema", "H:", false},
    {"Inventario", "I:", false},
    {"Signatura", "S:", false},
    {"Editor", "E:", false},
    {"Fecha de edici\xF3n", "V:", false},
    {"Cualquier campo", "P:", false},
};

constexpr std::string_view kAnyField = "P:";
constexpr std::string_view kInventory = "I:";

// False for an empty string, so an empty value is never padded.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return IsAsciiDigit(c);
  });
}

// Splits on runs of whitespace, so "rio  mar" gives two words and a value made only of blanks
// gives none.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// One row's terms: prefix, value and mark.
std::string RowTerms(const std::string& prefix, const std::string& value, const std::string& mark) {
  if (prefix == kAnyField) {
    const std::vector<std::string> words = Words(value);
    if (words.size() > 1) {
      std::string terms;
      // Example: "rio  mar" with mark "$ " gives "P:rio$  * P:mar$ ". A single word skips this
      // branch and takes the plain form below.
      for (const std::string& w : words) terms += (terms.empty() ? "" : " * ") + prefix + w + mark;
      return terms;
    }
  }
  // Example: "123" becomes "I:000123". "1234567" (seven digits) and "A12" (not all digits) are
  // written unchanged.
  if (prefix == kInventory && value.size() < 6 && AllDigits(value))
    return prefix + std::string(6 - value.size(), '0') + value + mark;
  return prefix + value + mark;
}

}  // namespace

std::vector<std::string> FieldNames(bool centro) {
  std::vector<std::string> names;
  for (const SearchField& f : kFields)
    if (centro || !f.norms_only) names.emplace_back(f.name);
  return names;
}

// The Centro indices are the ordinary ones plus 3, the number of norm rows placed ahead of them.
std::array<int, 4> DefaultFields(bool centro) {
  if (centro) return {3, 5, 6, 14};
  return {0, 2, 3, 11};
}

// Returns the first match. "Fecha de Norma" and "Fecha de edición" both give "V:", and an unknown
// name gives "", so its value is searched with no prefix.
std::string PrefijoDeCampo(const std::string& field_name) {
  for (const SearchField& f : kFields)
    if (field_name == f.name) return f.prefix;
  return "";
}

std::string AssistedExpression(const std::array<AssistedRow, 4>& rows, bool truncate) {
  // The trailing blank of "$ " meets the leading blank of the next operator, which is why
  // expressions hold two spaces, as in "0:garcia$  + T:historia$ ".
  const std::string mark = truncate ? "$ " : "";
  std::string expression;
  for (size_t i = 0; i < rows.size(); ++i) {
    const AssistedRow& row = rows[i];
    if (row.value.empty()) continue;
    // The operator is added whenever i > 0, even when every row above is empty. This is why a
    // leading operator has to be stripped afterwards.
    if (i > 0) expression += row.op;
    expression += RowTerms(PrefijoDeCampo(row.field), row.value, mark);
  }
  // Row 0 empty: the expression starts with an operator and its blanks.
  if (expression.size() >= 2 &&
      std::string_view(" + * ^").find(expression.substr(0, 2)) != std::string_view::npos)
    expression.erase(0, 3);
  return expression;
}

}  // namespace quillor::search
