// Names and small helpers shared by the worksheet's layout and editing code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"

namespace quillor::worksheet::internal {

// Arrays moved by their top when rows are inserted, removed or scrolled.
inline constexpr const char* kMovingArrays[] = {
    "TextoCampo",    "ComboCampo", "ComboIndicador1", "ComboSubcampos",
    "Labelsubcampo", "labelcampo", "btnayuda",        "botonNuevaOcurrencia",
};
// The F3 hint under a focused subfield.
inline constexpr const char* kHint = "TxtAvisodeF3";
// Line arrays moved by both heights.
inline constexpr const char* kMovingLines[] = {"LineaOcurrencia", "LineaOcu"};

// Column positions (twips from the frame's left edge).
inline constexpr int kFieldLabelLeft = 120;
inline constexpr int kIndicatorLeft = 5040;
inline constexpr int kHelpLeft = 9960;
inline constexpr int kNewOccurrenceLeft = 10320;
inline constexpr int kSelectorLeft = 120;
inline constexpr int kSubfieldLabelLeft = 2565;
inline constexpr int kSubfieldBoxLeft = 5160;
inline constexpr int kLineLeft = 120;
inline constexpr int kLineRight = 10920;
// Distance between the rows of one occurrence.
inline constexpr int kRowStep = 360;

bool IsOneOf(std::string_view name, const auto& names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// An occurrence number as two digits ("01").
inline std::string OccurrenceText(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The subfield code of a box's tag (its sixth character), '\0' when the tag is shorter.
inline char CodeOfTag(std::string_view tag) { return tag.size() > 5 ? tag[5] : '\0'; }

// Run-time elements of `array` whose tag begins with `prefix`, in element order.
inline std::vector<ui::Control*> RowsTagged(ui::ControlArray& array, std::string_view prefix) {
  std::vector<ui::Control*> rows;
  for (ui::Control* c : array.Elements())
    if (!c->design_time() && StartsWith(c->tag(), prefix)) rows.push_back(c);
  return rows;
}

}  // namespace quillor::worksheet::internal
