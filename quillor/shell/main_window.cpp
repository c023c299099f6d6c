// The design of the main window: its controls, their places and the menus. Start-up,
// shutdown and the modes are in main_window_run.cpp, the start screen in start_screen.cpp.
#include "quillor/shell/main_window.h"

#include <algorithm>

#include "quillor/analytics/analytic_records.h"
#include "quillor/circulation/desk.h"
#include "quillor/conversion/exportaciones.h"
#include "quillor/display/record_viewer.h"
#include "quillor/globalchanges/frame5.h"
#include "quillor/listings/listing_window.h"
#include "quillor/maintenance/utilities_tab.h"
#include "quillor/opac/opac_frame.h"
#include "quillor/operators/operator_admin.h"
#include "quillor/operators/operators.h"
#include "quillor/picklists/pick_list.h"
#include "quillor/printing/form_imprimir.h"
#include "quillor/search/search_tab.h"
#include "quillor/shell/about_box.h"
#include "quillor/shell/config_dialog.h"
#include "quillor/shell/program.h"
#include "quillor/users/frm_usuarios.h"

namespace quillor::shell {

namespace {

using ui::ControlKind;

// Material-type buttons: element, caption, tool tip and left (twips) of the design, with
// "Normas" first so that hiding it moves the others left by one place.
struct MaterialButton {
  int index;
  const char* caption;
  const char* tip;
  int left;
};
constexpr MaterialButton kMaterialButtons[] = {
    {7, "N", "Normas", 8040},
    {0, "L", "Libros", 8520},
    {1, "E", "Recursos electr\xF3nicos", 9000},
    {2, "C",
     "Material cartogr\xE1"
     "fico",
     9480},
    {4, "V", "Material visual", 9960},
    {5, "P", "Partituras y grabaciones", 10440},
    {3, "R", "Revistas", 10920},
};

// Left (twips) of each material-type button once "Normas" is hidden.
constexpr std::pair<int, int> kMaterialLeftWithoutNormas[] = {{0, 8040}, {1, 8520}, {2, 9000},
                                                              {4, 9480}, {5, 9960}, {3, 10440}};

const char* const kStartCaptions[3] = {"Catalogaci\xF3n", "Circulaci\xF3n",
                                       "Cat\xE1logo p\xFA"
                                       "blico"};

}  // namespace

Form1::Form1(MainWindowOptions options)
    : Form("Form1"),
      SolapadeCatalogacion(Add(ControlKind::kTabStrip, "SolapadeCatalogacion")),
      FrameRegistro(Add(ControlKind::kFrame, "FrameRegistro")),
      MuestraMfn(Add(ControlKind::kTextBox, "MuestraMfn")),
      BotonOperadores(Add(ControlKind::kButton, "BotonOperadores")),
      material_buttons_(AddMaterialButtons()),
      menos(Add(ControlKind::kButton, "menos")),
      mas(Add(ControlKind::kButton, "mas")),
      Fields(Add(ControlKind::kFrame, "Fields")),
      ScrollCampos(Add(ControlKind::kScrollBar, "ScrollCampos")),
      labelcampo(Add(ControlKind::kLabel, "labelcampo", 0)),
      TextoCampo(Add(ControlKind::kRichTextBox, "TextoCampo", 0)),
      SolapadeExistencias(Add(ControlKind::kTabStrip, "SolapadeExistencias")),
      FramedeExistencias(Add(ControlKind::kFrame, "FramedeExistencias")),
      ListaOperadores(Add(ControlKind::kListBox, "ListaOperadores")),
      BotonCerrarOperadores(Add(ControlKind::kButton, "BotonCerrarOperadores")),
      TxtMadre(Add(ControlKind::kTextBox, "TxtMadre")),
      Timer1(Add(ControlKind::kTimer, "Timer1")),
      Frame1(Add(ControlKind::kFrame, "Frame1")),
      RichDisplay(Add(ControlKind::kRichTextBox, "RichDisplay")),
      FrameDisplay(Add(ControlKind::kFrame, "FrameDisplay")),
      BotonFormato(Add(ControlKind::kButton, "BotonFormato")),
      BotonImprimir(Add(ControlKind::kButton, "BotonImprimir")),
      BotonListados(Add(ControlKind::kButton, "BotonListados")),
      BotonEditar(Add(ControlKind::kButton, "BotonEditar")),
      BtnVerTodos(Add(ControlKind::kButton, "BtnVerTodos")),
      FrameMantenimiento(Add(ControlKind::kFrame, "FrameMantenimiento")),
      FrameBackups(Add(ControlKind::kFrame, "FrameBackups")),
      CheckBackup(Add(ControlKind::kCheckBox, "CheckBackup")),
      FrameConversiones(Add(ControlKind::kFrame, "FrameConversiones")),
      FrameGlobales(Add(ControlKind::kFrame, "FrameGlobales")),
      CheckLimitarGlobales(Add(ControlKind::kCheckBox, "CheckLimitarGlobales")),
      FrameListados(Add(ControlKind::kFrame, "FrameListados")),
      ComboMigracion(Add(ControlKind::kComboBox, "ComboMigracion")),
      ComboTipodeListado(Add(ControlKind::kComboBox, "ComboTipodeListado")),
      FrameCirculacion(Add(ControlKind::kFrame, "FrameCirculacion")),
      BotonUsuario(Add(ControlKind::kButton, "BotonUsuario")),
      FrmUsuario(Add(ControlKind::kFrame, "FrmUsuario")),
      ImgUsuario(Add(ControlKind::kPicture, "ImgUsuario")),
      FrmDocumento(Add(ControlKind::kFrame, "FrmDocumento")),
      ImagenItem(Add(ControlKind::kPicture, "ImagenItem")),
      TxtCuantosDias(Add(ControlKind::kTextBox, "TxtCuantosDias")),
      FrameOpac(Add(ControlKind::kFrame, "FrameOpac")),
      ImgTipos(Add(ControlKind::kPicture, "ImgTipos")),
      ImgFondo(Add(ControlKind::kPicture, "ImgFondo")),
      LblBienvenida(Add(ControlKind::kLabel, "LblBienvenida")),
      options_(std::move(options)) {
  SetCaption(kTitle);
  BuildStartScreen();
  BuildTabs();
  BuildModeFrames();
  BuildMenus();
  worksheet_ = std::make_unique<worksheet::Worksheet>(*this, WorksheetHooks());
  global_changes_ = std::make_unique<globalchanges::Frame5>(
      *this, FrameGlobales, CheckLimitarGlobales,
      globalchanges::GlobalChangesHooks{[this] { return options_.program_folder; },
                                        [this] { return search_scope.hits(); }});
  conversions_ = std::make_unique<conversion::Exportaciones>(
      *this, FrameConversiones, ComboMigracion, ConversionHooks());
  desk_ = std::make_unique<circulation::LoanDesk>(
      *this,
      circulation::DeskControls{FrameCirculacion, BotonUsuario, FrmUsuario, ImgUsuario,
                                FrmDocumento, ImagenItem, TxtCuantosDias},
      CurrentSettings, CurrentMode,
      circulation::DeskHooks{[this] { OpenUsersEditor(); }, [this] { OpenLoanStatistics(); },
                             [this] { OpenOverdueList(); },
                             [this](const std::string& dni, const std::string& name) {
                               if (open_reader_history) open_reader_history(dni, name);
                             }});
  record_editor_ = std::make_unique<catalog::RecordEditor>(*this, *worksheet_, CatalogHooks());
  analytics_ = std::make_unique<analytics::AnalyticRecords>(*this, *worksheet_, *record_editor_);
  ask_to_save_record = [this] { record_editor_->LeaveAtExit(); };
  BuildSearch();
  opac_ =
      std::make_unique<opac::OpacFrame>(*this, Picture("marco.gif"), CurrentSettings, CurrentMode);
  listings_frame_ =
      std::make_unique<listings::Frame6>(*this, FrameListados, ComboTipodeListado, ListingHooks());
  BotonListados.OnClick = [this] { OpenListings(); };
  open_reader_history = [this](const std::string& dni, const std::string& name) {
    OpenReaderHistory(dni, name);
  };
  OnLoad = [this] { StartUp(); };
  OnUnload = [this](bool&) { ShutDown(); };
}

Form1::~Form1() = default;

std::string Form1::Picture(std::string_view name) const {
  return options_.program_folder + "/imagenes/" + std::string(name);
}

ui::ControlArray& Form1::AddMaterialButtons() {
  for (const MaterialButton& b : kMaterialButtons) {
    ui::Control& option = Add(ControlKind::kOptionButton, "OptionSoporte", b.index);
    option.SetContainer(&FrameRegistro).Move(b.left, 200, 450, 390).SetGraphical(true);
    option.SetCaption(b.caption).SetToolTip(b.tip);
  }
  return Array("OptionSoporte");
}

// Every material button at its design place, then, outside the Centro mode and for an
// operator who may save records, "Normas" hidden and the others moved left. Run at every
// login, so that an operator change applies the new operator's rights.
void Form1::ApplyMaterialButtons() {
  for (const MaterialButton& b : kMaterialButtons)
    OptionSoporte()[b.index]->SetVisible(true).SetLeft(b.left);
  if (CurrentMode != DeploymentMode::kCentro &&
      operators::CurrentOperator.Has(operators::kGrabarRegistros)) {
    OptionSoporte()[7]->SetVisible(false);
    for (auto [index, left] : kMaterialLeftWithoutNormas) OptionSoporte()[index]->SetLeft(left);
  }
  PlaceFontButtons();
}

// The font buttons "-" and "+" right after the last material button shown, so that the eye
// and the tab order meet them in the same place.
void Form1::PlaceFontButtons() {
  int right = 0;
  for (ui::Control* b : OptionSoporte().Elements())
    if (b->visible()) right = std::max(right, b->left() + b->width());
  menos.Move(right + 240, OptionSoporte()[0]->top());
  mas.Move(menos.left() + menos.width() + 30, menos.top());
}

void Form1::BuildStartScreen() {
  for (int i = 0; i < 3; ++i) {
    ui::Control& pic = Add(ControlKind::kButton, "PicFunciones", i);
    pic.SetTag("1").SetToolTip(kStartCaptions[i]).SetSize(1950, 1950);
    pic.SetPicture(StartButtonPicture(i, false));
    pic.OnClick = [this](ui::Control& c) { ChooseFromStartScreen(c.index()); };
    pic.OnMouseMove = [this](ui::Control& c, const ui::MouseEvent&) {
      HoverStartButton(c.index());
    };
    ui::Control& label = Add(ControlKind::kLabel, "LblFunciones", i);
    label.SetCaption(kStartCaptions[i]).SetSize(2700, 360);
    label.SetFont(ui::Font{"MS Sans Serif", 12, true});
  }
  LblBienvenida.SetCaption(kTitle).SetSize(9000, 480);
  LblBienvenida.SetFont(ui::Font{"MS Sans Serif", 18, true});
  ImgFondo.SetVisible(false);  // made before the title and the buttons: it lies behind them
}

void Form1::BuildTabs() {
  SolapadeCatalogacion.SetVisible(false).SetFont(ui::Font{"MS Sans Serif", 9.75, true});
  SolapadeCatalogacion.AddTab("Edici\xF3n");
  SolapadeCatalogacion.AddTab("B\xFAsqueda");
  SolapadeCatalogacion.AddTab("Utilitarios");
  SolapadeCatalogacion.OnClick = [this] { TabChanged(); };
  BuildEditTab();
  BuildSearchTab();
  BuildUtilitiesTab();
}

void Form1::BuildEditTab() {
  ui::Control* tabs = &SolapadeCatalogacion;
  FrameRegistro.SetContainer(tabs, 0).Move(120, 480, 11400, 660).SetCaption("Registro");
  MuestraMfn.SetContainer(&FrameRegistro).Move(720, 240, 800, 315).SetToolTip("MFN");
  // The font buttons follow the material buttons (PlaceFontButtons).
  menos.SetContainer(&FrameRegistro)
      .SetSize(450, 390)
      .SetCaption("-")
      .SetToolTip("Letra m\xE1s chica");
  mas.SetContainer(&FrameRegistro)
      .SetSize(450, 390)
      .SetCaption("+")
      .SetToolTip("Letra m\xE1s grande");
  PlaceFontButtons();
  menos.OnClick = [this] { ChangeFieldFonts(-1); };
  mas.OnClick = [this] { ChangeFieldFonts(+1); };
  BotonOperadores.SetContainer(&FrameRegistro)
      .Move(2900, 200, 1100, 390)
      .SetCaption("Operadores")
      .SetToolTip("Operadores que modificaron el registro");
  ListaOperadores.SetContainer(tabs, 0).Move(3020, 1140, 3600, 1500).SetVisible(false);
  BotonCerrarOperadores.SetContainer(tabs, 0)
      .Move(5540, 2640, 1080, 345)
      .SetCaption("cerrar")
      .SetVisible(false);
  BotonOperadores.OnClick = [this] {
    ListaOperadores.SetVisible(true);
    BotonCerrarOperadores.SetVisible(true);
    BotonOperadores.SetVisible(false);
  };
  BotonCerrarOperadores.OnClick = [this] {
    ListaOperadores.SetVisible(false);
    BotonCerrarOperadores.SetVisible(false);
    BotonOperadores.SetVisible(true);
  };
  Fields.SetContainer(tabs, 0).Move(120, 1200, 11175, 5145).SetCaption("");
  ScrollCampos.SetContainer(&Fields).Move(10800, 0, 255, 5145).SetRange(1, 10);
  labelcampo.SetContainer(&Fields)
      .Move(120, 200, 4000, 315)
      .SetVisible(false)
      .SetFont(ui::Font{"MS Sans Serif", 9.75});
  TextoCampo.SetContainer(&Fields).Move(5160, 600, 5000, 315).SetVisible(false);
  SolapadeExistencias.SetContainer(tabs, 0).Move(120, 6400, 11175, 360);
  SolapadeExistencias.AddTab("Ejemplar 1");
  FramedeExistencias.SetContainer(tabs, 0).Move(120, 6760, 11175, 1200).SetCaption("Ejemplares");
  // The host summary of an analytic, under BotonAnalitica, over the worksheet.
  TxtMadre.SetContainer(tabs, 0).Move(7800, 1080, 6000, 900).SetVisible(false);
  TxtMadre.SetMultiLine(true).SetLocked(true).SetBackColor(ui::Color{255, 255, 192});
  Timer1.SetEnabled(false);
  Timer1.OnTimer = [this] {
    TxtMadre.SetVisible(false);
    Timer1.SetEnabled(false);
  };
}

void Form1::BuildSearchTab() {
  ui::Control* tabs = &SolapadeCatalogacion;
  Frame1.SetContainer(tabs, 1).Move(120, 480, 11175, 2200).SetCaption("B\xFAsqueda");
  for (int i = 0; i < 4; ++i) {
    ui::Control& combo = Add(ControlKind::kComboBox, "cmbcampo", i);
    combo.SetContainer(&Frame1).Move(240, 300 + i * 380, 2400, 315);
  }
  RichDisplay.SetContainer(tabs, 1).Move(120, 2800, 11175, 4000).SetLocked(true);
  FrameDisplay.SetContainer(tabs, 1).Move(120, 6880, 11175, 600).SetCaption("");
  int left = 120;
  for (ui::Control* button : {&BotonFormato, &BotonImprimir, &BotonListados, &BotonEditar}) {
    button->SetContainer(&FrameDisplay).Move(left, 160, 1500, 375);
    left += 1620;
  }
  BotonFormato.SetCaption("Formato");
  BotonImprimir.SetCaption("Imprimir");
  BotonListados.SetCaption("Listados RTF");
  BotonEditar.SetCaption("Editar");
}

void Form1::BuildUtilitiesTab() {
  ui::Control* tabs = &SolapadeCatalogacion;
  FrameMantenimiento.SetContainer(tabs, 2)
      .Move(120, 480, 5500, 2600)
      .SetCaption("Mantenimiento de bases e \xEDndices");
  FrameBackups.SetContainer(tabs, 2).Move(5760, 480, 5500, 2600).SetCaption("Backups");
  for (int i = 0; i < 5; ++i) {
    ui::Control& combo = Add(ControlKind::kComboBox, "CmbUti", i);
    combo.SetContainer(i < 4 ? &FrameMantenimiento : &FrameBackups).SetListOnly(true);
  }
  CheckBackup.SetContainer(&FrameBackups)
      .Move(240, 360, 5000, 315)
      .SetCaption("Realizar backups diarios autom\xE1ticos ");
  FrameConversiones.SetContainer(tabs, 2)
      .Move(120, 3200, 5500, 1800)
      .SetCaption("Conversiones y migraciones");
  ComboMigracion.SetContainer(&FrameConversiones).Move(240, 360, 3000, 315).SetListOnly(true);
  FrameGlobales.SetContainer(tabs, 2).Move(5760, 3200, 5500, 1800).SetCaption("Cambios globales");
  CheckLimitarGlobales.SetContainer(&FrameGlobales)
      .Move(240, 360, 5100, 315)
      .SetEnabled(false)
      .SetCaption("Limitar los cambios a los registros de la \xFAltima b\xFAsqueda");
  // Below "Cambios globales", which is as tall as its set-up needs (globalchanges::Frame5).
  FrameListados.SetContainer(tabs, 2).Move(120, 7320, 11140, 1400).SetCaption("Listados");
  ComboTipodeListado.SetContainer(&FrameListados);
}

void Form1::BuildModeFrames() {
  FrameCirculacion.SetVisible(false).SetCaption("");
  BotonUsuario.SetContainer(&FrameCirculacion).Move(2160, 120, 1200, 420).SetCaption("Usuario");
  FrmUsuario.SetContainer(&FrameCirculacion).Move(840, 700, 10000, 3900).SetCaption("Usuario");
  ImgUsuario.SetContainer(&FrmUsuario)
      .Move(240, 360, 1440, 1440)
      .SetPicture(Picture("usuario.gif"));
  FrmDocumento.SetContainer(&FrameCirculacion)
      .Move(840, 4900, 10000, 3900)
      .SetCaption("Documento a prestar");
  ImagenItem.SetContainer(&FrmDocumento)
      .Move(240, 360, 1440, 1440)
      .SetPicture(Picture("libro.gif"));
  Add(ControlKind::kLabel, "LblDias")
      .SetContainer(&FrmDocumento)
      .Move(1920, 400, 1700, 285)
      .SetCaption(
          "D\xED"
          "as de pr\xE9stamo:");
  TxtCuantosDias.SetContainer(&FrmDocumento)
      .Move(3660, 360, 600, 315)
      .SetToolTip(
          "D\xED"
          "as de pr\xE9stamo");
  FrameOpac.SetVisible(false).SetCaption("");
  ImgTipos.SetContainer(&FrameOpac).Move(840, 700, 10920, 1200).SetPicture(Picture("barra.gif"));
}

void Form1::BuildMenus() {
  // "&" marks each entry's mnemonic: Alt and that letter open or choose it.
  AddMenu("mnuCatalogacion", "&Catalogaci\xF3n").OnClick = [this] { EnterCatalogue(); };
  AddMenu("mnuCirculacion", "Ci&rculaci\xF3n").OnClick = [this] { EnterCirculation(); };
  AddMenu("mnuOpac", "&OPAC").OnClick = [this] { EnterOpac(); };
  ui::Menu& claves = AddMenu("mnuClaves", "C&laves");
  claves.Add("mnuCambiarOperador", "&Cambiar de operador").OnClick = [this] { ChangeOperator(); };
  claves.Add("mnuCrearOperador", "C&rear/modificar operador").OnClick = [this] {
    OpenOperatorAdmin();
  };
  ui::Menu& ayuda = AddMenu("mnuAyuda", "&Ayuda");
  ayuda.Add("mnuAyudaQuillor", "&Ayuda sobre Quillor").OnClick = [this] { ShowHelp(); };
  ayuda.Add("mnuConfiguracion", "&Configuraci\xF3n").SetEnabled(false).OnClick = [this] {
    OpenConfiguration();
  };
  ayuda.Add("mnuAcercaDe", "Acerca &de").OnClick = [this] { ShowAbout(); };
  // Pop-up menus of the holdings tabs and of the worksheet's subfields; never on the bar.
  ui::Menu& inventario = AddMenu("Inventario", "Inventario");
  inventario.Add("Nuevo_Ejemplar", "&Nuevo Ejemplar");
  inventario.Add("Borrar_Ejemplar", "&Borrar Ejemplar");
  inventario.SetVisible(false);
  ui::Menu& subcampos = AddMenu("Menusubcampos", "Subcampos");
  subcampos.Add("MnuCopiar", "&Copiar campo");
  subcampos.Add("MnuPegar", "&Pegar campo");
  subcampos.SetVisible(false);
}

}  // namespace quillor::shell
