// Inserting, removing and moving rows, and the scroll bar.
#include <algorithm>

#include "quillor/worksheet/rows_internal.h"
#include "quillor/worksheet/worksheet.h"

namespace quillor::worksheet {

using namespace internal;

namespace {

int UnitsToCover(int twips) { return (twips + kScrollUnit - 1) / kScrollUnit; }

void MoveUp(ui::Control& c, bool line, int amount) {
  if (line)
    c.SetLine(c.x1(), c.y1() - amount, c.x2(), c.y2() - amount);
  else
    c.SetTop(c.top() - amount);
}

}  // namespace

// Calls f(control, is_line) for every control of the moving set, design-time elements
// included, and for the F3 hint, which stays under its box.
template <typename F>
void Worksheet::ForEachMoving(F&& f) {
  for (ui::Control* c : form_.controls()) {
    if (IsOneOf(c->name(), kMovingArrays) || c->name() == kHint)
      f(*c, false);
    else if (IsOneOf(c->name(), kMovingLines))
      f(*c, true);
  }
}

void Worksheet::CorreFilas(int height, int amount) {
  ForEachMoving([&](ui::Control& c, bool line) {
    if ((line ? c.y1() : c.top()) > height) MoveUp(c, line, amount);
  });
}

void Worksheet::DesplazaHoja(int amount) {
  ForEachMoving([&](ui::Control& c, bool line) { MoveUp(c, line, amount); });
}

void Worksheet::AgregaSubcampo(std::string_view tag_occurrence, char code, int top,
                               std::string_view caption) {
  const std::string key(tag_occurrence);
  const int element = std::max({Array("TextoCampo").UBound(), Array("Labelsubcampo").UBound(),
                                Array("ComboCampo").UBound()}) +
                      1;
  // The occurrence's last row: the last text box, or a list-valued row lower down.
  const ui::Control* last_row = nullptr;
  for (const ui::Control* c : RowsTagged(Array("TextoCampo"), key)) last_row = c;
  for (const ui::Control* c : RowsTagged(Array("ComboCampo"), key))
    if (!last_row || c->top() > last_row->top()) last_row = c;
  if (last_row) CorreFilas(last_row->top() + kRowStep, -kRowStep);

  const int field_index = FieldOfControlTag(key);
  const FieldDefinition no_definition;
  ui::Control* box =
      NewSubfieldBox(field_index ? FieldDefinitions[field_index] : no_definition, code, element);
  ui::Control* label = Array("Labelsubcampo").Load(element);
  if (!box || !label) return;
  const int row_top = last_row ? last_row->top() + kRowStep : top;
  box->SetTag(key + std::string(caption.size() > 1 ? caption.substr(1, 1) : ""));
  box->Move(kSubfieldBoxLeft, row_top);
  // Tab goes from the occurrence's last row to the new one (the creation order, which the
  // save reads, stays as it is).
  if (last_row) box->SetTabIndex(last_row->tab_index() + 1);
  label->SetCaption(caption).SetTag(key).Move(kSubfieldLabelLeft, row_top);
  UpdateScrollRange();
  box->SetVisible(true).SetFocus();
  label->SetVisible(true);
}

void Worksheet::AgregaOcurrencia(int tag, int field_index) {
  const std::string t = TagText(tag);
  const ui::Control* header = Array("labelcampo")[field_index];
  int top = (header ? header->top() : 0) + 630;
  std::string last = "00";
  for (ui::Control* c : RowsTagged(Array("TextoCampo"), t)) {
    top = c->top();
    last = c->tag().substr(3, 2);
  }
  for (ui::Control* c : RowsTagged(Array("ComboCampo"), t)) {
    top = std::max(top, c->top());
    last = std::max(last, c->tag().substr(3, 2));
  }
  const std::string tag_occurrence = t + OccurrenceText(NumberOrZero(last) + 1);
  CorreFilas(top + 200, -560);
  ui::Control* selector = AddSelector(field_index, tag_occurrence, top + 560);
  if (!selector) return;
  if (selector->list_count() > 0) {
    const std::string first = selector->list(0);
    AgregaSubcampo(tag_occurrence, first.size() > 1 ? first[1] : '\0', selector->top(), first);
  }
  // 80 above the selector, which the new row's focus may have scrolled.
  AddSeparator(tag_occurrence, selector->top() - 80);
  UpdateScrollRange();
}

void Worksheet::EliminaSubcampo(int element) {
  const ui::Control* label = Array("Labelsubcampo")[element];
  if (!label) return;
  const std::string key = label->tag().substr(0, 5);
  const int height = label->top() + kRowStep;
  RecordModified = true;
  for (const char* name : {"TextoCampo", "ComboCampo", "Labelsubcampo"})
    Array(name).Unload(element);
  const bool remaining = !RowsTagged(Array("TextoCampo"), key).empty() ||
                         !RowsTagged(Array("ComboCampo"), key).empty();
  if (key.substr(3) != "01" && !remaining) {
    for (const char* name : {"ComboSubcampos", "LineaOcu"})
      for (ui::Control* c : RowsTagged(Array(name), key)) Array(name).Unload(c->index());
    CorreFilas(height, 540);
  } else if (remaining) {
    CorreFilas(height, kRowStep);
  }
  UpdateScrollRange();
}

// ---- Scrolling ----

int Worksheet::LowestRowBottom() const {
  int bottom = 0;
  for (const ui::Control* c : form_.controls()) {
    if (c->design_time() || !c->visible()) continue;
    if (IsOneOf(c->name(), kMovingArrays))
      bottom = std::max(bottom, c->top() + c->height());
    else if (IsOneOf(c->name(), kMovingLines))
      bottom = std::max(bottom, std::max(c->y1(), c->y2()));
  }
  return bottom;
}

// The maximum reaches the lowest row (measured as if the bar stood at 1), and is never
// below the one the last field's header set.
void Worksheet::UpdateScrollRange() {
  const int bottom = LowestRowBottom() + (last_scroll_value_ - 1) * kScrollUnit;
  const int needed = 1 + (bottom > fields_.height() ? UnitsToCover(bottom - fields_.height()) : 0);
  scroll_.SetMax(std::max({scroll_maximum_, needed, 1}));
}

void Worksheet::ScrollChanged() {
  if (scroll_enabled_) DesplazaHoja((scroll_.value() - last_scroll_value_) * kScrollUnit);
  last_scroll_value_ = static_cast<int16_t>(scroll_.value());
}

void Worksheet::ScrollBy(int units) { scroll_.SetValue(scroll_.value() + units); }

// A box outside the frame comes into view by whole units.
void Worksheet::ScrollIntoView(const ui::Control& box) {
  const int below = box.top() + box.height() - fields_.height();
  if (box.top() < 0)
    ScrollBy(-UnitsToCover(-box.top()));
  else if (below > 0)
    ScrollBy(UnitsToCover(below));
}

}  // namespace quillor::worksheet
