// The record on the "Edición" tab: loading a stored record or a new one into the worksheet
// and the holdings editor, saving it back as a complete bibliographic record with its log
// entry, the record commands (new, save, delete, duplicate, undo) and the navigation from
// record to record, each asking first when the record shown was modified.
//
// The editor works on the main window by control names: it needs the frame "FrameRegistro"
// with the MFN box "MuestraMfn", the material-type buttons "OptionSoporte", "Fields",
// "ListaOperadores", the tab strip "SolapadeCatalogacion", and it adds the command and
// navigation buttons, "LabelBus", "lblBorrado" and "BotonAnalitica" to the frame. The
// worksheet and the holdings editor are the window's.
//
// A record shown for editing is locked against other desks until it is saved or left; a
// record another desk holds is shown, and its save is refused with the engine's message.
// A new record exists only in BibArea's buffer, under the MFN the engine reserved for it,
// until its first save; other reads of the buffer do not lose it.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillor/holdings/holdings_editor.h"
#include "quillor/shell/program.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/form.h"

namespace quillor::catalog {

inline constexpr const char* kModifiedQuestion =
    "El registro fue modificado. \xBF"
    "Desea grabarlo?";
inline constexpr const char* kModifiedTitle = "Alerta - Registro Modificado";
inline constexpr const char* kNotYetSavedMessage =
    "El registro todav\xED"
    "a no fue grabado";

// The hits of the catalogue search the navigation may walk instead of the whole database.
struct SearchScope {
  bool worksheetInSearch = false;
  std::vector<int32_t> mfns;  // hit k is mfns[k - 1]
  int count = 0;
};

// What the editor needs from the program around it.
struct CatalogHooks {
  std::function<std::string()> program_folder;
  std::function<const shell::Settings&()> settings;
  std::function<const std::vector<shell::RelatorEntry>&()> relators;
  std::function<const std::vector<shell::LanguageEntry>&()> languages;
  std::function<bool()> qrb_mode;
  std::function<std::string()> today;  // yyyymmdd; empty hook: the local date
  std::function<const SearchScope&()> search_scope;
};

class RecordEditor {
 public:
  RecordEditor(ui::Form& form, worksheet::Worksheet& sheet, CatalogHooks hooks);
  ~RecordEditor();
  RecordEditor(const RecordEditor&) = delete;
  RecordEditor& operator=(const RecordEditor&) = delete;

  holdings::HoldingsEditor& holdings() { return *holdings_; }

  // ---- Loading ----
  // Puts record `mfn` on the worksheet: worksheet of its type, analytic marks, copies,
  // cataloguers; leaves it unmodified.
  void CargaRegistro(int32_t mfn);
  // A new, empty record of the "libros" worksheet (asks about unsaved changes first).
  void IniciaRegistro();

  // ---- Saving ----
  // Writes the worksheet back to WorksheetMfn: true when the record was written.
  bool GrabaRegistro();
  // When the record was modified, offers to save it. True when the caller may go on to
  // leave the record: not modified, "No", or saved; false when the save failed or was
  // declined, so that no edit is lost.
  bool PreguntaSiGraba();

  // ---- Commands ----
  void BorrarRegistro();
  void DuplicarRegistro();
  void AnularCambios();
  // Navigation ("<<", "<", ">", ">>") over the database or over the search's hits.
  void PrimerMfn();
  void AnteriorMfn();
  void SiguienteMfn();
  void UltimoMfn();
  // A click on material-type button `index`.
  void OptionSoporteClick(int index);

  // Entering the catalogue mode: the last record, after the question.
  void EnterCatalogue();
  // Back on the "Edición" tab: BibArea's buffer holds the worksheet's record again.
  void RestoreWorksheetRecord();
  // Leaving the program: the question, then the record's lock goes.
  void LeaveAtExit();

  bool new_record() const { return new_record_; }

  // ---- For the analytic records ----
  // The marks of an analytic (grey worksheet, "M" on BotonAnalitica) or of any other record.
  void SetAnalyticMarks(bool analytic);
  // Reserves a new, empty record in BibArea's buffer for the worksheet, without question,
  // worksheet or copies: the lock of the record shown goes, WorksheetMfn, CurrentMfn and the
  // MFN box take the new number, "Borrado" is hidden. False (nothing changed) when the
  // database takes no new record.
  bool ReserveNewRecord();
  // Reads `mfn` into BibArea's buffer as the worksheet's record, locked for editing when no
  // other desk holds it; the lock of the record shown before goes. A record this program
  // reserved and never wrote comes back empty: it is a new record.
  void TakeRecord(int32_t mfn);

 private:
  // record_editor.cpp
  void BuildControls();
  void SetHandlers();
  ui::Control& C(const char* name) const;
  ui::ControlArray& OptionSoporte() const;
  void PressMaterialButton(int index);
  void ShowMfn(const std::string& text);
  void ShowDeleted(bool deleted);
  std::string Today() const;
  // record_load.cpp
  void LeaveLockedRecord();
  int HostTypeButton();
  void FillOperators();
  // record_save.cpp
  bool Save();
  void CollectWorksheet();
  void AddStatementOfResponsibility();
  void AddHistory();
  void AddFixedFields(long long length);
  bool WriteAndCheck();
  void AppendLogEntry(int32_t mfn);
  void SaveFailed();
  // record_commands.cpp
  int32_t ShownNumber() const;
  int32_t LastDatabaseMfn() const;
  void LoadShown(int32_t mfn);
  void MfnBoxKey(int& key);
  void MfnBoxEnter();
  void MfnBoxChanged();
  int SearchPosition() const;
  void ShowHit(int k);

  ui::Form& form_;
  worksheet::Worksheet& sheet_;
  CatalogHooks hooks_;
  std::unique_ptr<holdings::HoldingsEditor> holdings_;
  bool new_record_ = false;           // WorksheetMfn is reserved and not yet written
  std::string new_record_dump_;       // its buffer, to put back after other reads
  int32_t locked_mfn_ = 0;            // the record whose lock the worksheet holds
  std::string duplicate_host_;        // 901 of the record being duplicated
  bool pressing_by_program_ = false;  // a material button pressed by loading
};

}  // namespace quillor::catalog
