// The main window "Form1": start-up and shutdown of the program, the start screen, the three
// working modes (catalogue, circulation, public catalogue), the cataloguing tab dialog
// `SolapadeCatalogacion`, the menus and the two pop-up menus. The areas that other parts of
// the program fill (worksheet, holdings, search, utilities, loan desk, public catalogue) are
// present as their named frames.
//
//   Form1 main({.program_folder = home, .system_folder = platform::WindowsFolder()});
//   main.Load();                  // start-up: lock, engine, login, settings, databases
//   if (main.ended()) return 0;   // a second copy, or the login ended the program
//   main.Show();
//   ...                           // closing the window (Unload) is the shutdown
//
// Start-up needs an installed ui::Backend (Qt, or the test driver); it sends the engine's
// messages to ui::MsgBox. One Form1 at a time per process: it owns the engine.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillor/catalog/record_editor.h"
#include "quillor/loanlists/loan_windows.h"
#include "quillor/search/catalog_search.h"
#include "quillor/shell/instance_lock.h"
#include "quillor/shell/settings.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/form.h"

namespace quillor::operators {
class FCreaClaves;
}
namespace quillor::globalchanges {
class Frame5;
}
namespace quillor::users {
class FrmUsuarios;
}
namespace quillor::conversion {
class Exportaciones;
struct ConversionHooks;
}
namespace quillor::circulation {
class LoanDesk;
}
namespace quillor::maintenance {
class UtilitiesTab;
}
namespace quillor::search {
class SearchTab;
}
namespace quillor::opac {
class OpacFrame;
}
namespace quillor::display {
class FormVisualizaRegistro;
}
namespace quillor::picklists {
class PickListWindow;
}
namespace quillor::printing {
class RecordPrinting;
}
namespace quillor::analytics {
class AnalyticRecords;
}
namespace quillor::listings {
class Frame6;
class FormListados;
struct ListingHooks;
}

namespace quillor::shell {

class FormConfiguracion;
class FrmAyuda;
class FrmAcercaDe;

struct MainWindowOptions {
  std::string program_folder;  // the library's folder
  std::string system_folder;   // where the operator file lives (platform::WindowsFolder())
  int hash_iterations = 0;     // of new operator passwords; 0: the default (tests: fewer)
};

enum class WorkingMode { kStartScreen, kCatalogue, kCirculation, kOpac };

class Form1 : public ui::Form {
 public:
  explicit Form1(MainWindowOptions options);
  ~Form1() override;

  static constexpr const char* kTitle = "Quillor - Sistema de bibliotecas escolares";
  static constexpr const char* kUtilitiesWarning =
      "ATENCI\xD3N. LAS OPERACIONES DE ESTA SOLAPA DEBEN REALIZARSE CON EL M\xC1XIMO CUIDADO";
  static constexpr ui::Color kCatalogueColour{135, 177, 146};
  static constexpr ui::Color kCirculationColour{142, 191, 180};
  static constexpr ui::Color kOpacColour{176, 209, 163};

  // True once start-up decided that the program ends: another copy runs on the same program
  // folder, or the operator left the login. The caller then closes without showing anything.
  bool ended() const { return ended_; }
  WorkingMode mode() const { return mode_; }

  // Mode switches (menus, start-screen buttons).
  void EnterCatalogue();
  void EnterCirculation();
  void EnterOpac();
  // "Cambiar de operador": the login again, then settings and databases read afresh; the
  // window shows the start screen of the new operator's rights, titled with that name alone.
  void ChangeOperator();

  // Hooks that other parts of the program fill: the day's backup at exit (when DailyBackup)
  // and the question about a modified worksheet record before the engine stops (the record
  // editor's, unless replaced).
  std::function<void()> daily_backup;
  std::function<void()> ask_to_save_record;
  // The bibliographic database was emptied or restored from a backup: the catalogue search
  // forgets its results and the worksheet reloads.
  std::function<void()> bibliographic_replaced;
  // F3 on a worksheet subfield: the pick list for worksheet::PedidoDiccionario.
  std::function<void(worksheet::PickList)> open_pick_list;
  // "H" of the users editor: the loan history of a reader (DNI, "Surname, Names");
  // FormHistorialUsuario unless replaced.
  std::function<void(const std::string& dni, const std::string& name)> open_reader_history;
  // Writes printouts as PDF files where there is no default printer (the Qt program's).
  loanlists::PdfPrinterOpener open_pdf_printer;

