// Building the worksheet: ArmaHoja and the layout of one field.
#include <algorithm>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "quillor/worksheet/rows_internal.h"
#include "quillor/worksheet/worksheet.h"

namespace quillor::worksheet {

using namespace internal;

namespace {

// The first-indicator value to show: the one whose first character is the stored first
// indicator, else the first value.
std::string ShownIndicator(const FieldDefinition& field) {
  // With no indicator values the result is empty. With no stored content it is the first value.
  // For 110 with stored content starting "2", it is "2 Nombre en orden directo".
  if (field.firstIndicators.empty()) return {};
  if (!field.content.empty())
    for (const std::string& value : field.firstIndicators)
      if (!value.empty() && value[0] == field.content[0]) return value;
  return field.firstIndicators.front();
}

// Twips in scroll units, rounded to the nearest unit, halves to even.
int UnitsRoundedHalfToEven(int32_t twips) {
  // This uses integer division, then doubles the remainder and compares it with kScrollUnit. With
  // a unit of 600, 900 twips gives 1 unit and a doubled rest of 600, a tie on an odd count, so 2.
  // 1500 twips ties on 2 and stays 2.
  const int units = twips / kScrollUnit, twice_rest = 2 * (twips % kScrollUnit);
  const bool up = twice_rest > kScrollUnit || (twice_rest == kScrollUnit && units % 2 != 0);
  return units + (up ? 1 : 0);
}

}  // namespace

void Worksheet::ArmaHoja(int type) {
  // The frame stays hidden while rows load and is shown again after UpdateScrollRange.
  fields_.SetVisible(false);
  layout_y_ = 0;
  scroll_enabled_ = false;
  // scroll_enabled_ is false only while the bar is set back to 1. last_scroll_value_ then records
  // 1, so layout starts unscrolled.
  scroll_.SetValue(1);
  scroll_enabled_ = true;
  last_scroll_value_ = 1;
  scroll_maximum_ = 1;
  RemoveRows();
  ShowHoldings(type != kAnalyticsWorksheet);

  engine::FindTerm(engine::SpecArea, WorksheetKey(type));
  const std::vector<int32_t> postings = engine::Postings;
  // The count is clamped to the copied postings. A negative count gives no fields, and a count
  // larger than the list cannot index past it.
  const int count = std::clamp<int>(engine::PostingCount, 0, static_cast<int>(postings.size()));
  // Element 0 stays a default definition, so field i matches element i of the header arrays. For
  // example, labelcampo(1) is the first field.
  FieldDefinitions.assign(count + 1, FieldDefinition{});
  for (int i = 1; i <= count; ++i) {
    engine::ReadRecord(engine::SpecArea, postings[i - 1]);
    FieldDefinition& field = FieldDefinitions[i];
    field = ReadFieldDefinition(engine::SpecArea);
    // A field's stored occurrences come one per line, and CountLines and LineOf later split them.
    field.content = engine::GetFieldOccurrences(engine::BibArea, field.tag);
    AgregaCampo(i);
  }
  UpdateScrollRange();
  fields_.SetVisible(true);
}

void Worksheet::RemoveRows() {
  // The hint is removed along with the moving rows.
  HideHint();
  auto unload_all = [this](const char* name) {
    ui::ControlArray& array = Array(name);
    // Elements created at design time, such as element 0 whose look the rows copy, are kept. All
    // others are unloaded.
    for (ui::Control* c : array.Elements())
      if (!c->design_time()) array.Unload(c->index());
  };
  for (const char* name : kMovingArrays) unload_all(name);
  for (const char* name : kMovingLines) unload_all(name);
}

void Worksheet::ShowHoldings(bool shown) {
  for (const char* name : {"FramedeExistencias", "SolapadeExistencias"})
    if (ui::Control* c = form_.Find(name)) c->SetVisible(shown);
}

void Worksheet::AgregaCampo(int field_index) {
  const FieldDefinition& field = FieldDefinitions[field_index];
  const int32_t y0 = layout_y_;
  // Returning here leaves layout_y_ unchanged, so the next field is placed at the same y0.
  if (!PlaceField(field_index, y0)) return;
  const std::string tag = TagText(field.tag);
  if (!AddSelector(field_index, tag + OccurrenceText(1), y0 + 650)) return;
  // For the first field (y0 0) the header is at 200, the selector at 650 and layout_y_ at 1110.
  layout_y_ = y0 + 1110;
  // The maximum follows the header's reach. For example, 1110 twips gives 1 unit with a doubled
  // rest of 1020, which is over 600, so 2.
  scroll_maximum_ = UnitsRoundedHalfToEven(layout_y_);

  const int occurrences = CountLines(field.content);
  for (int w = 1; w <= occurrences; ++w)
    AddStoredOccurrence(field_index, w, LineOf(field.content, w));
  if (occurrences > 0) {
    // Each stored row advanced layout_y_ by kRowStep (360). Taking 460 off leaves the next header
    // 560 below the last row: 008's row at 650 gives 009's header at 1210.
    layout_y_ -= 460;
  } else if (!field.subfields.empty()) {
    // An empty field gets one blank row for its first subfield, on the selector's line. That row
    // is 460 above layout_y_, as for stored rows.
    AddRow(field_index, tag + OccurrenceText(1), field.subfields.front().code(), "",
           layout_y_ - 460);
    // For 020, the header at 2220 gives a row at 2670, and 080's header follows at 3690.
    layout_y_ += kRowStep;
  }
}

// The header: label, indicator list (tags ending in 10), "?" and "+". nullptr when a
// control could not be made.
ui::Control* Worksheet::PlaceField(int field_index, int32_t y0) {
  const FieldDefinition& field = FieldDefinitions[field_index];
  const std::string tag = TagText(field.tag);
  const int top = y0 + 200;
  ui::Control* label = Array("labelcampo").Load(field_index);
  if (!label) return nullptr;
  label->SetBackColor(ColorDeCampo(field.labelColour)).Move(kFieldLabelLeft, top);
  label->SetCaption(tag + " - " + field.name).SetVisible(true);
  if (label->caption().substr(1, 2) == "10") {
    ui::Control* list = Array("ComboIndicador1").Load(field_index);
    if (!list) return nullptr;
    list->Move(kIndicatorLeft, top).SetTag(tag);
    for (const std::string& value : field.firstIndicators) list->AddItem(value);
    // A single value is still set as the text, but the list is shown only with two or more values.
    list->SetText(ShownIndicator(field)).SetVisible(field.firstIndicators.size() >= 2);
  }
  ui::Control* help = Array("btnayuda").Load(field_index);
  ui::Control* plus = Array("botonNuevaOcurrencia").Load(field_index);
  if (!help || !plus) return nullptr;
  help->Move(kHelpLeft, top).SetVisible(true);
  // "+" is enabled only for repeatable fields, which is why 008's is disabled.
  plus->Move(kNewOccurrenceLeft, top).SetEnabled(field.repeatable).SetVisible(true);
  return label;
}

// Occurrence `occurrence` (from 1) of the stored field: a line and a selector when it is
// not the first, then one row per subfield.
void Worksheet::AddStoredOccurrence(int field_index, int occurrence, const std::string& text) {
  const std::string tag = TagText(FieldDefinitions[field_index].tag) + OccurrenceText(occurrence);
  if (occurrence > 1) {
    // A later occurrence adds 200. Its line is drawn 70 above and its selector 20 above its first
    // row, which sits at layout_y_ - 460.
    layout_y_ += 200;
    AddSeparator(tag, layout_y_ - 530);
    AddSelector(field_index, tag, layout_y_ - 480);
  }
  const int subfields = CountSubfields(text);
  for (int k = 1; k <= subfields; ++k) {
    const std::string s = NthSubfield(text, k);
    // NthSubfield returns "^" plus the code plus the value. A piece shorter than three characters
    // gives an empty value, and a piece of one character gives code '\0'.
    AddRow(field_index, tag, s.size() > 1 ? s[1] : '\0', s.size() > 2 ? s.substr(2) : "",
           layout_y_ - 460);
    layout_y_ += kRowStep;
  }
}

// A subfield row of a stored (or empty) occurrence: label and box with one element number.
void Worksheet::AddRow(int field_index, const std::string& tag, char code, const std::string& value,
                       int top) {
  const FieldDefinition& field = FieldDefinitions[field_index];
  const std::string row_tag = code ? tag + code : tag;
  ui::ControlArray& labels = Array("Labelsubcampo");
  // Label and box load at the same element number, so a box's index finds its label. This is why
  // the tests read Labelsubcampo[box.index()].
  const int element = labels.UBound() + 1;
  ui::Control* label = labels.Load(element);
  if (!label) return;
  // A code without a definition, such as q in 500, gets an empty caption but keeps its row and
  // value.
  const SubfieldDefinition* definition = field.LastSubfield(code);
  label->Move(kSubfieldLabelLeft, top).SetTag(row_tag);
  label->SetCaption(definition ? definition->caption() : "").SetVisible(true);
  ui::Control* box = NewSubfieldBox(field, code, element);
  if (!box) return;
  box->SetTag(row_tag).SetText(value).Move(kSubfieldBoxLeft, top).SetVisible(true);
}

// A TextoCampo, or a ComboCampo with the list values for the list-valued subfield.
ui::Control* Worksheet::NewSubfieldBox(const FieldDefinition& field, char code, int element) {
  // Only the one subfield named in listSubfield gets a ComboCampo filled with listValues. Every
  // other code gets a TextoCampo.
  if (field.listSubfield != std::string(1, code)) return Array("TextoCampo").Load(element);
  ui::Control* combo = Array("ComboCampo").Load(element);
  if (combo)
    for (const std::string& value : field.listValues) combo->AddItem(value);
  return combo;
}

ui::Control* Worksheet::AddSelector(int field_index, const std::string& tag, int top) {
  ui::ControlArray& selectors = Array("ComboSubcampos");
  // Selectors are numbered apart from rows, one past the current highest element.
  ui::Control* selector = selectors.Load(selectors.UBound() + 1);
  if (!selector) return nullptr;
  selector->Move(kSelectorLeft, top).SetTag(tag);
  for (const SubfieldDefinition& d : FieldDefinitions[field_index].subfields)
    selector->AddItem(d.caption());
  selector->SetVisible(true);
  return selector;
}

void Worksheet::AddSeparator(const std::string& tag, int height) {
  ui::ControlArray& lines = Array("LineaOcu");
  ui::Control* line = lines.Load(lines.UBound() + 1);
  if (!line) return;
  // This draws a horizontal line at y `height`, from kLineLeft to kLineRight. The tests read it as
  // 120 to 10920.
  line->SetLine(kLineLeft, height, kLineRight, height).SetTag(tag).SetVisible(true);
}

}  // namespace quillor::worksheet
