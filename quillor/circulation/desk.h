// The loan desk: the circulation view of the main window. The operator shows
// a reader (by DNI, name or any term of the users index), sees the reader's
// open loans and suspension, shows a copy by its inventory number and lends,
// returns or renews it under the loan rules; late readers may be suspended
// and tickets go to the default printer.
//
//   LoanDesk desk(main_window, {FrameCirculacion, BotonUsuario, ...},
//                 CurrentSettings, CurrentMode, hooks);
//   desk.Enter();      // circulation mode chosen: both panels hidden
//
// Loans and readers go through loans.h and readers.h; the bibliographic,
// loans and users areas must be open. Messages go to ui::MsgBox.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillor/circulation/desk_state.h"
#include "quillor/shell/settings.h"
#include "ui/form.h"

namespace quillor::circulation {

class FormPrestamoLibre;
class FormEligeUsuario;

// Controls of the main window that the desk takes over.
struct DeskControls {
  ui::Control& FrameCirculacion;
  ui::Control& BotonUsuario;
  ui::Control& FrmUsuario;
  ui::Control& ImgUsuario;
  ui::Control& FrmDocumento;
  ui::Control& ImagenItem;
  ui::Control& TxtCuantosDias;
};

struct DeskHooks {
  // "Usuario": the users editor, modal. The desk shows its reader again after it.
  std::function<void()> open_users_editor;
  // "Estadísticas" (not modal), "Morosos - Hoy" (modal).
  std::function<void()> open_statistics;
  std::function<void()> open_overdue_list;
  // "H": the loan history of a reader (DNI, "Surname, Names").
  std::function<void(const std::string& dni, const std::string& name)> open_history;
};

class LoanDesk {
 public:
  LoanDesk(ui::Form& form, DeskControls controls, const shell::Settings& settings,
           const shell::DeploymentMode& mode, DeskHooks hooks);
  ~LoanDesk();

  static constexpr const char* kLendCaption = "Efectuar el pr\xE9stamo por ";
  static constexpr const char* kReturnCaption = "Devolver";
  static constexpr const char* kRenewCaption = "Renovar";
  static constexpr const char* kSuspended = "SUSPENDIDO";
  static constexpr const char* kPrintTip = "Imprimir los pr\xE9stamos de este usuario";
  static constexpr const char* kReaderTypePrefix = "Tipo de usuario: ";
  static constexpr ui::Color kRed{255, 0, 0};

  static constexpr const char* kNoSuchReader =
      "No hay ning\xFAn usuario con ese dato. Elija uno de la lista.";
  static constexpr const char* kNoReaderShown = "Muestre primero el usuario que retira el libro.";
  static constexpr const char* kNoDni =
      "El usuario no tiene DNI: complete su ficha antes de prestar.";
  static constexpr const char* kBadDays = "Indique un n\xFAmero de d\xED" "as v\xE1lido.";
  static constexpr const char* kSuspendQuestion = "El usuario es moroso. \xBFLo suspendemos?";
  static constexpr const char* kNotInCatalogue =
      "El inventario no figura en la base de datos. \xBF"
      "Desea prestarlo de todas formas?";
  static constexpr const char* kLastCopy = "No se puede prestar por ser \xFAltimo ejemplar";
  static constexpr const char* kNotLendable = "No est\xE1 permitido prestar este \xEDtem";
  static constexpr const char* kLimitReached =
      "El usuario ha llegado al m\xE1ximo de libros permitidos";
  static constexpr const char* kSuspendedCannotBorrow =
      "El usuario no puede retirar libros por estar suspendido";
  static constexpr const char* kSuspendedCannotRenew =
      "El usuario no puede renovar libros por estar suspendido";
  static constexpr const char* kReturned = "Item devuelto";
  static constexpr const char* kRenewed = "Item renovado";
  static constexpr const char* kRenewPrompt = "\xBFPor cu\xE1ntos d\xED" "as renovar\xE1 el pr\xE9stamo?";
  static constexpr const char* kRenewTitle = "Quillor - Renovaci\xF3n";
  static constexpr const char* kPreviousReturnQuestion =
      "\xBF"
      "Desea asentar la devoluci\xF3n anterior del libro que va a prestar?";
  static constexpr const char* kTicketNotPrinted = "No se pudo imprimir la boleta: ";
  static constexpr const char* kNoPrinter = "no hay impresora predeterminada.";

