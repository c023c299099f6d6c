// Escape closes a window as its close box does (Unload: the caller's unload handling runs,
// nothing is saved). Used by the dialogs of the program that have no cancel button.
#pragma once

#include "ui/form.h"
#include "ui/types.h"

namespace quillor::operators {

inline void CloseOnEscape(ui::Form& form) {
  form.SetKeyPreview(true);
  form.OnKeyDown = [](ui::Form& f, int& key, int) {
    if (key != ui::key::kEscape) return;
    key = 0;
    f.UserClose();
  };
}

}  // namespace quillor::operators
