// The worksheet's design-time elements and the handlers of its control arrays.
#include <cstdio>

#include "quillor/worksheet/worksheet.h"

namespace quillor::worksheet {

// Set by any edit of a subfield, list value or list subfield.
bool RecordModified = false;
std::string DictionaryPrefix;
int16_t CurrentFieldIndex = 0;
DictionaryRequest PedidoDiccionario;

namespace {

using ui::ControlKind;

constexpr const char* kF3Hint = "Presione F3 para usar la  lista de validaci\xF3n de este subcampo";

// Reuses an existing element, so a second call on the same form adds no duplicate.
ui::Control& FindOrAdd(ui::Form& form, ControlKind kind, const char* name, int index = -1) {
  ui::Control* c = form.Find(name, index);
  return c ? *c : form.Add(kind, name, index);
}

ui::Control& DesignElement(ui::Form& form, ui::Control& fields, ControlKind kind,
                           const char* name) {
  // Element 0 of each array sits hidden inside the Fields frame, and the loaded rows copy it.
  return FindOrAdd(form, kind, name, 0).SetContainer(&fields).SetVisible(false);
}

// The hint's element 0; the hint shown is element 1, loaded over the rows (see ShowHint).
ui::Control& AddHint(ui::Form& form, ui::Control& fields) {
  // Only element 0 is made here; it stays hidden.
  return FindOrAdd(form, ControlKind::kLabel, "TxtAvisodeF3", 0)
      .SetContainer(&fields)
      .SetSize(5400, 255)
      .SetCaption(kF3Hint)
      .SetBackColor(ui::Rgb(255, 255, 225))
      .SetVisible(false);
}

void LookLikeSeparator(ui::Control& line) {
  // A horizontal line from x 120 to 10920, red, two units wide.
  line.SetLine(120, 0, 10920, 0).SetBorderColor(ui::Rgb(192, 0, 0)).SetBorderWidth(2);
}

}  // namespace

std::string TagText(int tag) {
  char text[16];
  // %03d pads to three digits, so 8 becomes "008" and 0 becomes "000"; longer numbers keep all
  // their digits.
  std::snprintf(text, sizeof text, "%03d", tag);
  return text;
}

// The form must already hold "Fields" and "ScrollCampos", because the results of Find are
// dereferenced.
Worksheet::Worksheet(ui::Form& form, WorksheetHooks hooks)
    : form_(form),
      hooks_(std::move(hooks)),
      fields_(*form.Find("Fields")),
      scroll_(*form.Find("ScrollCampos")) {
  // The design elements must exist before SetHandlers, which takes element 0 of each array.
  AddHint(form, fields_);
  AddDesignElements();
  SetHandlers();
}

// Rows copy their array's element 0 when loaded: its size and look are the rows'.
void Worksheet::AddDesignElements() {
  ui::Form& f = form_;
  DesignElement(f, fields_, ControlKind::kLabel, "labelcampo")
      .SetHeight(315)
      .SetFont({"MS Sans Serif", 9.75});
  DesignElement(f, fields_, ControlKind::kComboBox, "ComboIndicador1")
      .SetSize(2655, 315)
      .SetBackColor(ui::Rgb(230, 244, 217));
  DesignElement(f, fields_, ControlKind::kButton, "btnayuda").SetSize(375, 255).SetCaption("?");
  DesignElement(f, fields_, ControlKind::kButton, "botonNuevaOcurrencia")
      .SetSize(375, 255)
      .SetCaption("+");
  DesignElement(f, fields_, ControlKind::kComboBox, "ComboSubcampos")
      .SetSize(2295, 315)
      .SetListOnly(true);
  DesignElement(f, fields_, ControlKind::kLabel, "Labelsubcampo")
      .SetSize(2475, 285)
      .SetBackColor(ui::Rgb(224, 224, 224));
  DesignElement(f, fields_, ControlKind::kRichTextBox, "TextoCampo").SetHeight(315);
  DesignElement(f, fields_, ControlKind::kComboBox, "ComboCampo")
      .SetSize(4095, 345)
      .SetFont({"Arial", 9});
  LookLikeSeparator(DesignElement(f, fields_, ControlKind::kLine, "LineaOcu"));
  LookLikeSeparator(DesignElement(f, fields_, ControlKind::kLine, "LineaOcurrencia"));
}

void Worksheet::SetHandlers() {
  ui::Control& texto = *Array("TextoCampo")[0];
  // Edits are flattened to one line and mark the record modified; focus sets the dictionary prefix
  // and may show the hint.
  texto.OnChange = [this](ui::Control& c) { SubfieldChanged(c); };
  texto.OnGotFocus = [this](ui::Control& c) { SubfieldFocused(c); };
  texto.OnLostFocus = [this] { HideHint(); };
  texto.OnKeyDown = [this](ui::Control& c, int& key, int) { SubfieldKey(c, key); };
  texto.OnMouseDown = [this](ui::Control& c, const ui::MouseEvent& e) {
    if (e.button != ui::kRightButton) return;
    // The right-clicked box is recorded as the current subfield box, for the commands of the popup
    // menu.
    PedidoDiccionario.CurrentSubfieldBox = static_cast<int16_t>(c.index());
    if (ui::Menu* menu = form_.FindMenu("Menusubcampos")) form_.PopupMenu(*menu);
  };

  ui::Control& combo = *Array("ComboCampo")[0];
  // Choosing or typing a list value both mark the record modified.
  combo.OnClick = [] { RecordModified = true; };
  combo.OnChange = [] { RecordModified = true; };
  combo.OnGotFocus = [this](ui::Control& c) { ScrollIntoView(c); };
  combo.OnKeyDown = [this](ui::Control& c, int& key, int) { ListSubfieldKey(c, key); };

  ui::Control& selector = *Array("ComboSubcampos")[0];
  selector.OnClick = [this](ui::Control& c) { SelectorChosen(c); };
  selector.OnKeyDown = [this](ui::Control& c, int& key, int) { SelectorKey(c, key); };

  // Help from the button opens with no position given.
  Array("btnayuda")[0]->OnClick = [this](ui::Control& c) { ShowFieldHelp(c.index(), {}); };
  Array("botonNuevaOcurrencia")[0]->OnClick = [this](ui::Control& c) {
    NewOccurrenceClicked(c.index());
  };
  Array("Labelsubcampo")[0]->OnClick = [this](ui::Control& c) { SubfieldLabelClicked(c); };
  scroll_.OnChange = [this] { ScrollChanged(); };

  // Each menu is wired only when the form has it.
  if (ui::Menu* copy = form_.FindMenu("MnuCopiar")) copy->OnClick = [this] { CopySubfield(); };
  if (ui::Menu* paste = form_.FindMenu("MnuPegar")) paste->OnClick = [this] { PasteSubfield(); };
}

}  // namespace quillor::worksheet
