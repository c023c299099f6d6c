// The windows of the loans views:
//   FormMorosos           "Quillor - Morosos": the overdue list or the day's
//                         loans, saved as RTF; regenerates the loans index;
//                         prints the overdue notices ("Avisos").
//   FrmEstadisticas       "Quillor - Estadísticas de Circulación": loans per
//                         month and per reader type, counted and charted.
//   FormHistorialUsuario  "Quillor - Historial del usuario": every loan of one
//                         reader with its outcome, and its printout.
// They read LoansArea, which the program has opened.
//
//   FormHistorialUsuario history(hooks);
//   history.Open("30111222", "López, Pedro");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillor/loanlists/bar_chart.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/print_text.h"
#include "ui/form.h"

namespace quillor::loanlists {

// What the windows take from the program.
struct LoanViewHooks {
  std::string ticket_header;  // first line of the printouts and the notices
  // Shows a help text in the help window, modal (default: a message box).
  std::function<void(const std::string& text)> show_help;
  // Opens a PDF printer (default: none, so only the default printer prints).
  PdfPrinterOpener open_pdf;
};

inline constexpr const char* kOverdueHelpText =
    "Es Conveniente regenerar el \xEDndice de la base de pr\xE9stamos para que el listado de "
    "pr\xE9stamos vencidos se actualice al d\xED"
    "a de la fecha. Esta operaci\xF3n puede demorarse "
    "unos minutos si la base de datos es grande.";
inline constexpr const char* kNoOverdueLoansMessage = "No hay pr\xE9stamos vencidos.";
inline constexpr const char* kListUpdatedMessage = "La lista ha sido actualizada";
inline constexpr const char* kRebuildFailedMessage =
    "No se pudo regenerar el \xEDndice de pr\xE9stamos: la lista no se actualiz\xF3.";

class FormMorosos : public ui::Form {
 public:
  explicit FormMorosos(LoanViewHooks hooks = {});

  // Builds the overdue list and shows the window modally.
  void Open();

  ui::Control& Option1;
  ui::Control& Option2;
  ui::Control& TextLista;
  ui::Control& BotonImprimir;
  ui::Control& BotonInvertido;
  ui::Control& Command1;
  ui::Control& BotonAvisos;

 private:
  void Lista();
  void PrintNotices();
  void TodaysList();
  void SaveList();
  void RegenerateIndex();

  LoanViewHooks hooks_;
  std::vector<int32_t> hits_;
};

// Beside the counts, a chart of each: the month chart's bars are the labels
// BarraMes(i), i from 1, with their names NombreMes(i) and counts
// CantidadMes(i) where there is room; the reader types' are BarraTipo(i),
// NombreTipo(i), CantidadTipo(i). Element 0 of each array is a hidden model.
class FrmEstadisticas : public ui::Form {
 public:
  explicit FrmEstadisticas(LoanViewHooks hooks = {});
  ~FrmEstadisticas() override;

  // Counts the loans afresh and shows the window (not modal).
  void Open();

  ui::Control& RichTextBox1;
  ui::Control& BotonImprimir;
  ui::Control& TituloMeses;
  ui::Control& EjeMeses;
  ui::Control& TituloTipos;
  ui::Control& EjeTipos;

 private:
  class ChartLabels;
  void ShowChart(const std::vector<ChartEntry>& entries, const Box& area, ChartShape shape,
                 ChartLabels& labels, ui::Control& axis);
  void Print();

  LoanViewHooks hooks_;
  LoanCounts counts_;
  std::unique_ptr<ChartLabels> months_chart_;
  std::unique_ptr<ChartLabels> reader_types_chart_;
};

class FormHistorialUsuario : public ui::Form {
 public:
  explicit FormHistorialUsuario(LoanViewHooks hooks = {});

  // Lists the loans of the reader `dni` called `name` and shows the window
  // modally.
  void Open(const std::string& dni, const std::string& name);

  ui::Control& Label1;
  ui::Control& List1;
  ui::Control& Continente;
  ui::Control& Contenido;
  ui::Control& BotonImprime;

 private:
  void Fill();
  void ShowProgress(int32_t mfn, int32_t last);
  void Print();

  LoanViewHooks hooks_;
  std::string dni_;
  std::string name_;
};

}  // namespace quillor::loanlists
