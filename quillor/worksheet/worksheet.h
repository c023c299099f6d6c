// The cataloguing worksheet on the main window: the frame "Fields" filled at run time with
// rows of control-array elements built from FieldDefinitions and the record in BibArea's
// buffer, and the editing behaviour of those rows (subfields and occurrences added and
// removed, scrolling, field help, the F-keys, copy and paste of a subfield).
//
// The worksheet works on any ui::Form by control names. The form holds the frame "Fields"
// with the scroll bar "ScrollCampos", the design-time elements 0 of "labelcampo" and
// "TextoCampo" and the pop-up menu "Menusubcampos" (entries "MnuCopiar", "MnuPegar"); the
// worksheet adds the other design-time elements (hidden, with their sizes and colours), the
// separator lines and the F3 hint "TxtAvisodeF3" (element 1 while it is shown), and sets the
// handlers of every array.
//
// The controls' tags name what each row stands for (T the field's tag as three digits, OO
// the occurrence as two, c the subfield code): selectors and separator lines "TOO", subfield
// boxes "TOOc", subfield labels "TOOc" (rows added later "TOO"), indicator lists "T". The
// save reads the record back from those tags and texts alone.
//
// Everything runs on the user-interface thread. One Worksheet per form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillor/worksheet/definitions.h"
#include "ui/form.h"

namespace quillor::worksheet {

// ---- Program-wide editing state ----
// Raised by any change of a subfield's text, a choice in a list-valued subfield and the
// removal of a row; lowered by loading a record and by a successful save.
extern bool RecordModified;
// The dictionary prefix of the subfield box last focused or keyed ("" before any).
extern std::string DictionaryPrefix;
// Field index of the box that received the last key.
extern int16_t CurrentFieldIndex;
// What the F3 pick lists work on.
struct DictionaryRequest {
  int16_t CurrentSubfieldBox = 0;   // element of the TextoCampo last keyed or right-clicked
  std::string DictionaryStartText;  // the box's text after its last subfield mark
  bool DictionaryFromWorksheet = false;
};
extern DictionaryRequest PedidoDiccionario;

enum class PickList { kDiccionario, kFAutoridades };

// What the worksheet needs from the program around it. Empty hooks do nothing (and read as
// "" or false).
struct WorksheetHooks {
  std::function<std::string()> program_folder;
  // The configuration shows the F3 hint below a focused subfield.
  std::function<bool()> show_f3_notice;
  // The authorities database is in use: F3 opens FAutoridades instead of Diccionario.
  std::function<bool()> use_authorities;
  // Shows an RTF help file without blocking; `at` (twips) places the window when given.
  std::function<void(const std::string& path, std::optional<ui::Point> at)> show_help;
  // Opens a pick list for PedidoDiccionario; it places the chosen term into the box.
  std::function<void(PickList)> open_pick_list;
};

// Twips of one unit of the scroll bar.
inline constexpr int kScrollUnit = 600;

class Worksheet {
 public:
  Worksheet(ui::Form& form, WorksheetHooks hooks);
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  // ---- Layout ----
  // Discards every row and builds the worksheet of material type `type` (1..8) from the
  // specification database (SpecArea) and the record in BibArea's buffer. Any other number
  // reads the key "hoja:" alone. Type 7 hides the holdings frame and tabs.
  void ArmaHoja(int type);
  // Lays out field `field_index` at LayoutY: header, selector, one row per stored subfield
  // (or one empty row for the first defined subfield).
  void AgregaCampo(int field_index);
  // Inserts a row for `code` under the last row of occurrence `tag_occurrence` ("TOO"), or
  // on the selector's line at `top` when the occurrence has no row; it takes the focus.
  void AgregaSubcampo(std::string_view tag_occurrence, char code, int top,
                      std::string_view caption);
  // Appends an occurrence to field `field_index` (tag `tag`): selector, first row, line.
  void AgregaOcurrencia(int tag, int field_index);
  // Removes the row of element `element`, closing the gap; an occurrence other than the
  // first that loses its last row loses its selector and line too.
  void EliminaSubcampo(int element);
  // Moves up by `amount` every worksheet control below `height` (negative: down).
  void CorreFilas(int height, int amount);
  // Moves every worksheet control up by `amount`.
  void DesplazaHoja(int amount);

  int32_t layout_y() const { return layout_y_; }
  bool scroll_enabled() const { return scroll_enabled_; }
  int16_t last_scroll_value() const { return last_scroll_value_; }

  ui::ControlArray& Array(std::string_view name) const { return form_.Array(name); }

 private:
  // design.cpp
  void AddDesignElements();
  void SetHandlers();
  // layout.cpp
  void RemoveRows();
  void ShowHoldings(bool shown);
  ui::Control* PlaceField(int field_index, int32_t y0);
  void AddStoredOccurrence(int field_index, int occurrence, const std::string& text);
  void AddRow(int field_index, const std::string& tag, char code, const std::string& value,
              int top);
  ui::Control* NewSubfieldBox(const FieldDefinition& field, char code, int element);
  ui::Control* AddSelector(int field_index, const std::string& tag, int top);
  void AddSeparator(const std::string& tag, int height);
  // rows.cpp
  template <typename F>
  void ForEachMoving(F&& f);
  void UpdateScrollRange();
  int LowestRowBottom() const;
  void ScrollChanged();
  void ScrollBy(int units);
  void ScrollIntoView(const ui::Control& box);
  // editing.cpp
  void SubfieldChanged(ui::Control& box);
  void SubfieldFocused(ui::Control& box);
  void SubfieldKey(ui::Control& box, int key);
  void ListSubfieldKey(ui::Control& combo, int key);
  void SetDictionaryPrefix(const ui::Control& box);
  void ShowHint(int left, int top);
  void HideHint();
  void OpenDictionary(const ui::Control& box);
  void ShowFieldHelp(int field_index, std::optional<ui::Point> at);
  void AddOccurrenceFrom(const ui::Control& box);
  ui::Control* NearestSelector(int top, bool below);
  void SelectorKey(const ui::Control& selector, int key);
  // header.cpp
  void SelectorChosen(ui::Control& selector);
  bool OccurrenceHasCode(const std::string& tag_occurrence, char code);
  void NewOccurrenceClicked(int field_index);
  void SubfieldLabelClicked(ui::Control& label);
  void CopySubfield();
  void PasteSubfield();

  ui::Form& form_;
  WorksheetHooks hooks_;
  ui::Control& fields_;
  ui::Control& scroll_;
  int32_t layout_y_ = 0;
  bool scroll_enabled_ = true;
  int16_t last_scroll_value_ = 1;
  int scroll_maximum_ = 1;  // the maximum set from the last field's header
};

// T: a tag as three digits with leading zeros.
std::string TagText(int tag);

}  // namespace quillor::worksheet
