// Shared state of the runtime between forms and the backend registry. Not for window code.
#pragma once

#include <algorithm>

#include "ui/types.h"

namespace ui {
class Form;

namespace detail {
inline bool IsListKind(ControlKind k) {
  return k == ControlKind::kListBox || k == ControlKind::kComboBox || k == ControlKind::kDriveList;
}
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace detail

namespace runtime {

void FormLoaded(Form& form);
void FormUnloaded(Form& form);
void FormDestroyed(Form& form);
// The form became visible and active: the previously active form is deactivated.
void Activate(Form& form);
// The form was hidden: it leaves the activation order; when it was the active form the one
// shown before it is activated again.
void FormHidden(Form& form);

}  // namespace runtime
}  // namespace ui
