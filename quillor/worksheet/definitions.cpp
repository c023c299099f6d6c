/*
 * Turns one record of the specification database into a FieldDefinition, reading each tag's
 * occurrences from the engine's work area. It also holds the program-wide table of the current
 * worksheet's fields and the worksheet type. Worksheet type numbers map to their names and lookup
 * keys, and colour indexes map to label colours. NumberOrZero reads the numeric fields, and
 * LastFieldWithTag searches the table from its end.
 */
#include "quillor/worksheet/definitions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/records.h"
#include "engine/terms.h"
#include "isis/isis32.h"

namespace quillor::worksheet {

// One default element keeps position 0 empty, so field indexes start at 1.
std::vector<FieldDefinition> FieldDefinitions(1);
int16_t WorksheetType = 1;

namespace {

// Type t is element t-1, for types 1 to 8.
constexpr std::string_view kWorksheetNames[] = {
    "libros",
    "recursos electronicos",
    "material cartografico",
    "publicaciones periodicas",
    "material visual",
    "partituras y grabaciones",
    "analiticas",
    "normas",
};

constexpr ui::Color kLabelColours[] = {
    ui::Rgb(227, 241, 209), ui::Rgb(195, 225, 209), ui::Rgb(195, 209, 177), ui::Rgb(163, 193, 177),
    ui::Rgb(163, 177, 145), ui::Rgb(131, 161, 145), ui::Rgb(131, 145, 113), ui::Rgb(129, 113, 81),
};

// Tag 90's first occurrence: a five-character header whose second character is the code.
constexpr size_t kListHeaderLength = 5;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Every occurrence of `tag` in the buffer, as GetField gives each.
std::vector<std::string> Occurrences(engine::WorkArea& spec, int tag) {
  std::vector<std::string> values;
  // Occurrences are counted in the record at position 0 of the engine space; GetField numbers them
  // from 1.
  const int32_t count = IsisRecFieldOcc(spec.space, 0, tag);
  for (int occ = 1; occ <= count; ++occ) values.push_back(engine::GetField(spec, tag, occ));
  return values;
}

void ReadListValues(const std::vector<std::string>& occurrences, FieldDefinition& field) {
  // Without occurrences, or with an empty first one, the field gets neither a list subfield nor
  // list values.
  if (occurrences.empty() || occurrences.front().empty()) return;
  const std::string& header = occurrences.front();
  field.listSubfield = header.size() > 1 ? header.substr(1, 1) : std::string();
  // For example, header "1a345uno" gives list subfield "a" and first value "uno"; a header of five
  // characters or fewer still adds an empty first value. Every later occurrence is added whole.
  field.listValues.push_back(header.size() > kListHeaderLength ? header.substr(kListHeaderLength)
                                                               : std::string());
  for (size_t i = 1; i < occurrences.size(); ++i) field.listValues.push_back(occurrences[i]);
}

}  // namespace

std::string SubfieldDefinition::caption() const {
  // For example, "^aNLIdioma" gives "^a" plus "Idioma", that is "^aIdioma".
  return text.substr(0, 2) + (text.size() > 4 ? text.substr(4) : std::string());
}

const SubfieldDefinition* FieldDefinition::LastSubfield(char code) const {
  // Searching from the back lets a later definition of the same code win.
  for (auto it = subfields.rbegin(); it != subfields.rend(); ++it)
    if (it->code() == code) return &*it;
  return nullptr;
}

std::string_view WorksheetName(int type) {
  if (type < 1 || type > static_cast<int>(std::size(kWorksheetNames))) return {};
  return kWorksheetNames[type - 1];
}

std::string WorksheetKey(int type) { return "hoja:" + std::string(WorksheetName(type)); }

ui::Color ColorDeCampo(int index) {
  // Index 0 and anything beyond 8 fall back to black.
  if (index < 1 || index > static_cast<int>(std::size(kLabelColours))) return ui::Rgb(0, 0, 0);
  return kLabelColours[index - 1];
}

int16_t NumberOrZero(std::string_view text) {
  text = TrimBlanks(text);
  // std::from_chars does not accept a leading '+', so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "12a" and "" both give 0.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  // Values outside int16_t, such as 40000, give 0 rather than wrapping.
  if (rounded < std::numeric_limits<int16_t>::min() ||
      rounded > std::numeric_limits<int16_t>::max())
    return 0;
  return static_cast<int16_t>(rounded);
}

FieldDefinition ReadFieldDefinition(engine::WorkArea& spec) {
  FieldDefinition field;
  field.tag = NumberOrZero(engine::GetField(spec, 10, 1));
  field.name = engine::GetField(spec, 20, 1);
  field.dictionaryAllowed = NumberOrZero(engine::GetField(spec, 50, 1)) != 0;
  field.repeatable = NumberOrZero(engine::GetField(spec, 60, 1)) != 0;
  ReadListValues(Occurrences(spec, 90), field);
  for (std::string& text : Occurrences(spec, 120)) field.subfields.push_back({std::move(text)});
  field.firstIndicators = Occurrences(spec, 131);
  for (const std::string& value : Occurrences(spec, 132))
    field.secondIndicators.push_back(value.substr(0, 1));
  field.labelColour = NumberOrZero(engine::GetField(spec, 200, 1));
  return field;
}

int LastFieldWithTag(int tag) {
  // The loop stops at 1, so slot 0 never matches, and 0 can mean "none".
  for (int i = static_cast<int>(FieldDefinitions.size()) - 1; i >= 1; --i)
    if (FieldDefinitions[i].tag == tag) return i;
  return 0;
}

int FieldOfControlTag(std::string_view control_tag) {
  // For example, control tag "10001a" gives 100, whose last definition's index is returned.
  return LastFieldWithTag(NumberOrZero(control_tag.substr(0, 3)));
}

}  // namespace quillor::worksheet