  DeskState& state() { return state_; }
  // Circulation mode entered: both panels hidden, the days box set and locked
  // unless the settings let the operator change it.
  void Enter();
  // Shows the desk's reader again from the stored record (after the users
  // editor, which may have changed its name, DNI or suspension).
  void ShowReaderAgain();

  // The desk's procedures (the events call them; public for the shell).
  // False (with a message, the reader cleared) when no reader has the text.
  bool DespliegaUsuario();
  void muestroLibrosPrestados();
  void DespliegaInventario();
  std::string MiraSiPrestado(const std::string& inventory);
  bool Devuelve(const std::string& inventory) { return Return(inventory, false); }
  void Renueva(const std::string& inventory);

  // The uncatalogued-loan window (made on first use).
  FormPrestamoLibre& prestamo_libre();

  ui::Control& FrameCirculacion;
  ui::Control& BotonPrestar;
  ui::Control& BotonUsuario;
  ui::Control& BotonRenovar;
  ui::Control& BotonDevolver;
  ui::Control& BotonEstad;
  ui::Control& Command7;
  ui::Control& FrmUsuario;
  ui::Control& txtInputUsuario;
  ui::Control& ListUsuario;
  ui::Control& lblNombreUsuario;
  ui::Control& lblDatosUsuario;
  ui::Control& LblStatusUsuario;
  ui::Control& ImgUsuario;
  ui::Control& lblTipodeUsuario;
  ui::Control& FrameEnPrestamo;
  ui::Control& ListaDeLibrosPrestados;
  ui::Control& BtnHistorial;
  ui::Control& BotonImprimeDomi;
  ui::Control& FrmDocumento;
  ui::Control& txtInputInventario;
  ui::Control& ListInventarios;
  ui::Control& ImagenItem;
  ui::Control& RichLibroparaPrestar;
  ui::Control& lblCondiciondelLibro;
  ui::Control& TxtCuantosDias;
  ui::Control& BotonEfectuarPrestamo;
  // Return mode: "Devolución rápida" returns each copy as soon as it is shown,
  // the outcome in the status line instead of a message box.
  ui::Control& ChkDevolucionRapida;
  ui::Control& lblEstadoDevolucion;

 private:
  enum class Mode { kLend, kReturn, kRenew };

  void LayOut(ui::Form& form);
  void Wire();
  void WireReaderPanel();
  void WireItemPanel();
  void WireScanner();
  void Scanned(const std::string& text);
  bool IsReaderCard(const std::string& text);

  Mode mode() const;
  bool Sala() const { return mode_ == shell::DeploymentMode::kSala; }
  void StartLending();
  void SwitchTo(const char* item_caption, const char* action_caption);
  void ResetPanels();
  void ClearItemPanel();
  void ShowDays(bool shown);
  bool QuickReturn() const;
  void ReturnAtOnce();
  bool Return(const std::string& inventory, bool in_status_line);
  void Tell(const std::string& inventory, const std::string& message, bool in_status_line);
  void ClearReader(const std::string& message);
  void ShowReader(int32_t mfn);
  int32_t FindReader(const std::string& text);
  void OfferSuspension(const std::string& earliest_overdue);
  void ListReaderTerms();
  void ListInventoryTerms();
  void ChooseReaderTerm();
  void ChooseInventoryTerm();
  bool ChooseCopy();
  void ShowRecord();
  void ApplyLoanRules(bool other_copy_free);
  void CarryOut();
  void Lend();
  // The days of a loan for the reader shown, or nullopt (with the message)
  // when the desk refuses to lend: no reader, no DNI, suspended, Sala limit,
  // a days box that is no number.
  std::optional<int> LendingDays();
  // Writes the loan of the copy in DeskState with `item` as field 12, due in
  // `days`, and adds its line to the reader's list: the line, or nullopt when refused.
  std::optional<std::string> WriteLoan(const std::string& item, int days);
  void ClickLoanLine();
  void RecordPreviousReturn();
  void PrintTicket(const std::string& text);
  void PrintReaderLoans();
  std::string Head() const;

  ui::Control* days_label_ = nullptr;  // the window's caption of the days box, if any
  const shell::Settings& settings_;
  const shell::DeploymentMode& mode_;
  DeskHooks hooks_;
  DeskState state_;
  std::unique_ptr<FormPrestamoLibre> prestamo_libre_;
  std::unique_ptr<FormEligeUsuario> reader_choice_;
  std::string scanned_;  // digits a scanner typed outside the desk's entry boxes

  friend class FormPrestamoLibre;
};

}  // namespace quillor::circulation
