// Start-up and shutdown of the program, the rights, the working modes and the tab dialog.
#include <filesystem>

#include "engine/messages.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/circulation/desk.h"
#include "quillor/conversion/exportaciones.h"
#include "quillor/listings/listing_window.h"
#include "quillor/maintenance/utilities_tab.h"
#include "quillor/opac/opac_frame.h"
#include "quillor/operators/operator_admin.h"
#include "quillor/display/record_viewer.h"
#include "quillor/operators/operators.h"
#include "quillor/picklists/pick_list.h"
#include "quillor/printing/form_imprimir.h"
#include "quillor/search/search_tab.h"
#include "quillor/shell/about_box.h"
#include "quillor/shell/config_dialog.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/startup.h"
#include "quillor/users/frm_usuarios.h"
#include "ui/dialogs.h"

namespace quillor::shell {

namespace {

using operators::CurrentOperator;
using operators::Right;

// Rights are checked against the operator logged in at the moment of the call, so after
// ChangeOperator the same helper answers for the new operator.
bool Has(Right r) { return CurrentOperator.Has(r); }

// The authorities list when the authorities database is in use, else the dictionary.
worksheet::PickList PickListInUse() {
  // Read at each call, so a change of UseAuthorities in the configuration switches the list that
  // the next request opens.
  return CurrentSettings.UseAuthorities ? worksheet::PickList::kFAutoridades
                                        : worksheet::PickList::kDiccionario;
}

// Takes OperatorFileKey from CurrentSettings as it stands at the call; in ReadSettings this runs
// after the installation file has been read into CurrentSettings, and OpenOperatorAdmin runs later
// still.
operators::OperatorFileOptions OperatorFile(const MainWindowOptions& options) {
  operators::OperatorFileOptions file;
  file.folder = options.system_folder;
  file.key = CurrentSettings.OperatorFileKey;
  file.hash_iterations = options.hash_iterations;
  return file;
}

}  // namespace

// ---- Start-up ----

void Form1::StartUp() {
  // ProgramFolder is set before the lock, so it holds the folder even when this copy ends at once.
  ProgramFolder = options_.program_folder;
  // The lock comes first: a second copy must stop before it starts the engine or opens any
  // database of the same library.
  if (!lock_.Acquire(options_.program_folder)) {
    ended_ = true;  // another copy runs on this library: close without a word
    return;
  }
  // The sink is installed before the engine starts, so messages the engine raises while starting
  // already reach a message box.
  engine::SetMessageSink([](const std::string& text) { ui::MsgBox(text); });
  engine::StartEngine(5);
  engine_started_ = true;
  // Sizes depend on the maximised window, so they are set before anything is shown; ReadSettings
  // does not depend on them.
  AjustaHoja();
  // A failed ReadSettings means the operator left the login: the engine already started is stopped
  // and engine_started_ cleared, so ShutDown only releases the lock.
  if (!ReadSettings()) {
    ended_ = true;
    engine::StopEngine();
    engine_started_ = false;
    return;
  }
  ApplyRights();
  FillSearchFields();
  StartUtilities();
  ShowStartScreen();
}

// The utilities' maintenance and backups frames, made once the databases are open.
void Form1::StartUtilities() {
  // Made once per window; ChangeOperator does not call this again, so the utilities built for the
  // first operator stay in place.
  if (utilities_) return;
  maintenance::UtilitiesHooks hooks;
  hooks.program_folder = options_.program_folder;
  hooks.settings = &CurrentSettings;
  hooks.show_help_text = [this](const std::string& text) { ShowHelpText(text); };
  // Runs when the utilities empty or restore the bibliographic database: the program's search and
  // the public catalogue drop hits that may name records no longer there, then the outside hook,
  // if set, runs.
  hooks.bibliographic_replaced = [this] {
    search_scope = search::CatalogSearch{};  // its hits named records of the database replaced
    opac_->ForgetHits();
    if (bibliographic_replaced) bibliographic_replaced();
  };
  utilities_ = std::make_unique<maintenance::UtilitiesTab>(*this, std::move(hooks));
  // Sets daily_backup, replacing any earlier value; ShutDown calls it only when DailyBackup was
  // on.
  daily_backup = [this] { utilities_->DailyBackup(); };
}

void Form1::AjustaHoja() {
  const ui::Size screen = ui::ScreenSize();
  Move(1, 1, screen.width, screen.height);
  SetWindowState(ui::WindowState::kMaximized);
  const int w = width(), h = height();
  // Each size is the window's minus a fixed margin; for example, a window 19200 wide and 14400
  // high gives a tab dialog 19000 by 13400 and a worksheet 18800 by 10300.
  SolapadeCatalogacion.SetSize(w - 200, h - 1000);
  Fields.SetWidth(w - 400).SetHeight(h - 4100);
  ScrollCampos.SetLeft(w - 800).SetHeight(Fields.height());
  labelcampo.SetWidth(w - 1200);
  TextoCampo.SetWidth(w - 6200);
  const int tab_height = SolapadeCatalogacion.height();
  // The holdings label and frame sit at fixed distances above the tab dialog's bottom edge, so
  // they move when the dialog's height changes.
  SolapadeExistencias.SetTop(tab_height - 1750).SetWidth(w - 400);
  FramedeExistencias.SetTop(tab_height - 1350).SetWidth(w - 400);
  FrameRegistro.SetWidth(w - 400);
  Frame1.SetWidth(w - 400);
  RichDisplay.SetWidth(w - 400).SetHeight(tab_height - 4400);
  FrameDisplay.SetWidth(w - 400).SetTop(tab_height - 1500);
  FrmUsuario.SetWidth(w - 1680);
  FrmDocumento.SetWidth(w - 1680);
  LayOutStartScreen();
}

// Sub-steps 1 to 9 of reading the settings: false when the operator left the login.
bool Form1::ReadSettings() {
  const std::string& home = options_.program_folder;
  // Reset: the worksheet type and the modified flag belong to the worksheet, which starts
  // them at type 1 and unmodified each time it is built.
  CurrentSettings = Settings{};
  // The installation file is read before the login because OperatorFile takes its key from
  // CurrentSettings.
  ReadInstallationFile(InstallationFilePath(home), CurrentSettings);
  // Each of the three login results is handled: only kEndProgram stops start-up, and
  // first_operator_ records whether this run made the operator file, which ApplyRights reads.
  switch (operators::LogIn(OperatorFile(options_))) {
    case operators::LoginResult::kEndProgram:
      return false;
    case operators::LoginResult::kFirstOperator:
      first_operator_ = true;
      break;
    case operators::LoginResult::kLoggedIn:
      first_operator_ = false;
      break;
  }
  // A missing settings file only shows a notice; the defaults of the reset Settings and the
  // default paths are then used.
  if (ReadSettingsFile(SettingsFilePath(home), CurrentSettings) == SettingsFileStatus::kMissing)
    ui::MsgBox(kNoSettingsFileMessage);
  LoadAuxiliaryTables(home);
  ApplyDefaultPaths(home, CurrentSettings);
  CurrentMode = ModeFromMarkerFiles(home, CurrentSettings);
  // Writing updates the indexes in every mode except Qrb.
  engine::Options().index_on_write = CurrentMode != DeploymentMode::kQrb;
  ApplyCentroPictures();
  ApplyMaterialButtons();
  // Databases open only after the paths and the mode are known, because both come from the steps
  // just before.
  OpenAllDatabases(CurrentSettings);
  // The check box shows the stored setting; ShutDown reads it back into the settings.
  CheckBackup.SetValue(CurrentSettings.DailyBackup ? 1 : 0);
  return true;
}

// The first operator keeps every menu but "Configuración", which the next login grants.
void Form1::ApplyRights() {
  const bool first = first_operator_;
  // For a first operator each of these is enabled whatever the rights hold, except
  // mnuConfiguracion, which needs a later login with kClaves.
  FindMenu("mnuCatalogacion")->SetEnabled(first || Has(operators::kCatalogacion));
  FindMenu("mnuCirculacion")->SetEnabled(first || Has(operators::kCirculacion));
  FindMenu("mnuOpac")->SetEnabled(first || Has(operators::kOpac));
  FindMenu("mnuCrearOperador")->SetEnabled(first || Has(operators::kClaves));
  FindMenu("mnuConfiguracion")->SetEnabled(!first && Has(operators::kClaves));
  SolapadeCatalogacion.SetTabEnabled(0, first || Has(operators::kGrabarRegistros));
  SolapadeCatalogacion.SetTabEnabled(2, first || Has(operators::kUtilitarios));
  // These controls go by the operator's rights alone, with no exception for a first operator.
  BotonEditar.SetEnabled(Has(operators::kGrabarRegistros));
  PicFunciones()[0]->SetEnabled(Has(operators::kCatalogacion));
  PicFunciones()[1]->SetEnabled(Has(operators::kCirculacion));
  PicFunciones()[2]->SetEnabled(Has(operators::kOpac));
}

// The Centro mode's pictures; its background picture lies behind the start-screen buttons.
void Form1::ApplyCentroPictures() {
  // Outside Centro mode the background is cleared, but the other three pictures keep whatever they
  // held.
  const bool centro = CurrentMode == DeploymentMode::kCentro;
  ImgFondo.SetPicture(centro ? Picture("doc.gif") : "");
  if (!centro) return;
  ImgTipos.SetPicture(Picture("barra1.gif"));
  ImgUsuario.SetPicture(Picture("usuario.gif"));
  ImagenItem.SetPicture(Picture("librodoc.gif"));
}

void Form1::FillSearchFields() {
  const std::vector<std::string> names = SearchFieldNames(CurrentMode);
  // Every search-field combo gets the same list of names for the deployment mode, and then the
  // mode's four default choices.
  for (ui::Control* combo : cmbcampo().Elements()) {
    combo->Clear();
    for (const std::string& name : names) combo->AddItem(name);
  }
  SetDefaultSearchFields();
}

void Form1::SetDefaultSearchFields() {
  const std::array<int, 4> defaults = DefaultSearchFields(CurrentMode);
  // Assumes at least four cmbcampo controls: DefaultSearchFields gives exactly four indexes.
  for (int i = 0; i < 4; ++i) cmbcampo()[i]->SetListIndex(defaults[i]);
}

// ---- Shutdown ----

void Form1::ShutDown() {
  // The engine never started: either the lock failed or the login ended start-up, and there are no
  // settings to write.
  if (!engine_started_) {
    lock_.Release();
    return;
  }
  // The backup follows the setting read at start-up; the check box's state is stored right after
  // and takes effect from the next run.
  if (CurrentSettings.DailyBackup && daily_backup) daily_backup();
  CurrentSettings.DailyBackup = CheckBackup.value() == 1;
  std::string error;
  if (!WriteSettingsFile(SettingsFilePath(options_.program_folder), CurrentSettings, &error))
    ui::MsgBox(error, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  // Asked before the engine stops, since saving the worksheet's record needs the engine.
  if (ask_to_save_record) ask_to_save_record();
  engine::StopEngine();
  engine_started_ = false;
  // The sink is cleared after the stop, so the engine's last messages still reach a box.
  engine::SetMessageSink({});
  lock_.Release();
}

// ---- Modes ----

void Form1::HideModeAreas() {
  SolapadeCatalogacion.SetVisible(false);
  FrameCirculacion.SetVisible(false);
  FrameOpac.SetVisible(false);
}

void Form1::SetModeTitle(const char* mode_name) {
  // For example, in the catalogue the caption reads the title, four spaces, "- CATALOGACION - "
  // and then the operator's name.
  SetCaption(std::string(kTitle) + "    - " + mode_name + " - " + CurrentOperator.name);
}

void Form1::EnterCatalogue() {
  HideStartScreen();
  mode_ = WorkingMode::kCatalogue;
  SetBackColor(kCatalogueColour).SetPicture("");
  SetModeTitle("CATALOGACION");
  FrameCirculacion.SetVisible(false);
  FrameOpac.SetVisible(false);
  SolapadeCatalogacion.Move(120, 40).SetBackColor(kCatalogueColour).SetVisible(true);
  // Opens on tab 1, "Búsqueda", not on tab 0, "Edición", which a first-time operator without the
  // right could not use.
  SolapadeCatalogacion.SetTab(1);
  // Display format "etiq" is chosen each time the catalogue is entered, whatever format was in use
  // before.
  catalog::FormatoActual = "etiq";
  record_editor_->EnterCatalogue();
  search_tab_->EnterCatalogue();
  BotonEditar.SetEnabled(Has(operators::kGrabarRegistros));
}

void Form1::EnterCirculation() {
  HideStartScreen();
  mode_ = WorkingMode::kCirculation;
  SetBackColor(kCirculationColour).SetPicture("");
  SetModeTitle("CIRCULACION");
  desk_->Enter();
  SolapadeCatalogacion.SetVisible(false);
  FrameOpac.SetVisible(false);
  // The circulation frame covers the whole window; the reader area sits above the document area,
  // at tops 700 and 4900.
  FrameCirculacion.SetBackColor(kCirculationColour).Move(1, 1, width(), height());
  FrmUsuario.Move(840, 700);
  FrmDocumento.Move(840, 4900);
  FrameCirculacion.SetVisible(true);
}

void Form1::EnterOpac() {
  HideStartScreen();
  mode_ = WorkingMode::kOpac;
  SetPicture("");
  SetModeTitle("OPAC");
  FrameCirculacion.SetVisible(false);
  SolapadeCatalogacion.SetVisible(false);
  SetBackColor(kOpacColour);
  // Moved to the window's current size before being maximised again, like the circulation frame.
  FrameOpac.SetBackColor(kOpacColour).Move(1, 1, width(), height()).SetVisible(true);
  SetWindowState(ui::WindowState::kMaximized);
  opac_->Enter();
}

void Form1::ChangeOperator() {
  // The configuration dialog keeps a reference to the settings being re-read, so it is hidden
  // first.
  if (config_) config_->Hide();
  // Restarting the engine closes the databases of the previous operator before ReadSettings opens
  // them again.
  engine::StopEngine();
  engine::StartEngine(5);
  // Leaving the login here ends the program: the engine stops and Unload closes the window, which
  // runs ShutDown with engine_started_ already false.
  if (!ReadSettings()) {
    ended_ = true;
    engine::StopEngine();
    engine_started_ = false;
    Unload();
    return;
  }
  ApplyRights();
  FillSearchFields();
  // Unlike StartUp, the mode areas may be showing, so they are hidden before the start screen
  // returns.
  HideModeAreas();
  ShowStartScreen();
  // The title names the operator now working, never the ones before.
  SetCaption(std::string(kTitle) + " -> " + CurrentOperator.name);
}

// ---- The tab dialog ----

void Form1::TabChanged() {
  // Every tab change puts the four search fields back to the mode's defaults, losing any choice
  // made before.
  SetDefaultSearchFields();
  const int tab = SolapadeCatalogacion.tab();
  if (tab == 2) {
    // "Limitar los cambios..." applies only when the last search has hits, so it is enabled or
    // disabled anew on each entry into "Utilitarios".
    CheckLimitarGlobales.SetEnabled(!search_scope.hits().empty());
    // The warning is shown each time the tab is entered, before the lists are reset.
    ui::MsgBox(kUtilitiesWarning, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    // Each non-empty list returns to its first entry; an empty list is left alone, since index 0
    // would not exist.
    for (ui::Control* c : CmbUti().Elements())
      if (c->list_count() > 0) c->SetListIndex(0);
    if (utilities_) utilities_->Refresh();
    for (ui::Control* c : {&ComboMigracion, &ComboTipodeListado})
      if (c->list_count() > 0) c->SetListIndex(0);
  }
  // Back on "Edición" the buffer holds the worksheet's record again.
  if (tab == 0) record_editor_->RestoreWorksheetRecord();
}

void Form1::ChangeFieldFonts(double delta) {
  for (const char* array : {"TextoCampo", "labelcampo"}) {
    for (ui::Control* c : Array(array).Elements()) {
      const double size = c->font().size + delta;
      // Sizes under 4 are refused control by control; for example, size 5 with delta -2 gives 3
      // and stays at 5, while size 6 goes to 4.
      if (size >= 4) c->SetFontSize(size);
    }
  }
}

// ---- Dialogs of the menus ----

void Form1::ShowHelp() {
  if (!help_) help_ = std::make_unique<FrmAyuda>();
  help_->Open(HelpFilePath(options_.program_folder));
}

// F1 and "?" of the worksheet: a field's help file, placed beside the subfield for F1.
void Form1::ShowFieldHelp(const std::string& path, std::optional<ui::Point> at) {
  // The same help window serves the menu, the field help and the text help; it is made on first
  // use.
  if (!help_) help_ = std::make_unique<FrmAyuda>();
  help_->Open(path);
  // Moved only for F1, which passes a point beside the subfield; "?" passes none and the window
  // keeps its place.
  if (at) help_->Move(at->x, at->y);
}

void Form1::ShowHelpText(const std::string& text) {
  if (!help_) help_ = std::make_unique<FrmAyuda>();
  help_->ShowText(text);
}

// The last catalogue search is not wired yet: "la \xFAltima b\xFAsqueda" exports nothing.
conversion::ConversionHooks Form1::ConversionHooks() {
  conversion::ConversionHooks hooks;
  hooks.program_folder = [this] { return options_.program_folder; };
  hooks.institution = [] {
    return conversion::Institution{CurrentSettings.InstitutionCode,
                                   CurrentSettings.InstitutionLocation};
  };
  hooks.show_help = [this](const std::string& text) { ShowHelpText(text); };
  hooks.last_search.exists = [this] { return search_scope.active; };
  hooks.last_search.mfns = [this] { return search_scope.hits(); };
  return hooks;
}

worksheet::WorksheetHooks Form1::WorksheetHooks() {
  worksheet::WorksheetHooks hooks;
  hooks.program_folder = [this] { return options_.program_folder; };
  hooks.show_f3_notice = [] { return CurrentSettings.ShowF3Notice; };
  hooks.use_authorities = [] { return CurrentSettings.UseAuthorities; };
  hooks.show_help = [this](const std::string& path, std::optional<ui::Point> at) {
    ShowFieldHelp(path, at);
  };
  // An outside open_pick_list replaces the window's own pick lists; it is read at each request, so
  // it may be set after the worksheet is built.
  hooks.open_pick_list = [this](worksheet::PickList list) {
    if (open_pick_list)
      open_pick_list(list);
    else
      OpenPickList(list);
  };
  return hooks;
}

catalog::CatalogHooks Form1::CatalogHooks() {
  catalog::CatalogHooks hooks;
  hooks.program_folder = [this] { return options_.program_folder; };
  hooks.settings = []() -> const Settings& { return CurrentSettings; };
  hooks.relators = []() -> const std::vector<RelatorEntry>& { return RelatorTable; };
  hooks.languages = []() -> const std::vector<LanguageEntry>& { return LanguageTable; };
  hooks.qrb_mode = [] { return CurrentMode == DeploymentMode::kQrb; };
  // Returns a reference to the member itself, so the catalogue always sees the latest search.
  hooks.search_scope = [this]() -> const catalog::SearchScope& { return search_scope; };
  return hooks;
}

// The search tab over the program's current search, and the viewer of the worksheet's record.
void Form1::BuildSearch() {
  search::SearchTabHooks hooks;
  hooks.program_folder = [this] { return options_.program_folder; };
  hooks.uses_cdu = [] { return CurrentSettings.UsesCdu != 0; };
  hooks.ask_to_save = [this] { return record_editor_->PreguntaSiGraba(); };
  hooks.load_record = [this](int32_t mfn) { record_editor_->CargaRegistro(mfn); };
  // The row of the search form is passed as the subfield box, and DictionaryFromWorksheet is
  // cleared, so the chosen term goes back to the search form.
  hooks.open_pick_list = [this](int row) {
    worksheet::PedidoDiccionario.CurrentSubfieldBox = static_cast<int16_t>(row);
    worksheet::PedidoDiccionario.DictionaryFromWorksheet = false;
    OpenPickList(PickListInUse());
  };
  search_tab_ = std::make_unique<search::SearchTab>(*this, search_scope, std::move(hooks));
  // open_pdf_printer is handed over at this point; a value set later reaches printing only if the
  // PdfPrinterOpener given here reads it.
  printing_ = std::make_unique<printing::RecordPrinting>(BotonImprimir, RichDisplay, search_scope,
                                                         open_pdf_printer);
  picklists::WireHoldingsBoxes(*this, [this] { OpenPickList(PickListInUse()); });
  // The button is moved into the "Edición" header frame, beside the record number.
  BtnVerTodos.SetContainer(&FrameRegistro)
      .Move(12700, 200, 600, 390)
      .SetCaption("Ver")
      .SetToolTip("Ver el registro");
  BtnVerTodos.OnClick = [this] { OpenRecordViewer(); };
}

// Each list is made once and keeps its window between uses.
void Form1::OpenPickList(worksheet::PickList list) {
  // Two windows at most, one per list; each reads its own database area, the authorities list the
  // authorities area and the dictionary the bibliographic area.
  const bool authorities = list == worksheet::PickList::kFAutoridades;
  std::unique_ptr<picklists::PickListWindow>& window = authorities ? authorities_ : dictionary_;
  if (!window)
    window = std::make_unique<picklists::PickListWindow>(
        authorities ? "FAutoridades" : "Diccionario",
        authorities ? engine::AuthArea : engine::BibArea, *this);
  window->Open();
}

void Form1::OpenRecordViewer() {
  // Both lambdas are evaluated at each display, so later changes to the CDU setting or the display
  // format are followed.
  if (!viewer_)
    viewer_ = std::make_unique<display::FormVisualizaRegistro>(
        [] { return CurrentSettings.UsesCdu != 0; }, [] { return catalog::FormatoActual; });
  // Shows the record whose MFN is on the worksheet at the time of the call.
  viewer_->Open(catalog::WorksheetMfn);
}

void Form1::ShowAbout() {
  if (!about_) about_ = std::make_unique<FrmAcercaDe>();
  about_->ShowModal();
}

void Form1::OpenConfiguration() {
  if (!config_) {
    ConfigDialogHooks hooks;
    // The dialog reopens the databases through this hook, so changed paths take effect without a
    // restart.
    hooks.open_all_databases = [] { OpenAllDatabases(CurrentSettings); };
    hooks.lock_loan_days = [this](bool locked) { TxtCuantosDias.SetLocked(locked); };
    config_ = std::make_unique<FormConfiguracion>(CurrentSettings, options_.program_folder,
                                                  std::move(hooks));
  }
  config_->Open();
}

void Form1::OpenOperatorAdmin() {
  if (!operator_admin_)
    operator_admin_ = std::make_unique<operators::FCreaClaves>(OperatorFile(options_));
  operator_admin_->Open();
}

void Form1::OpenUsersEditor() {
  if (!users_editor_) {
    users::UsersEditorHooks hooks;
    hooks.open_history = [this](const std::string& dni, const std::string& name) {
      // With no open_reader_history set, "H" does nothing.
      if (open_reader_history) open_reader_history(dni, name);
    };
    users_editor_ = std::make_unique<users::FrmUsuarios>(CurrentMode, std::move(hooks));
  }
  users_editor_->Open();
}

// ---- The loans views ----

loanlists::LoanViewHooks Form1::LoanViewHooks() {
  loanlists::LoanViewHooks hooks;
  // The ticket header is copied when the hooks are built, which is why each loans view is made
  // afresh.
  hooks.ticket_header = CurrentSettings.TicketHeader;
  hooks.show_help = [](const std::string& text) { ShowHelpTextModal(text); };
  hooks.open_pdf = PdfOpener();
  return hooks;
}

// A local window shown modally, separate from help_, so a modal help does not move or replace the
// shared help window.
void Form1::ShowHelpTextModal(const std::string& text) {
  FrmAyuda help;
  help.RTFAyuda.SetText(text);
  help.ShowModal();
}

loanlists::PdfPrinterOpener Form1::PdfOpener() {
  // open_pdf_printer is looked up when a file is written, so a value set after the view was built
  // still applies; with none set the opener returns nullptr.
  return [this](const std::string& path) {
    return open_pdf_printer ? open_pdf_printer(path) : nullptr;
  };
}

// ---- The listings ----

listings::ListingHooks Form1::ListingHooks() {
  listings::ListingHooks hooks;
  hooks.search_active = [this] { return search_scope.active; };
  hooks.search_hits = [this] { return search_scope.hits(); };
  // Asks the search tab at each call, for the record it is showing at that moment.
  hooks.shown_mfn = [this] { return search_tab_->ShownMfn(); };
  hooks.show_help = [this](const std::string& text, bool modal) {
    if (modal)
      ShowHelpTextModal(text);
    else
      ShowHelpText(text);
  };
  hooks.open_pdf = PdfOpener();
  return hooks;
}

void Form1::OpenListings() {
  if (!listings_window_)
    listings_window_ = std::make_unique<listings::FormListados>(ListingHooks());
  listings_window_->Open();
}

void Form1::OpenOverdueList() {
  // Made afresh each time: the ticket header may have changed in the configuration.
  overdue_list_ = std::make_unique<loanlists::FormMorosos>(LoanViewHooks());
  overdue_list_->Open();
}

void Form1::OpenLoanStatistics() {
  // Replacing the pointer destroys any statistics window still open from before.
  loan_statistics_ = std::make_unique<loanlists::FrmEstadisticas>(LoanViewHooks());
  loan_statistics_->Open();
}

void Form1::OpenReaderHistory(const std::string& dni, const std::string& name) {
  reader_history_ = std::make_unique<loanlists::FormHistorialUsuario>(LoanViewHooks());
  reader_history_->Open(dni, name);
}

}  // namespace quillor::shell
