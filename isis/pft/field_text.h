// How a field's text is shown in each mode.
//   Proof:   as stored.
//   Heading: subfield delimiters become punctuation (none for a delimiter that
//            opens the field, "; " for ^a, ", " for ^b to ^i, ". " for any
//            other), "><" between filing marks becomes "; " and the other
//            "<" ">" are dropped.
//   Data:    as heading, and the field ends with ".  " (just "  " when it
//            already ends with a punctuation mark; nothing when a suffix
//            literal follows it).
// Upper-case modes upper-case the field's text (never the literals).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "isis/pft/ast.h"
#include "isis/record.h"

namespace isis::pft {

// The part of an occurrence a selector takes: the subfield (`code` 0 = all,
// '*' = the first), then `offset` and `length`. Empty when absent.
std::string_view ExtractSubfield(std::string_view value, char code);
std::string_view Extract(std::string_view value, const FieldSelector& field);

// The occurrences of `record` that `field` selects (its range applied, LAST
// included), each as the selector extracts it, into `values` (replaced).
void SelectOccurrences(const Record& record, const FieldSelector& field,
                       std::vector<std::string_view>& values);

// How many occurrences of `record` `field` selects: the passes it asks of a
// repeatable group.
int SelectedCount(const Record& record, const FieldSelector& field);

// The part [first, second) of `count` selected occurrences shown by pass
// `iocc` of a repeatable group: one, or none past the last; all outside
// groups (iocc 0).
std::pair<size_t, size_t> ShownOccurrences(size_t count, int iocc);

// Whether a literal tied to a field is written, as its prefix or suffix,
// around an occurrence that is the `first` or `last` one shown.
bool ShowsLiteral(const Literal& literal, bool first, bool last, bool prefix);
// Whether any of `literals` is written (a data-mode field ends with
// punctuation only when no suffix literal follows it).
bool ShowsAnyLiteral(const std::vector<Literal>& literals, bool first, bool last, bool prefix);

// What a heading or data mode writes for a subfield delimiter with `code`
// (lower case) inside a field.
std::string_view SubfieldPunctuation(char code);

// Appends `value` to `out` as `mode` shows it (without the data-mode ending).
void AppendInMode(std::string& out, std::string_view value, Mode mode, bool upper);

// The ending of a field in data mode, given the text shown.
std::string_view DataModeEnding(std::string_view shown);

}  // namespace isis::pft
