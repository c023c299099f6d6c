// The areas of the main window that later work fills (none at present) say so
// plainly: each shows "En preparación" and every control
// a user could act on inside it is disabled, so that nothing looks live and silently does
// nothing. When an area is built, its row leaves the table below.
#include <vector>

#include "quillor/shell/main_window.h"

namespace quillor::shell {

namespace {

constexpr const char* kInPreparation = "En preparaci\xF3n";
constexpr int kNoLabel = -1;

struct InPreparationArea {
  ui::Control* area;
  int label_left;  // place of the label inside the area (twips); kNoLabel: none
  int label_top;
};

bool TakesInput(const ui::Control& c) {
  switch (c.kind()) {
    case ui::ControlKind::kTextBox:
    case ui::ControlKind::kRichTextBox:
    case ui::ControlKind::kComboBox:
    case ui::ControlKind::kListBox:
    case ui::ControlKind::kButton:
    case ui::ControlKind::kCheckBox:
    case ui::ControlKind::kOptionButton:
    case ui::ControlKind::kTabStrip:
    case ui::ControlKind::kScrollBar:
    case ui::ControlKind::kDriveList:
      return true;
    default:
      return false;
  }
}

// Every area is built now. An area that later work fills adds its row: {&w.Frame, left, top}
// for a frame with its label's place, {&w.Button, kNoLabel, 0} for a control alone.
std::vector<InPreparationArea> AreasOf(const Form1& /*w*/) { return {}; }

}  // namespace

void Form1::MarkAreasInPreparation() {
  int label_index = 0;
  for (const InPreparationArea& a : AreasOf(*this)) {
    if (a.label_left == kNoLabel) continue;
    Add(ui::ControlKind::kLabel, "LblEnPreparacion", label_index++)
        .SetContainer(a.area)
        .Move(a.label_left, a.label_top, 3000, 400)
        .SetCaption(kInPreparation)
        .SetFont(ui::Font{"MS Sans Serif", 12, true});
  }
  for (ui::Control* c : controls())
    if (TakesInput(*c) && InPreparation(*c)) c->SetEnabled(false);
}

bool Form1::InPreparation(const ui::Control& c) const {
  const std::vector<InPreparationArea> areas = AreasOf(*this);
  for (const ui::Control* x = &c; x != nullptr; x = x->container())
    for (const InPreparationArea& a : areas)
      if (a.area == x) return true;
  return false;
}

void Form1::EnableUnlessInPreparation(ui::Control& c, bool enabled) {
  c.SetEnabled(enabled && !InPreparation(c));
}

}  // namespace quillor::shell
