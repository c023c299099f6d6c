// A long worksheet as the cataloguing window builds it: one header row per field (label,
// "?" and "+" buttons, subfield selector) and subfield rows (label and text box), all of
// them run-time elements of control arrays inside the frame Fields, tagged and positioned
// in twips. Shared by the headless and the Qt benchmarks.
#pragma once

#include <string>

#include "ui/form.h"

namespace bench_forms {

constexpr int kFields = 50;
constexpr int kRowsPerField = 3;
// Per field: label, "?", "+", selector, and two controls per row.
constexpr int kControlsPerField = 4 + 2 * kRowsPerField;
constexpr int kControls = kFields * kControlsPerField;

class WorksheetForm : public ui::Form {
 public:
  WorksheetForm() : Form("Form1") {
    SetCaption("Quillor - Sistema de bibliotecas escolares").SetSize(12000, 9000);
    for (const char* name : {"labelcampo", "Labelsubcampo", "TextoCampo", "btnayuda",
                             "botonNuevaOcurrencia", "ComboSubcampos"}) {
      ui::ControlKind kind = KindOf(name);
      Add(kind, name, 0).SetContainer(&Fields).SetVisible(false);
    }
    Array("labelcampo")[0]->SetSize(9975, 315).SetFont({"MS Sans Serif", 9.75});
    Array("Labelsubcampo")[0]->SetSize(2475, 285).SetBackColor(ui::Rgb(224, 224, 224));
    Array("TextoCampo")[0]->SetSize(4975, 315);
    Array("ComboSubcampos")[0]->SetSize(2295, 315).SetListOnly(true);
    Array("btnayuda")[0]->SetSize(375, 255).SetCaption("?");
    Array("botonNuevaOcurrencia")[0]->SetSize(375, 255).SetCaption("+");
  }

  static ui::ControlKind KindOf(std::string_view name) {
    if (name == "TextoCampo") return ui::ControlKind::kRichTextBox;
    if (name == "ComboSubcampos") return ui::ControlKind::kComboBox;
    if (name == "btnayuda" || name == "botonNuevaOcurrencia") return ui::ControlKind::kButton;
    return ui::ControlKind::kLabel;
  }

  // Lays out every field as the worksheet build does; returns the controls made.
  int Build() {
    int made = 0;
    int y = 0;
    for (int field = 1; field <= kFields; ++field) {
      std::string tag = std::to_string(100 + field);
      Place("labelcampo", field, 120, y + 200).SetCaption(tag + " - Campo " + tag);
      Place("btnayuda", field, 9960, y + 200);
      Place("botonNuevaOcurrencia", field, 10320, y + 200);
      ui::Control& selector = Place("ComboSubcampos", field, 120, y + 650).SetTag(tag + "01");
      for (const char* entry : {"^a Título", "^b Resto", "^c Mención"}) selector.AddItem(entry);
      made += 4;
      y += 1110;
      for (int row = 0; row < kRowsPerField; ++row) {
        int element = Array("TextoCampo").UBound() + 1;
        std::string row_tag = tag + "01" + static_cast<char>('a' + row);
        Place("Labelsubcampo", element, 2565, y - 460).SetTag(row_tag).SetCaption("^a Título");
        Place("TextoCampo", element, 5160, y - 460).SetTag(row_tag).SetText("Valor " + row_tag);
        made += 2;
        y += 360;
      }
      y -= 460;
    }
    return made;
  }

  // Unloads every run-time element, as a new build starts.
  void Clear() {
    for (const char* name : {"labelcampo", "Labelsubcampo", "TextoCampo", "btnayuda",
                             "botonNuevaOcurrencia", "ComboSubcampos"}) {
      ui::ControlArray& array = Array(name);
      for (ui::Control* c : array.Elements()) array.Unload(c->index());
    }
  }

  // Moves every control below `height` up by `amount` (rows removed above them).
  void MoveRows(int height, int amount) {
    for (ui::Control* c : controls()) {
      if (c->container() == &Fields && c->top() > height) c->SetTop(c->top() - amount);
    }
  }

  ui::Control& Fields = Add(ui::ControlKind::kFrame, "Fields").Move(120, 480, 11175, 5145);

 private:
  ui::Control& Place(const char* array, int element, int left, int top) {
    ui::Control* c = Array(array).Load(element);
    return c->Move(left, top).SetVisible(true);
  }
};

}  // namespace bench_forms
