/*
 * Builds the set-up controls of a global change inside the given frame and keeps them in step with
 * the chosen operation. Build places every control, limits the tag, occurrence and subfield boxes
 * to 3, 2 and 1 characters, and wires each OptionGlobales button to ShowBoxesOf, which shows,
 * hides and empties boxes from the kBoxesOf table. "cambiar" checks SetUp through SetUpProblem
 * and, when nothing is wrong, shows the owned walk window modally; that window calls SetUp again
 * through its hooks.
 */
#include "quillor/globalchanges/frame5.h"

#include "quillor/globalchanges/walk_window.h"
#include "ui/dialogs.h"

namespace quillor::globalchanges {

namespace {

using ui::ControlKind;

// Captions of OptionGlobales, by index, and the order in which they stand on screen.
const char* const kOperationCaptions[6] = {
    "Agregar una ocurrencia de campo",
    "Reemplazar una ocurrencia de campo",
    "Borrar una ocurrencia de campo",
    "Reemplazar texto",
    "Agregar texto",
    "Borrar texto",
};
// Screen row of each operation index: operation 4 stands in row 3 and operation 3 in row 4, so
// with tops of 180 + 240 * row, operation 4 sits at 900 and operation 3 at 1140.
constexpr int kOperationsOnScreen[6] = {0, 1, 2, 4, 3, 5};

// The boxes an operation shows; a hidden box is emptied where `empties_*` says.
struct BoxesShown {
  bool occurrence, old_text, new_text, where_added;
  bool empties_occurrence, empties_old_text;
};
// Indexed by operation number, as SelectedOperation returns it; e.g. row 4 shows only the new text
// and both OptionAgregar buttons, and empties the occurrence and the old text.
constexpr BoxesShown kBoxesOf[6] = {
    {false, false, true, false, true, false},  // 0 add an occurrence
    {true, true, true, false, false, false},   // 1 replace an occurrence
    {true, true, false, false, false, false},  // 2 delete an occurrence
    {false, true, true, false, true, false},   // 3 replace text
    {false, false, true, true, true, true},    // 4 add text
    {false, true, false, false, true, false},  // 5 delete text
};

// Characters typed beyond `max` are refused, as a box with a maximum length does.
void LimitLength(ui::Control& box, size_t max) {
  box.OnKeyPress = [max](ui::Control& c, int& ch) {
    // Characters left once the typed key replaces the selection; with max 3 and "650" fully
    // selected, 0 are kept, so typing goes on.
    const size_t kept = c.text().size() - static_cast<size_t>(c.sel_length());
    // Only printable keys are dropped, by setting them to 0; control keys below ' ', such as
    // backspace, still pass.
    if (ch >= ' ' && kept >= max) ch = 0;
  };
}

ui::ControlArray& AddOptionAgregar(ui::Form& form, ui::Control& frame) {
  form.Add(ControlKind::kOptionButton, "OptionAgregar", 0)
      .SetContainer(&frame)
      .Move(1560, 1890, 1800, 255)
      .SetCaption("antes del actual");
  form.Add(ControlKind::kOptionButton, "OptionAgregar", 1)
      .SetContainer(&frame)
      .Move(3420, 1890, 1920, 255)
      .SetCaption("despu\xE9sdel actual")
      .SetValue(1);
  return form.Array("OptionAgregar");
}

ui::ControlArray& AddOperations(ui::Form& form, ui::Control& group) {
  int row = 0;
  // Rows count up while indexes follow kOperationsOnScreen, so each button's index stays its
  // operation number whatever row it stands in.
  for (int index : kOperationsOnScreen) {
    form.Add(ControlKind::kOptionButton, "OptionGlobales", index)
        .SetContainer(&group)
        .Move(120, 180 + 240 * row++, 3600, 255)
        .SetCaption(kOperationCaptions[index]);
  }
  return form.Array("OptionGlobales");
}

ui::Control& AddLabel(ui::Form& form, ui::Control& frame, const char* name, const char* caption,
                      int left, int top, int width) {
  return form.Add(ControlKind::kLabel, name)
      .SetContainer(&frame)
      .Move(left, top, width, 255)
      .SetCaption(caption);
}

}  // namespace

// FrameOperaciones is declared, and so built, before OptionGlobales, which AddOperations places
// inside it; that member order must stay.
Frame5::Frame5(ui::Form& form, ui::Control& frame, ui::Control& limit_check,
               GlobalChangesHooks hooks)
    : CampoGlobal(form.Add(ControlKind::kTextBox, "CampoGlobal")),
      TxtOcurrencia(form.Add(ControlKind::kTextBox, "TxtOcurrencia")),
      TxtSubcampo(form.Add(ControlKind::kTextBox, "TxtSubcampo")),
      TxtViejoTexto(form.Add(ControlKind::kTextBox, "TxtViejoTexto")),
      TxtNuevoTexto(form.Add(ControlKind::kTextBox, "TxtNuevoTexto")),
      OptionAgregar(AddOptionAgregar(form, frame)),
      FrameOperaciones(form.Add(ControlKind::kFrame, "FrameOperaciones")),
      OptionGlobales(AddOperations(form, FrameOperaciones)),
      BotonCambioGlobal(form.Add(ControlKind::kButton, "BotonCambioGlobal")),
      form_(form),
      frame_(frame),
      limit_check_(limit_check),
      hooks_(std::move(hooks)) {
  Build();
  WalkHooks walk;
  // The walk calls this when it starts, so it runs what the boxes hold then, not what they hold
  // now.
  walk.read_set_up = [this] { return SetUp(); };
  walk.last_search_mfns = [this] {
    // With no hook set, the walk gets no search hits; the program folder below falls back to "."
    // the same way.
    return hooks_.last_search_mfns ? hooks_.last_search_mfns() : std::vector<int32_t>{};
  };
  walk.program_folder = [this] { return hooks_.program_folder ? hooks_.program_folder() : "."; };
  walk_ = std::make_unique<FormCambiosGlobales>(std::move(walk));
}

Frame5::~Frame5() = default;

void Frame5::Build() {
  frame_.SetHeight(4020);
  limit_check_.SetContainer(&frame_).Move(240, 270, 5100, 285);
  AddLabel(form_, frame_, "LblCampoGlobal", "campo:", 240, 690, 600);
  CampoGlobal.SetContainer(&frame_).Move(840, 660, 540, 315);
  occurrence_label_ = &AddLabel(form_, frame_, "LblOcurrencia", "ocurrencia", 1560, 690, 840);
  TxtOcurrencia.SetContainer(&frame_).Move(2400, 660, 420, 315);
  AddLabel(form_, frame_, "LblSubcampo", "subcampo", 3000, 690, 780);
  TxtSubcampo.SetContainer(&frame_).Move(3780, 660, 360, 315);
  old_label_ = &AddLabel(form_, frame_, "LblViejoTexto", "texto anterior", 240, 1110, 1260);
  TxtViejoTexto.SetContainer(&frame_).Move(1560, 1080, 3780, 315);
  new_label_ = &AddLabel(form_, frame_, "LblNuevoTexto", "nuevo texto", 240, 1530, 1260);
  TxtNuevoTexto.SetContainer(&frame_).Move(1560, 1500, 3780, 315);
  FrameOperaciones.SetContainer(&frame_).Move(240, 2220, 3840, 1680).SetCaption("");
  BotonCambioGlobal.SetContainer(&frame_).Move(4200, 3480, 1140, 375).SetCaption("cambiar");
  LimitLength(CampoGlobal, 3);
  LimitLength(TxtOcurrencia, 2);
  LimitLength(TxtSubcampo, 1);
  for (ui::Control* option : OptionGlobales.Elements())
    option->OnClick = [this](ui::Control& c) { ShowBoxesOf(c.index()); };
  BotonCambioGlobal.OnClick = [this] { Cambiar(); };
  // Matches the 0 that SelectedOperation returns when no operation button is on.
  ShowBoxesOf(0);  // the operation in force until an option is clicked
}

void Frame5::ShowBoxesOf(int operation) {
  const BoxesShown& b = kBoxesOf[operation];
  TxtOcurrencia.SetVisible(b.occurrence);
  occurrence_label_->SetVisible(b.occurrence);
  // A marked box is emptied on every call, so switching to such an operation discards its text;
  // unmarked boxes keep their text while hidden.
  if (b.empties_occurrence) TxtOcurrencia.SetText("");
  TxtViejoTexto.SetVisible(b.old_text);
  // "Agregar texto" hides the old text but leaves its label.
  old_label_->SetVisible(b.old_text || operation == static_cast<int>(Operation::kAddText));
  if (b.empties_old_text) TxtViejoTexto.SetText("");
  TxtNuevoTexto.SetVisible(b.new_text);
  new_label_->SetVisible(b.new_text);
  for (ui::Control* option : OptionAgregar.Elements()) option->SetVisible(b.where_added);
}

int Frame5::SelectedOperation() const {
  for (ui::Control* option : OptionGlobales.Elements())
    if (option->value() == 1) return option->index();
  return 0;
}

GlobalChange Frame5::SetUp() const {
  SetUpTexts t;
  t.tag = CampoGlobal.text();
  t.occurrence = TxtOcurrencia.text();
  t.subfield = TxtSubcampo.text();
  t.old_text = TxtViejoTexto.text();
  t.new_text = TxtNuevoTexto.text();
  // Only index 0 is read: before is true just while "antes del actual" is on.
  t.before = OptionAgregar[0]->value() == 1;
  t.limited = limit_check_.value() == 1;
  t.operation = SelectedOperation();
  GlobalChange change = ReadSetUp(t);
  // The tag's default indicators replace whatever ReadSetUp put in indicators.
  change.indicators = DefaultIndicators(change.tag);
  return change;
}

void Frame5::Cambiar() {
  // On a non-empty problem text the walk window does not open and the text is shown instead.
  const std::string problem = SetUpProblem(SetUp());
  if (!problem.empty()) {
    ui::MsgBox(problem, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return;
  }
  walk_->ShowModal();
}

}  // namespace quillor::globalchanges