  // The loans views, for the desk's buttons: the overdue list (modal), the statistics
  // (modeless) and a reader's history (modal).
  void OpenOverdueList();
  void OpenLoanStatistics();
  void OpenReaderHistory(const std::string& dni, const std::string& name);

  // The cataloguing worksheet inside Fields.
  worksheet::Worksheet& worksheet() { return *worksheet_; }
  // "Cambios globales" inside FrameGlobales.
  globalchanges::Frame5& global_changes() { return *global_changes_; }
  // The loan desk inside FrameCirculacion.
  circulation::LoanDesk& desk() { return *desk_; }
  // The record on the worksheet: loading, saving, commands, navigation, holdings.
  catalog::RecordEditor& record_editor() { return *record_editor_; }
  // BotonAnalitica, FormAnalitica and the host summary TxtMadre.
  analytics::AnalyticRecords& analytics() { return *analytics_; }
  // The last catalogue search, which the "Búsqueda" tab keeps up to date: its hits, and
  // whether the worksheet's navigation walks them. "Utilitarios" enables "Limitar los
  // cambios..." when it has hits.
  search::CatalogSearch search_scope;
  search::SearchTab& search_tab() { return *search_tab_; }
  // The public catalogue inside FrameOpac.
  opac::OpacFrame& opac() { return *opac_; }

  // ---- Start screen ----
  ui::ControlArray& PicFunciones() { return Array("PicFunciones"); }
  ui::ControlArray& LblFunciones() { return Array("LblFunciones"); }

  // ---- Catalogue: the tab dialog ----
  ui::Control& SolapadeCatalogacion;
  // "Edición". The header's controls come first and in the order the eye reads them (MFN,
  // Operadores, material buttons, font buttons): the window's order is the tab order.
  ui::Control& FrameRegistro;
  ui::Control& MuestraMfn;
  ui::Control& BotonOperadores;
  ui::ControlArray& OptionSoporte() { return Array("OptionSoporte"); }

 private:
  ui::ControlArray& material_buttons_;  // made here, between Operadores and the font buttons

 public:
  ui::Control& menos;
  ui::Control& mas;
  ui::Control& Fields;
  ui::Control& ScrollCampos;
  ui::Control& labelcampo;
  ui::Control& TextoCampo;
  ui::Control& SolapadeExistencias;
  ui::Control& FramedeExistencias;
  ui::Control& ListaOperadores;
  ui::Control& BotonCerrarOperadores;
  ui::Control& TxtMadre;
  ui::Control& Timer1;
  // "Búsqueda"
  ui::Control& Frame1;
  ui::ControlArray& cmbcampo() { return Array("cmbcampo"); }
  ui::Control& RichDisplay;
  ui::Control& FrameDisplay;
  ui::Control& BotonFormato;
  ui::Control& BotonImprimir;
  ui::Control& BotonListados;
  ui::Control& BotonEditar;
  ui::Control& BtnVerTodos;
  // "Utilitarios"
  ui::Control& FrameMantenimiento;
  ui::Control& FrameBackups;
  ui::Control& CheckBackup;
  ui::Control& FrameConversiones;
  ui::Control& FrameGlobales;
  ui::Control& CheckLimitarGlobales;
  ui::Control& FrameListados;
  // The database lists of the utilities: 0-3 in "Mantenimiento", 4 in "Backups".
  ui::ControlArray& CmbUti() { return Array("CmbUti"); }
  ui::Control& ComboMigracion;
  ui::Control& ComboTipodeListado;

  // ---- Circulation and public catalogue ----
  ui::Control& FrameCirculacion;
  ui::Control& BotonUsuario;
  ui::Control& FrmUsuario;
  ui::Control& ImgUsuario;
  ui::Control& FrmDocumento;
  ui::Control& ImagenItem;
  ui::Control& TxtCuantosDias;
  ui::Control& FrameOpac;
  ui::Control& ImgTipos;
  // The start screen's background picture (Centro mode), behind the title and the buttons.
  ui::Control& ImgFondo;
  // The program's name above the start-screen buttons.
  ui::Control& LblBienvenida;

