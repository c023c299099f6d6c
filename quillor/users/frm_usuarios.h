// The users editor "FrmUsuarios" ("Base de Usuarios"): browse readers by
// record number or through the hits of a search, list index terms, create,
// duplicate, delete and save readers, suspend a reader or lift a suspension
// by hand. Modal; opened from the circulation desk ("Usuario").
//
//   UsersEditorHooks hooks;
//   hooks.open_history = [](const std::string& dni, const std::string& name) { ... };
//   FrmUsuarios editor(CurrentMode, hooks);      // one per main window
//   editor.Open();                               // returns when it closes
//
// Works on engine::UsersArea (and engine::LoansArea to refuse deleting a
// reader with open loans); both must be open. Messages go to ui::MsgBox.
//
// Saving is refused, with nothing written, when another active reader has the
// DNI (compared as the index keeps it), when another desk holds the record, or
// when the engine refuses a field. A new or duplicated reader starts
// "HABILITADO". "anular cambios" shows the stored record again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillor/shell/settings.h"
#include "ui/dialogs.h"
#include "ui/form.h"

namespace quillor::users {

struct UsersEditorHooks {
  // "H": the history of the reader shown (DNI and "Surname, Names"). The desk's
  // reader is not changed.
  std::function<void(const std::string& dni, const std::string& name)> open_history;
  // A suspension was lifted by hand: the desk hides its "SUSPENDIDO" badge.
  std::function<void()> suspension_lifted;
  // Printed on the reader cards ("Carnets"), which go to the default printer.
  std::string institution;
};

class FrmUsuarios : public ui::Form {
 public:
  FrmUsuarios(shell::DeploymentMode mode, UsersEditorHooks hooks = {});

  // Shows the editor modally; returns when it is closed.
  void Open();

  // The reader shown (0: none).
  int32_t current_mfn() const { return current_mfn_; }
  // The hits of the editor's last search (empty: none).
  const std::vector<int32_t>& hits() const { return hits_; }

  static constexpr ui::Color kEnabledColour = ui::Rgb(0, 0, 255);
  static constexpr ui::Color kDarkRed = ui::Rgb(192, 0, 0);
  static constexpr ui::Color kToolTipColour = ui::Rgb(255, 255, 225);

  static constexpr const char* kEnabled = "HABILITADO";
  static constexpr const char* kSuspendedUntil = "SUSPENDIDO HASTA EL ";
  static constexpr const char* kDeleted = "REGISTRO BORRADO";
  static constexpr const char* kAllReaders = "Todos los usuarios";
  static constexpr const char* kTheSearch = "la b\xFAsqueda";

  static constexpr const char* kSaveQuestion =
      "Los datos del usuario han cambiado \xBF"
      "Desea guardar las modificaciones?";
  static constexpr const char* kSaved = "El registro ha sido grabado";
  static constexpr const char* kDniRequired =
      "El campo DNI es obligatorio: recuerde asentarlo, de lo contrario el programa no podr\xE1 "
      "realizar operaciones correctamente con este usuario";
  static constexpr const char* kDniInUse = "El DNI ingresado ya ha sido asignado a otro usuario";
  static constexpr const char* kNotSaved =
      "No se pudieron asentar todos los datos del usuario: no se grab\xF3.";
  static constexpr const char* kDuplicated = "registro duplicado";
  static constexpr const char* kDeleteQuestion = "\xBF"
                                                 "Desea borrar este usuario?";
  static constexpr const char* kDeleteTitle = "Borrado de Usuarios";
  static constexpr const char* kDeletedMessage = "Usuario borrado";
  static constexpr const char* kLiftQuestion =
      "\xBF"
      "Desea levantar la suspensi\xF3n de este usuario?";
  static constexpr const char* kSuspendQuestion = "\xBF"
                                                  "Desea suspender a este usuario?";
  static constexpr const char* kDatePrompt =
      "Ingrese la fecha en que expirar\xE1 la suspensi\xF3n (dd/mm/aaaa)";
  static constexpr const char* kNotADate = "La Expresi\xF3n que ha ingresado no parece ser una fecha";
  static constexpr const char* kReasonPrompt = "Ingrese el motivo de la suspensi\xF3n";
  static constexpr const char* kNoHits = "No hay hallazgos para esa b\xFAsqueda";
  static constexpr const char* kHitsSuffix = " usuarios encontrados";
  static constexpr const char* kCardsForEveryone =
      "\xBF" "Imprimir los carnets de todos los usuarios? (No: solo el del usuario mostrado)";
  static constexpr const char* kNoPrinter =
      "No hay una impresora predeterminada: no se imprimieron los carnets.";
  static constexpr const char* kListFilter =
      "Listas de alumnos (*.csv)|*.csv|Todos los archivos (*.*)|*.*";
  // "El usuario tiene N préstamos pendientes: no se puede eliminar."
  static std::string OpenLoansMessage(int count);

  // The data boxes, in the window's order.
  ui::Control& TxtApellido;
  ui::Control& txtNombre;
  ui::Control& TxtDni;
  ui::Control& ComboTipo;
  ui::Control& TxtDomicilio;
  ui::Control& TxtLegajo;
  ui::Control& TxtTelefono;
  ui::Control& TxtGrado;
  ui::Control& TxtTurno;
  ui::Control& TxtOtrosDatos;
  ui::Control& LblEstado;
  ui::Control& BtnHistorial;
  // Search.
  ui::Control& TxtExpresion;
  ui::Control& ListTerminos;
  ui::Control& BotonBuscar;
  ui::Control& BtnLimpiar;
  ui::Control& CheckAlcance;
  // Record commands and browsing.
  ui::Control& Command1;
  ui::Control& DuplicarRegistro;
  ui::Control& BorrarRegistro;
  ui::Control& grabarRegistro;
  ui::Control& AnularCambios;
  ui::Control& BtnCarnets;
  ui::Control& BtnImportar;
  ui::Control& lblMfn;
  ui::Control& ScrollMfn;

 private:
  void LayOut();
  void Wire();
  std::vector<ui::Control*> DataBoxes();
  void Loaded();

  // Records.
  void Read(int32_t mfn);
  void LeeUsuario();
  void ShowRecord();
  bool GrabaUsuario();
  bool LoadForSave();
  void AlertaGrabar();
  void NewReader();
  void Duplicate();
  void Delete();
  void CheckDni();
  void ChangeSuspension();
  void Suspend();
  void Lift();
  void History();
  void PrintCards();
  void ImportList();
  void ShowNewMfn();

  // Status line.
  void ShowStatus(const std::string& text, ui::Color colour);
  void ShowSuspension(const std::string& field150);

  // Browsing and search.
  void Moved();
  void SetScroll(int max, int value);
  void ListTerms();
  void TakeTerm();
  void Search();
  void ScopeClicked();
  void ShowScope(bool on);
  int32_t HitAt(int position) const;

  // Dialogs: while one is up the window's deactivation asks nothing.
  ui::MsgAnswer Ask(const std::string& text, ui::MsgButtons buttons, const std::string& title = "");
  void Tell(const std::string& text);

  shell::DeploymentMode mode_;
  UsersEditorHooks hooks_;
  int32_t current_mfn_ = 0;
  bool changed_ = false;
  bool search_active_ = false;
  std::vector<int32_t> hits_;
  bool unsaved_new_ = false;  // current_mfn_ reserved by new / duplicate, not yet written
  bool quiet_ = false;        // scroll and scope set by code: no move
  bool normalizing_ = false;  // TxtExpresion rewritten by code
  bool in_dialog_ = false;
  bool closing_ = false;
};

}  // namespace quillor::users
