// The editor's controls on the "Edición" tab, their handlers and small helpers.
#include "quillor/catalog/record_editor.h"

#include "common/text.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/record_layout.h"
#include "ui/dialogs.h"

namespace quillor::catalog {

namespace {

using ui::ControlKind;

constexpr int kButtonTop = 200;
constexpr int kButtonHeight = 390;

struct Button {
  const char* name;
  const char* caption;
  const char* tip;
  int left;
  int width;
};
// Navigation round the MFN box, then the record commands, left of the material buttons.
constexpr Button kNavigation[] = {
    {"PrimerMfn", "<<", "", 120, 300},
    {"AnteriorMfn", "<", "", 420, 300},
    {"siguienteMfn", ">", "", 1520, 300},
    {"UltimoMfn", ">>", "", 1820, 300},
};
constexpr Button kCommands[] = {
    {"Command1", "Nuevo", "nuevo registro", 4060, 720},
    {"grabarRegistro", "Grabar", "grabar registro", 4780, 720},
    {"BorrarRegistro", "Borrar", "borrar registro", 5500, 720},
    {"DuplicarRegistro", "Duplicar", "duplicar registro", 6220, 720},
    {"AnularCambios", "Anular", "anular cambios", 6940, 720},
};
constexpr int kMfnBoxLeft = 720;
constexpr int kMfnBoxWidth = 800;
constexpr ui::Color kAnalyticGrey{142, 142, 142};
constexpr ui::Color kButtonFace{240, 240, 240};

}  // namespace

RecordEditor::RecordEditor(ui::Form& form, worksheet::Worksheet& sheet, CatalogHooks hooks)
    : form_(form), sheet_(sheet), hooks_(std::move(hooks)) {
  BuildControls();
  holdings::HoldingsHooks h;
  h.mark_modified = [] { worksheet::RecordModified = true; };
  h.automatic_inventory = [this] {
    return hooks_.settings && hooks_.settings().AutoInventory &&
           !(hooks_.qrb_mode && hooks_.qrb_mode());
  };
  h.refuse_duplicates = [this] {
    return hooks_.settings && hooks_.settings().NoDuplicateInventory;
  };
  h.worksheet_mfn = [] { return WorksheetMfn; };
  h.on_loan = [](const std::string& inventory) {
    return engine::TermExists(engine::LoansArea, NormalizeKey(inventory));
  };
  holdings_ = std::make_unique<holdings::HoldingsEditor>(form_, engine::BibArea, std::move(h));
  SetHandlers();
}

RecordEditor::~RecordEditor() = default;

ui::Control& RecordEditor::C(const char* name) const { return *form_.Find(name); }
ui::ControlArray& RecordEditor::OptionSoporte() const { return form_.Array("OptionSoporte"); }

void RecordEditor::BuildControls() {
  ui::Control* frame = form_.Find("FrameRegistro");
  auto add = [&](const Button& b) {
    form_.Add(ControlKind::kButton, b.name)
        .SetContainer(frame)
        .Move(b.left, kButtonTop, b.width, kButtonHeight)
        .SetCaption(b.caption)
        .SetToolTip(b.tip);
  };
  for (const Button& b : kNavigation) add(b);
  for (const Button& b : kCommands) add(b);
  form_.Add(ControlKind::kButton, "BotonAnalitica")
      .SetContainer(frame)
      .Move(7680, kButtonTop, 330, kButtonHeight)
      .SetEnabled(false);
  form_.Add(ControlKind::kLabel, "LabelBus").SetContainer(frame).Move(2160, 260, 700, 285);
  C("MuestraMfn").Move(kMfnBoxLeft, 240, kMfnBoxWidth, 315);
  form_.Add(ControlKind::kLabel, "lblBorrado")
      .SetContainer(frame)
      .SetSize(1100, 285)
      .SetCaption("Borrado")
      .SetForeColor(ui::Color{255, 255, 255})
      .SetBackColor(ui::Color{255, 0, 0})
      .SetVisible(false);
  SetAnalyticMarks(false);
  // The tab goes as the eye reads the header: the navigation round the MFN box, Operadores,
  // the commands; the material buttons follow Operadores already.
  int position = C("MuestraMfn").tab_index();
  for (const char* name : {"PrimerMfn", "AnteriorMfn", "MuestraMfn", "siguienteMfn", "UltimoMfn",
                           "BotonOperadores", "Command1", "grabarRegistro", "BorrarRegistro",
                           "DuplicarRegistro", "AnularCambios", "BotonAnalitica"})
    C(name).SetTabIndex(position++);
}

void RecordEditor::SetHandlers() {
  C("Command1").OnClick = [this] { IniciaRegistro(); };
  C("grabarRegistro").OnClick = [this] { GrabaRegistro(); };
  C("BorrarRegistro").OnClick = [this] { BorrarRegistro(); };
  C("DuplicarRegistro").OnClick = [this] { DuplicarRegistro(); };
  C("AnularCambios").OnClick = [this] { AnularCambios(); };
  C("PrimerMfn").OnClick = [this] { PrimerMfn(); };
  C("AnteriorMfn").OnClick = [this] { AnteriorMfn(); };
  C("siguienteMfn").OnClick = [this] { SiguienteMfn(); };
  C("UltimoMfn").OnClick = [this] { UltimoMfn(); };
  ui::Control& box = C("MuestraMfn");
  box.OnKeyDown = [this](ui::Control&, int& key, int) { MfnBoxKey(key); };
  box.OnChange = [this] { MfnBoxChanged(); };
  for (ui::Control* option : OptionSoporte().Elements())
    option->OnClick = [this](ui::Control& c) { OptionSoporteClick(c.index()); };
}

// Presses a material button as loading does: no question, no rebuild.
void RecordEditor::PressMaterialButton(int index) {
  ui::Control* button = OptionSoporte()[index];
  if (!button) return;
  pressing_by_program_ = true;
  button->SetValue(1);
  pressing_by_program_ = false;
}

void RecordEditor::SetAnalyticMarks(bool analytic) {
  C("Fields").SetBackColor(analytic ? kAnalyticGrey : kButtonFace);
  ui::Control& button = C("BotonAnalitica");
  button.SetCaption(analytic ? "M" : "A");
  button.SetToolTip(analytic ? "Editar la monograf\xED"
                               "a de esta anal\xEDtica"
                             : "Crear una anal\xEDtica de este registro");
}

// "Borrado" at the right end of the record's frame, whatever the window's width.
void RecordEditor::ShowDeleted(bool deleted) {
  ui::Control& label = C("lblBorrado");
  if (deleted) label.Move(C("FrameRegistro").width() - 1300, 250);
  label.SetVisible(deleted);
}

void RecordEditor::ShowMfn(const std::string& text) { C("MuestraMfn").SetText(text); }

std::string RecordEditor::Today() const { return hooks_.today ? hooks_.today() : LocalDate(); }

}  // namespace quillor::catalog
