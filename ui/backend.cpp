#include "ui/backend.h"

#include <algorithm>

#include "ui/form.h"
#include "ui/headless.h"
#include "ui/internal.h"

namespace ui {
namespace {

Backend* g_installed = nullptr;

HeadlessBackend& DefaultBackend() {
  static HeadlessBackend backend;
  return backend;
}

std::vector<Form*>& Loaded() {
  static std::vector<Form*> forms;
  return forms;
}

// Visible forms, the active one last.
std::vector<Form*>& ActivationOrder() {
  static std::vector<Form*> forms;
  return forms;
}

void Erase(std::vector<Form*>& forms, Form* form) {
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

}  // namespace

Backend& CurrentBackend() { return g_installed ? *g_installed : DefaultBackend(); }

Backend* InstallBackend(Backend* backend) {
  Backend* previous = g_installed;
  g_installed = backend;
  return previous;
}

const std::vector<Form*>& LoadedForms() { return Loaded(); }

Form* ActiveForm() { return ActivationOrder().empty() ? nullptr : ActivationOrder().back(); }

namespace runtime {

void FormLoaded(Form& form) {
  if (std::find(Loaded().begin(), Loaded().end(), &form) == Loaded().end()) {
    Loaded().push_back(&form);
  }
}

void FormUnloaded(Form& form) { Erase(Loaded(), &form); }

void FormDestroyed(Form& form) {
  Erase(Loaded(), &form);
  Erase(ActivationOrder(), &form);
}

void Activate(Form& form) {
  Form* previous = ActiveForm();
  if (previous == &form) return;
  Erase(ActivationOrder(), &form);
  ActivationOrder().push_back(&form);
  if (previous != nullptr) previous->OnDeactivate.Raise(*previous);
  form.OnActivate.Raise(form);
}

void FormHidden(Form& form) {
  bool was_active = ActiveForm() == &form;
  Erase(ActivationOrder(), &form);
  if (!was_active) return;
  form.OnDeactivate.Raise(form);
  // The form shown before comes to the front again, as after closing a modal dialog.
  if (Form* next = ActiveForm()) next->OnActivate.Raise(*next);
}

}  // namespace runtime
}  // namespace ui
