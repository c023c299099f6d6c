// Printing bibliographic records from the "Búsqueda" tab: the window "FormImprimir"
// ("Quillor - Imprimir", modeless) chooses the printer and what to print (the record shown,
// every hit of the catalogue search, every active record), and runs the job: the records are
// gathered in the display format of the search tab while "Cancelar impresión" can stop them,
// then printed as one document.
//
//   RecordPrinting printing(BotonImprimir, RichDisplay, search_scope, open_pdf_printer);
//   // a click on BotonImprimir opens the window (or says that there are no printers)
//
// The printers come from platform::Printers(). Records are read into BibArea's buffer, which
// holds the same record again when a job ends.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/printing.h"
#include "quillor/loanlists/print_text.h"
#include "quillor/printing/print_job.h"
#include "quillor/search/catalog_search.h"
#include "ui/form.h"

namespace quillor::printing {

inline constexpr const char* kNoPrinters = "No hay impresoras instaladas";
// The last entry of the printer list, where a PDF printer is at hand.
inline constexpr const char* kPdfEntry = "Guardar como PDF\x85";
inline constexpr const char* kCannotOpenPrinter = "No se pudo abrir la impresora ";
// Jobs of more records than this ask first.
inline constexpr int kRecordsWithoutAsking = 200;
// A job over the whole database or the hits that finds no record to print.
inline constexpr const char* kNothingToPrint = "No hay registros para imprimir";

// "Se imprimirán N registros. ¿Continuar?"
std::string ConfirmationQuestion(int records);
// "Registro k de N"
std::string ProgressCaption(int done, int total);

class FormImprimir : public ui::Form {
 public:
  // `search` is the program's catalogue search, `display` the search tab's "RichDisplay";
  // `open_pdf` (read at each use; empty: no PDF entry) writes PDF files. All outlive the form.
  FormImprimir(const search::CatalogSearch& search, const ui::Control& display,
               const loanlists::PdfPrinterOpener& open_pdf);

  // Fills the printer list, choosing the printer chosen before or else the default one, and
  // shows the window. `pdf_only`: the list offers only the PDF entry.
  void Open(bool pdf_only);
  // True while a job gathers its records.
  bool running() const { return running_; }

  ui::Control& Label1;
  ui::Control& Combo1;
  ui::Control& BotonImprimir;
  ui::Control& Command1;
  ui::Control& LabelRegistro;
  ui::Control& ProcesaRTF;
  ui::ControlArray& Option1() { return Array("Option1"); }

 private:
  void Layout();
  void FillPrinters(bool pdf_only);
  void EnableSearchOption();
  PrintScope ChosenScope();
  std::unique_ptr<platform::Printer> ChosenPrinter();
  void Imprimir();
  void PrintShownRecord();
  void PrintRecords(PrintScope scope);
  std::optional<JobText> Gather(const std::vector<int32_t>& mfns, PrintScope scope);
  void ShowRunning(bool running);
  bool Progress(int done, int total);
  void EndJob(platform::Printer& printer);

  const search::CatalogSearch& search_;
  const ui::Control& display_;
  const loanlists::PdfPrinterOpener& open_pdf_;
  std::string chosen_printer_;  // the entry chosen last, kept for the rest of the run
  bool running_ = false;
  bool cancelled_ = false;
};

// The search tab's "Imprimir" button: FormImprimir, made at the first click and kept; with no
// printer installed, "No hay impresoras instaladas" and then the window offering PDF only
// (where a PDF printer is at hand).
class RecordPrinting {
 public:
  RecordPrinting(ui::Control& button, const ui::Control& display,
                 const search::CatalogSearch& search, const loanlists::PdfPrinterOpener& open_pdf);
  ~RecordPrinting();
  RecordPrinting(const RecordPrinting&) = delete;
  RecordPrinting& operator=(const RecordPrinting&) = delete;

  void Open();
  // The window, once opened (nullptr before).
  FormImprimir* window() { return window_.get(); }

 private:
  const ui::Control& display_;
  const search::CatalogSearch& search_;
  const loanlists::PdfPrinterOpener& open_pdf_;
  std::unique_ptr<FormImprimir> window_;
};

}  // namespace quillor::printing
