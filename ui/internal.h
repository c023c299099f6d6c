// Shared state of the runtime between forms and the backend registry. Not for window code.
#pragma once

namespace ui {
class Form;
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
