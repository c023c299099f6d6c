// The selectors, the field header's buttons, the subfield labels and the pop-up menu.
#include "quillor/worksheet/rows_internal.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/dialogs.h"

namespace quillor::worksheet {

using namespace internal;

namespace {

constexpr ui::Color kLabelGrey = ui::Rgb(224, 224, 224);
constexpr ui::Color kLabelMarked = ui::Rgb(255, 0, 0);

}  // namespace

// A choice in an occurrence's selector adds a row for that subfield, unless the subfield may
// appear once and the occurrence already has it.
void Worksheet::SelectorChosen(ui::Control& selector) {
  const int position = selector.list_index();
  if (position < 0) return;
  const std::string entry = selector.list(position);
  const char code = entry.size() > 1 ? entry[1] : '\0';
  const int field_index = FieldOfControlTag(selector.tag());
  if (field_index != 0) {
    const std::vector<SubfieldDefinition>& subfields = FieldDefinitions[field_index].subfields;
    if (position < static_cast<int>(subfields.size()) && !subfields[position].repeatable() &&
        OccurrenceHasCode(selector.tag(), code)) {
      ui::MsgBox("El subcampo no es repetible");
      return;
    }
  }
  AgregaSubcampo(selector.tag(), code, selector.top(), entry);
}

bool Worksheet::OccurrenceHasCode(const std::string& tag_occurrence, char code) {
  for (const char* name : {"TextoCampo", "ComboCampo"})
    for (const ui::Control* c : RowsTagged(Array(name), tag_occurrence))
      if (CodeOfTag(c->tag()) == code) return true;
  return false;
}

// "+": a new occurrence when the field's last occurrence has content in its last box.
void Worksheet::NewOccurrenceClicked(int field_index) {
  if (field_index <= 0 || field_index >= static_cast<int>(FieldDefinitions.size())) return;
  const FieldDefinition& field = FieldDefinitions[field_index];
  const std::string t = TagText(field.tag);
  std::string text, occurrence;
  const std::vector<ui::Control*> boxes = RowsTagged(Array("TextoCampo"), t);
  if (!boxes.empty()) {
    text = boxes.back()->text();
    occurrence = boxes.back()->tag().substr(3, 2);
  }
  for (const ui::Control* combo : RowsTagged(Array("ComboCampo"), t)) {
    if (combo->tag().substr(3, 2) <= occurrence) continue;
    text = combo->text();
    occurrence = combo->tag().substr(3, 2);
  }
  const bool has_selector =
      !occurrence.empty() && !RowsTagged(Array("ComboSubcampos"), t + occurrence).empty();
  if (!text.empty() && has_selector)
    AgregaOcurrencia(field.tag, field_index);
  else
    ui::MsgBox("Antes de crear una nueva ocurrencia asigne alg\xFAn contenido a la anterior");
}

void Worksheet::SubfieldLabelClicked(ui::Control& label) {
  label.SetBackColor(kLabelMarked);
  const bool remove = ui::MsgBox(
                          "\xBF"
                          "Desea eliminar este subcampo?",
                          ui::MsgButtons::kYesNo) == ui::MsgAnswer::kYes;
  label.SetBackColor(kLabelGrey);
  if (remove) EliminaSubcampo(label.index());
}

// "Copiar campo": the subfield's text as rich text (with its plain text).
void Worksheet::CopySubfield() {
  if (const ui::Control* box = Array("TextoCampo")[PedidoDiccionario.CurrentSubfieldBox])
    ui::clipboard::SetRtf(box->text());
}

// "Pegar campo": the clipboard's rich text as text, or its plain text; an empty clipboard
// changes nothing.
void Worksheet::PasteSubfield() {
  ui::Control* box = Array("TextoCampo")[PedidoDiccionario.CurrentSubfieldBox];
  if (!box || (ui::clipboard::Rtf().empty() && ui::clipboard::Text().empty())) return;
  box->SetText(ui::clipboard::RtfAsText());
}

}  // namespace quillor::worksheet
