// The analytic records on the "Edición" tab of the main window: the button "BotonAnalitica"
// ("A" on a record, "M" on an analytic), the dialog FormAnalitica it opens on "A", the
// questions about the host ("monografía") it asks on "M", and the host summary "TxtMadre"
// shown for a second when the mouse passes over "M".
//
// Works on the main window by control names: "BotonAnalitica" (which it enables),
// "TxtMadre", "Timer1" (whose Timer event hides TxtMadre), "MuestraMfn" and
// "ListaOperadores", beside the record editor and the worksheet it drives. Every command
// that leaves or rewrites the worksheet's record first asks about its unsaved edits and
// stops when the save fails. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quillor/analytics/form_analitica.h"
#include "quillor/catalog/record_editor.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/form.h"

namespace quillor::analytics {

inline constexpr const char* kAnalyticsTitle =
    "Quillor - Anal\xED"
    "ticas";
inline constexpr const char* kEditHostQuestion =
    "\xBF"
    "Desea editar la monograf\xED"
    "a de esta anal\xEDtica?";
inline constexpr const char* kChangeHostQuestion =
    "\xBF"
    "Desea cambiar la monograf\xED"
    "a de esta anal\xEDtica?";
inline constexpr const char* kHostPrompt = "Ingrese el MFN del Documento mayor de la anal\xEDtica";
inline constexpr const char* kHostPromptTitle = "Quillor - Doc. Mayor";
inline constexpr const char* kInvalidHostMessage =
    "Ingrese primero un MFN v\xE1lido del documento mayor";
inline constexpr const char* kHostChangedMessage = "Documento mayor ha sido cambiado por ";
// How long the host summary stays (ms).
inline constexpr int kSummaryMs = 1000;

class AnalyticRecords {
 public:
  AnalyticRecords(ui::Form& form, worksheet::Worksheet& sheet, catalog::RecordEditor& editor);
  ~AnalyticRecords();
  AnalyticRecords(const AnalyticRecords&) = delete;
  AnalyticRecords& operator=(const AnalyticRecords&) = delete;

  FormAnalitica& dialog() { return *dialog_; }

  // A click on BotonAnalitica: the dialog on "A"; on "M" the questions about the host.
  void BotonAnaliticaClick();
  // The mouse over BotonAnalitica: on an analytic, its host's summary in TxtMadre for a
  // second.
  void ShowHostSummary();
  // The host summary of the analytic in BibArea's buffer (""when it has no host); BibArea's
  // display format is the current one again afterwards.
  std::string HostSummary();
  // "Proceder" of the dialog, for the option chosen.
  void Proceder();

  // Entries of List1: each analytic the worksheet's record lists in tag 900, as its MFN,
  // " - " and its title.
  std::vector<std::string> AnalyticsOfRecordShown();

 private:
  // analytic_records.cpp
  ui::Control& C(const char* name) const;
  void EditHost();
  void ChangeHost();
  int32_t AskForHost();
  bool ReadyToRewrite();
  void ShowMfn(int32_t mfn);
  // analytic_commands.cpp
  void CreateAnalytic();
  void TransformIntoAnalytic();
  void OpenAnalytic();

  ui::Form& form_;
  worksheet::Worksheet& sheet_;
  catalog::RecordEditor& editor_;
  std::unique_ptr<FormAnalitica> dialog_;
};

}  // namespace quillor::analytics
