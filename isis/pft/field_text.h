// How a field's text is shown in each mode.
//   Proof:   as stored.
//   Heading: subfield delimiters become punctuation (none for a delimiter that
//            opens the field, "; " for ^a, ", " for any other), "><" between
//            filing marks becomes "; " and the other "<" ">" are dropped.
//   Data:    as heading, and the field ends with ".  " (just "  " when it
//            already ends with a punctuation mark).
// Upper-case modes upper-case the field's text (never the literals).
#pragma once

#include <string>
#include <string_view>

#include "isis/pft/ast.h"

namespace isis::pft {

// The part of an occurrence a selector takes: the subfield (`code` 0 = all,
// '*' = the first), then `offset` and `length`. Empty when absent.
std::string_view ExtractSubfield(std::string_view value, char code);
std::string_view Extract(std::string_view value, const FieldSelector& field);

// Appends `value` to `out` as `mode` shows it (without the data-mode ending).
void AppendInMode(std::string& out, std::string_view value, Mode mode, bool upper);

// The ending of a field in data mode, given the text shown.
std::string_view DataModeEnding(std::string_view shown);

}  // namespace isis::pft
