// The worksheet definitions: what every field of a material type's worksheet offers (label,
// colour, subfields, repetition, indicator values, a list-valued subfield, dictionary
// prefixes), read from the specification database into the program-wide FieldDefinitions
// each time a worksheet is built. Also the worksheet types and the label colours.
//
// Everything lives on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/work_area.h"
#include "ui/types.h"

namespace quillor::worksheet {

// One occurrence of tag 120, read by character position: 1 "^", 2 the code, 3 "N" for a
// subfield that may appear once per occurrence, 4 the dictionary prefix (blank or "-": none;
// "-" also refuses F3), 5 onward the name.
struct SubfieldDefinition {
  std::string text;

  char code() const { return text.size() > 1 ? text[1] : '\0'; }
  bool repeatable() const { return text.size() < 3 || text[2] != 'N'; }
  // Character 4 ("" when the definition is shorter).
  std::string prefix() const { return text.size() > 3 ? text.substr(3, 1) : std::string(); }
  // What the worksheet shows: characters 1-2 and 5 onward ("^a" "Título").
  std::string caption() const;
};

struct FieldDefinition {
  int16_t tag = 0;
  std::string name;
  bool dictionaryAllowed = false;
  bool repeatable = false;
  std::string listSubfield;                   // one character, or "" for none
  std::vector<std::string> listValues;        // in order
  std::vector<SubfieldDefinition> subfields;  // in display order
  std::vector<std::string> firstIndicators;   // offered whole; the first character is stored
  std::vector<std::string> secondIndicators;  // one character each
  int16_t labelColour = 0;
  // While the worksheet is built: the shown record's occurrences of `tag`, joined by CR LF.
  std::string content;

  // The last subfield definition with `code`, or nullptr.
  const SubfieldDefinition* LastSubfield(char code) const;
};

// The current worksheet's fields: position 0 is empty, position i (1..n) is the field with
// field index i, in the order of the worksheet key's postings. Replaced on every build.
extern std::vector<FieldDefinition> FieldDefinitions;

// The material type of the worksheet (1..8), stored in tag 902 of saved records.
extern int16_t WorksheetType;

inline constexpr int kAnalyticsWorksheet = 7;

// The name of worksheet `type` in its lookup key ("libros" ...), "" outside 1..8.
std::string_view WorksheetName(int type);

// The worksheet key in the specification database: "hoja:" followed by the name.
std::string WorksheetKey(int type);

// Label colour index 1..8 of a definition; black for anything else.
ui::Color ColorDeCampo(int index);

// The value of a number stored as text, rounded (halves to even); 0 for a text that is not
// a number or does not fit 16 bits.
int16_t NumberOrZero(std::string_view text);

// The definition of the record in `spec`'s buffer (tags 10, 20, 50, 60, 90, 120, 131, 132,
// 200; `content` left empty).
FieldDefinition ReadFieldDefinition(engine::WorkArea& spec);

// Field index of the last definition with `tag`, 0 when none.
int LastFieldWithTag(int tag);

// The field index a worksheet control's tag names (its first three characters), 0 when none.
int FieldOfControlTag(std::string_view control_tag);

}  // namespace quillor::worksheet