 private:
  ui::ControlArray& AddMaterialButtons();
  void BuildStartScreen();
  void BuildTabs();
  void BuildEditTab();
  void BuildSearchTab();
  void BuildUtilitiesTab();
  void BuildModeFrames();
  void BuildMenus();
  void LayOutStartScreen();

  void StartUp();
  void ShutDown();
  void AjustaHoja();
  bool ReadSettings();
  void ApplyRights();
  void ApplyMaterialButtons();
  void PlaceFontButtons();
  void ApplyCentroPictures();
  void FillSearchFields();
  void SetDefaultSearchFields();

  void ChooseFromStartScreen(int index);
  void ShowStartScreen();
  void HideStartScreen();
  void HideModeAreas();
  void SetModeTitle(const char* mode_name);
  void TabChanged();
  void ChangeFieldFonts(double delta);
  void HoverStartButton(int index);
  void ShowHelp();
  void ShowHelpText(const std::string& text);
  void StartUtilities();
  void ShowFieldHelp(const std::string& path, std::optional<ui::Point> at);
  worksheet::WorksheetHooks WorksheetHooks();
  conversion::ConversionHooks ConversionHooks();
  catalog::CatalogHooks CatalogHooks();
  void BuildSearch();
  void OpenRecordViewer();
  void OpenPickList(worksheet::PickList list);
  void ShowAbout();
  void OpenConfiguration();
  void OpenOperatorAdmin();
  void OpenUsersEditor();
  loanlists::LoanViewHooks LoanViewHooks();
  static void ShowHelpTextModal(const std::string& text);
  // The program's PDF printer, as it is when a file is written.
  loanlists::PdfPrinterOpener PdfOpener();
  listings::ListingHooks ListingHooks();
  void OpenListings();
  std::string Picture(std::string_view name) const;
  std::string StartButtonPicture(int index, bool under_mouse) const;

  MainWindowOptions options_;
  InstanceLock lock_;
  bool ended_ = false;
  bool engine_started_ = false;
  bool first_operator_ = false;  // the login made the operator file on this run
  WorkingMode mode_ = WorkingMode::kStartScreen;
  int last_tab_ = -1;
  std::unique_ptr<FormConfiguracion> config_;
  std::unique_ptr<operators::FCreaClaves> operator_admin_;
  std::unique_ptr<users::FrmUsuarios> users_editor_;
  std::unique_ptr<loanlists::FormMorosos> overdue_list_;
  std::unique_ptr<loanlists::FrmEstadisticas> loan_statistics_;
  std::unique_ptr<loanlists::FormHistorialUsuario> reader_history_;
  std::unique_ptr<FrmAyuda> help_;
  std::unique_ptr<FrmAcercaDe> about_;
  std::unique_ptr<worksheet::Worksheet> worksheet_;
  std::unique_ptr<globalchanges::Frame5> global_changes_;
  std::unique_ptr<conversion::Exportaciones> conversions_;  // "Conversiones y migraciones"
  std::unique_ptr<circulation::LoanDesk> desk_;
  std::unique_ptr<maintenance::UtilitiesTab> utilities_;
  std::unique_ptr<catalog::RecordEditor> record_editor_;
  std::unique_ptr<analytics::AnalyticRecords> analytics_;
  std::unique_ptr<search::SearchTab> search_tab_;
  std::unique_ptr<opac::OpacFrame> opac_;
  std::unique_ptr<printing::RecordPrinting> printing_;  // "Imprimir" of the search tab
  std::unique_ptr<display::FormVisualizaRegistro> viewer_;
  std::unique_ptr<picklists::PickListWindow> dictionary_;
  std::unique_ptr<picklists::PickListWindow> authorities_;
  std::unique_ptr<listings::Frame6> listings_frame_;  // "Listados" of "Utilitarios"
  std::unique_ptr<listings::FormListados> listings_window_;
};

}  // namespace quillor::shell
