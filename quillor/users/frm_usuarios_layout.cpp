// The window's controls and their places (twips).
#include "quillor/users/frm_usuarios.h"

namespace quillor::users {

namespace {

using ui::ControlKind;

// All positions are in twips. Row i of the data boxes starts at kFirstRow + i * kRowStep, leaving
// a 105-twip gap under each 315-twip box.
constexpr int kLabelLeft = 120;
constexpr int kBoxLeft = 1900;
constexpr int kBoxWidth = 4300;
constexpr int kFirstRow = 1080;
constexpr int kRowStep = 420;
constexpr int kRowHeight = 315;
constexpr int kSearchLeft = 6600;
constexpr int kSearchWidth = 2900;

// Indexed like DataBoxes. "Tel\xE9" and "fono" are separate literals because "f" is a hex digit
// that the \xE9 escape would otherwise swallow.
constexpr const char* kCaptions[] = {
    "Apellido", "Nombres", "DNI",   "Tipo de Usuario", "Domicilio",
    "Legajo",   "Tel\xE9"
                "fono",   "Grado", "Turno",           "Otros datos",
};

}  // namespace

FrmUsuarios::FrmUsuarios(shell::DeploymentMode mode, UsersEditorHooks hooks)
    : Form("FrmUsuarios"),
      TxtApellido(Add(ControlKind::kTextBox, "TxtApellido")),
      txtNombre(Add(ControlKind::kTextBox, "txtNombre")),
      TxtDni(Add(ControlKind::kTextBox, "TxtDni")),
      ComboTipo(Add(ControlKind::kComboBox, "ComboTipo")),
      TxtDomicilio(Add(ControlKind::kTextBox, "TxtDomicilio")),
      TxtLegajo(Add(ControlKind::kTextBox, "TxtLegajo")),
      TxtTelefono(Add(ControlKind::kTextBox, "TxtTelefono")),
      TxtGrado(Add(ControlKind::kTextBox, "TxtGrado")),
      TxtTurno(Add(ControlKind::kTextBox, "TxtTurno")),
      TxtOtrosDatos(Add(ControlKind::kTextBox, "TxtOtrosDatos")),
      LblEstado(Add(ControlKind::kLabel, "LblEstado")),
      BtnHistorial(Add(ControlKind::kButton, "BtnHistorial")),
      TxtExpresion(Add(ControlKind::kTextBox, "TxtExpresion")),
      ListTerminos(Add(ControlKind::kListBox, "ListTerminos")),
      BotonBuscar(Add(ControlKind::kButton, "BotonBuscar")),
      BtnLimpiar(Add(ControlKind::kButton, "BtnLimpiar")),
      CheckAlcance(Add(ControlKind::kCheckBox, "CheckAlcance")),
      Command1(Add(ControlKind::kButton, "Command1")),
      DuplicarRegistro(Add(ControlKind::kButton, "DuplicarRegistro")),
      BorrarRegistro(Add(ControlKind::kButton, "BorrarRegistro")),
      grabarRegistro(Add(ControlKind::kButton, "grabarRegistro")),
      AnularCambios(Add(ControlKind::kButton, "AnularCambios")),
      BtnCarnets(Add(ControlKind::kButton, "BtnCarnets")),
      BtnImportar(Add(ControlKind::kButton, "BtnImportar")),
      lblMfn(Add(ControlKind::kLabel, "lblMfn")),
      ScrollMfn(Add(ControlKind::kScrollBar, "ScrollMfn")),
      mode_(mode),
      hooks_(std::move(hooks)) {
  // Handlers are attached only after the layout, so the captions and items set there fire none of
  // them.
  LayOut();
  Wire();
}

// The order here is shared by kCaptions and by the field arrays in LeeUsuario and GrabaUsuario;
// all four are paired by index.
std::vector<ui::Control*> FrmUsuarios::DataBoxes() {
  return {&TxtApellido, &txtNombre, &TxtDni,   &ComboTipo, &TxtDomicilio,
          &TxtLegajo,   &TxtTelefono, &TxtGrado, &TxtTurno, &TxtOtrosDatos};
}

void FrmUsuarios::LayOut() {
  SetCaption("Base de Usuarios").Move(0, 0, 9800, 6900);
  // Enter acts as "Limpiar", which clears the search expression.
  SetDefaultButton(&BtnLimpiar);

  struct RecordButton {
    ui::Control* button;
    const char* caption;
    const char* tip;
  } buttons[] = {
      {&Command1, "Nuevo", "nuevo registro"},
      {&DuplicarRegistro, "Duplicar", "duplicar registro"},
      {&BorrarRegistro, "Borrar", "borrar registro"},
      {&grabarRegistro, "Grabar", "grabar registro"},
      {&AnularCambios, "Anular", "anular cambios"},
  };
  // Buttons 1050 wide at steps of 1110 leave 60-twip gaps. After five buttons left is 5670, so
  // "Carnets" starts at 5790 and "Importar" at 6900.
  int left = 120;
  for (const RecordButton& b : buttons) {
    b.button->Move(left, 120, 1050, 375).SetCaption(b.caption).SetToolTip(b.tip);
    left += 1110;
  }
  BtnCarnets.Move(left + 120, 120, 1050, 375)
      .SetCaption("Carnets")
      .SetToolTip("Imprimir carnets de lectores");
  BtnImportar.Move(left + 1230, 120, 1050, 375)
      .SetCaption("Importar")
      .SetToolTip("Agregar usuarios desde una lista de alumnos (CSV)");
  // A caption-only label kept in no member.
  Add(ControlKind::kLabel, "lblRegistro").Move(kSearchLeft + 1700, 180, 600, 255).SetCaption("MFN:");
  lblMfn.Move(kSearchLeft + 2300, 180, 800, 255).SetFont(ui::Font{"MS Sans Serif", 8.25, true});
  // An empty 0..0 range until Loaded calls SetScroll.
  ScrollMfn.Move(120, 600, 9380, 255).SetHorizontal(true).SetRange(0, 0);

  std::vector<ui::Control*> boxes = DataBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int top = kFirstRow + static_cast<int>(i) * kRowStep;
    // The label sits 45 twips lower and is 45 shorter than its box, and ends 60 twips before it.
    // Its width is 1900 - 120 - 60 = 1720.
    Add(ControlKind::kLabel, "lblCampo", static_cast<int>(i))
        .Move(kLabelLeft, top + 45, kBoxLeft - kLabelLeft - 60, kRowHeight - 45)
        .SetCaption(kCaptions[i]);
    boxes[i]->Move(kBoxLeft, top, kBoxWidth, kRowHeight);
  }
  // The three base types; Loaded keeps these and appends the mode-specific ones after them.
  for (const char* type : {"Alumno", "Docente", "Miembro de la comunidad"}) ComboTipo.AddItem(type);
  // The DNI row is narrowed to 2000 twips, ending at 3900, so the "H" button fits at 4000 on the
  // same row (row 2, top 1920).
  TxtDni.SetWidth(2000);
  BtnHistorial.Move(kBoxLeft + 2100, kFirstRow + 2 * kRowStep, 375, kRowHeight)
      .SetCaption("H")
      .SetToolTip("Historial de pr\xE9stamos de este usuario");
  // Placed below the tenth data row: 1080 + 10 * 420 + 120 = 5400.
  LblEstado.Move(kLabelLeft, kFirstRow + 10 * kRowStep + 120, 9380, 375)
      .SetFont(ui::Font{"MS Sans Serif", 11, true})
      .SetCaption(kEnabled)
      .SetForeColor(kEnabledColour)
      .SetToolTip("Clic: suspender o levantar la suspensi\xF3n");

  Add(ControlKind::kLabel, "lblBuscar")
      .Move(kSearchLeft, kFirstRow - 30, kSearchWidth, 255)
      .SetCaption("T\xE9rminos y b\xFAsqueda");
  TxtExpresion.Move(kSearchLeft, kFirstRow + 240, kSearchWidth, kRowHeight);
  // Hidden until ListTerms has a key to list.
  ListTerminos.Move(kSearchLeft, kFirstRow + 600, kSearchWidth, 2600).SetVisible(false);
  BotonBuscar.Move(kSearchLeft, kFirstRow + 3300, 1400, 375).SetCaption("&Buscar");
  BtnLimpiar.Move(kSearchLeft + 1500, kFirstRow + 3300, 1400, 375).SetCaption("&Limpiar");
  // Disabled until a search finds hits; Loaded disables it again on every opening.
  CheckAlcance.Move(kSearchLeft, kFirstRow + 3800, kSearchWidth, 315)
      .SetCaption(kAllReaders)
      .SetEnabled(false);
}

}  // namespace quillor::users
