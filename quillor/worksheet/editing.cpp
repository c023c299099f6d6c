// The subfield boxes and list-valued subfields: typing, focus, the F-keys, field help and the
// dictionary request behind F3.
#include <filesystem>

#include "quillor/worksheet/rows_internal.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/dialogs.h"

namespace quillor::worksheet {

using namespace internal;

namespace {

constexpr int kHelpOffset = 1000;  // the help window opens this far right of the box

// A number as the diagnostics show it: a leading blank for the sign of a positive number.
std::string Signed(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// The text without a final CR LF (Enter does not break a subfield) and with every other line
// break as one blank: the save would split a subfield at a line break.
std::string OneLine(std::string text) {
  if (text.size() >= 2 && text.ends_with("\r\n")) text.resize(text.size() - 2);
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    line += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return line;
}

bool IsCorporateNameTag(int tag) { return tag == 110 || tag == 610 || tag == 710 || tag == 810; }

}  // namespace

void Worksheet::SubfieldChanged(ui::Control& box) {
  RecordModified = true;
  const std::string text = box.text();
  const std::string line = OneLine(text);
  if (line == text) return;
  box.SetText(line);
  box.SetSelStart(static_cast<int>(line.size()));
}

void Worksheet::SubfieldFocused(ui::Control& box) {
  ScrollIntoView(box);
  SetDictionaryPrefix(box);
  const bool has_dictionary =
      !DictionaryPrefix.empty() && DictionaryPrefix != " " && DictionaryPrefix != "-";
  HideHint();
  if (has_dictionary && hooks_.show_f3_notice && hooks_.show_f3_notice())
    ShowHint(box.left() + 600, box.top() + box.height() + 20);
}

// The hint lies over the next row: it is loaded anew, after every row, so that it is drawn
// on top of them.
void Worksheet::ShowHint(int left, int top) {
  if (ui::Control* hint = Array(kHint).Load(1)) hint->Move(left, top).SetVisible(true);
}

void Worksheet::HideHint() { Array(kHint).Unload(1); }

// The prefix of the box's subfield in its field's last definition; "B" for the corporate
// name fields whose first indicator shown begins with 2. A box without a definition keeps
// the previous prefix.
void Worksheet::SetDictionaryPrefix(const ui::Control& box) {
  const int field_index = FieldOfControlTag(box.tag());
  if (field_index == 0) return;
  const FieldDefinition& field = FieldDefinitions[field_index];
  const SubfieldDefinition* definition = field.LastSubfield(CodeOfTag(box.tag()));
  if (!definition) return;
  DictionaryPrefix = definition->prefix();
  const ui::Control* indicator = Array("ComboIndicador1")[field_index];
  if (IsCorporateNameTag(field.tag) && indicator && StartsWith(indicator->text(), "2"))
    DictionaryPrefix = "B";
}

void Worksheet::SubfieldKey(ui::Control& box, int key) {
  const int field_index = FieldOfControlTag(box.tag());
  CurrentFieldIndex = static_cast<int16_t>(field_index);
  PedidoDiccionario.CurrentSubfieldBox = static_cast<int16_t>(box.index());
  SetDictionaryPrefix(box);
  switch (key) {
    case ui::key::kF1:
      ShowFieldHelp(field_index, ui::Point{box.left() + kHelpOffset, box.top()});
      break;
    case ui::key::kF2:
      if (ui::Control* selector = NearestSelector(box.top(), true)) selector->SetFocus();
      break;
    case ui::key::kF3:
      OpenDictionary(box);
      break;
    case ui::key::kF4:
      ui::MsgBox("El prefijo de este subcampo en el diccionario es  " + DictionaryPrefix + ":");
      break;
    case ui::key::kF5:
      ui::MsgBox(box.tag() + "   " + Signed(box.top()));
      break;
    case ui::key::kF6:
      box.SetText("");
      break;
    case ui::key::kF7:
      AddOccurrenceFrom(box);
      break;
    default:
      break;
  }
}

void Worksheet::ListSubfieldKey(ui::Control& combo, int key) {
  switch (key) {
    case ui::key::kF1:
      ShowFieldHelp(FieldOfControlTag(combo.tag()),
                    ui::Point{combo.left() + kHelpOffset, combo.top()});
      break;
    case ui::key::kF5:
      ui::MsgBox(combo.tag() + "   " + Signed(combo.top()) + " -  " + Signed(combo.index()));
      break;
    case ui::key::kF6:
      combo.SetText("");
      break;
    case ui::key::kF7:
      AddOccurrenceFrom(combo);
      break;
    default:
      break;
  }
}

// F3: the request for the pick lists, when the field offers a dictionary and the subfield
// does not refuse it.
void Worksheet::OpenDictionary(const ui::Control& box) {
  const int field_index = FieldOfControlTag(box.tag());
  if (field_index == 0 || !FieldDefinitions[field_index].dictionaryAllowed ||
      DictionaryPrefix == "-")
    return;
  std::string start = box.text();
  for (size_t mark = start.find('^'); mark != std::string::npos; mark = start.find('^'))
    start.erase(0, mark + 2);
  PedidoDiccionario.DictionaryStartText = start;
  PedidoDiccionario.DictionaryFromWorksheet = true;
  const bool authorities = hooks_.use_authorities && hooks_.use_authorities();
  if (hooks_.open_pick_list)
    hooks_.open_pick_list(authorities ? PickList::kFAutoridades : PickList::kDiccionario);
}

// "\helps\" TTT ".rtf" in the program folder, or "\helps\nada.rtf" when it does not exist.
void Worksheet::ShowFieldHelp(int field_index, std::optional<ui::Point> at) {
  const std::string helps = (hooks_.program_folder ? hooks_.program_folder() : "") + "/helps/";
  std::string path = helps + "nada.rtf";
  if (field_index > 0 && field_index < static_cast<int>(FieldDefinitions.size())) {
    const std::string own = helps + TagText(FieldDefinitions[field_index].tag) + ".rtf";
    std::error_code error;
    if (std::filesystem::exists(own, error)) path = own;
  }
  if (hooks_.show_help) hooks_.show_help(path, at);
}

// F7: a new occurrence of the control's field, repeatable or not, when the control has text.
void Worksheet::AddOccurrenceFrom(const ui::Control& box) {
  if (box.text().empty()) return;
  const int field_index = FieldOfControlTag(box.tag());
  if (field_index != 0) AgregaOcurrencia(FieldDefinitions[field_index].tag, field_index);
}

ui::Control* Worksheet::NearestSelector(int top, bool below) {
  ui::Control* nearest = nullptr;
  for (ui::Control* c : Array("ComboSubcampos").Elements()) {
    if (c->design_time()) continue;
    const bool beyond = below ? c->top() > top : c->top() < top;
    const bool closer = !nearest || (below ? c->top() < nearest->top() : c->top() > nearest->top());
    if (beyond && closer) nearest = c;
  }
  return nearest;
}

// F2 and F3 on a selector: the next one below or above, scrolling two units when it lies
// near the frame's bottom or top.
void Worksheet::SelectorKey(const ui::Control& selector, int key) {
  if (key != ui::key::kF2 && key != ui::key::kF3) return;
  const bool below = key == ui::key::kF2;
  ui::Control* next = NearestSelector(selector.top(), below);
  if (!next) return;
  next->SetFocus();
  if (below && next->top() > 3700) ScrollBy(2);
  if (!below && next->top() < 100) ScrollBy(-2);
}

}  // namespace quillor::worksheet
