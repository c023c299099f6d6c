#include "quillor/printing/form_imprimir.h"

#include <vector>

#include "quillor/catalog/catalog_state.h"
#include "ui/dialogs.h"

namespace quillor::printing {

namespace {

using ui::ControlKind;

constexpr const char* kScopeCaptions[] = {"Imprimir el registro actual",
                                          "Imprimir toda la b\xFAsqueda", "Imprimir toda la base"};

}  // namespace

std::string ConfirmationQuestion(int records) {
  return "Se imprimir\xE1n " + std::to_string(records) +
         " registros. \xBF"
         "Continuar?";
}

std::string ProgressCaption(int done, int total) {
  return "Registro " + std::to_string(done) + " de " + std::to_string(total);
}

FormImprimir::FormImprimir(const search::CatalogSearch& search, const ui::Control& display,
                           const loanlists::PdfPrinterOpener& open_pdf)
    : Form("FormImprimir"),
      Label1(Add(ControlKind::kLabel, "Label1")),
      Combo1(Add(ControlKind::kComboBox, "Combo1")),
      BotonImprimir(Add(ControlKind::kButton, "BotonImprimir")),
      Command1(Add(ControlKind::kButton, "Command1")),
      LabelRegistro(Add(ControlKind::kLabel, "LabelRegistro")),
      ProcesaRTF(Add(ControlKind::kRichTextBox, "ProcesaRTF")),
      search_(search),
      display_(display),
      open_pdf_(open_pdf) {
  Layout();
  Combo1.OnClick = [this] {
    if (Combo1.list_index() >= 0) chosen_printer_ = Combo1.list(Combo1.list_index());
  };
  BotonImprimir.OnClick = [this] { Imprimir(); };
  Command1.OnClick = [this] { cancelled_ = true; };
  OnActivate = [this] { EnableSearchOption(); };
  // Closing the window during a job stops it as "Cancelar impresión" does.
  OnUnload = [this](bool&) { cancelled_ = cancelled_ || running_; };
}

void FormImprimir::Layout() {
  SetCaption("Quillor - Imprimir").Move(0, 0, 5400, 2700);
  SetCloseOnEscape(true);
  Label1.Move(120, 180, 1000, 255).SetCaption("Impresora:");
  Combo1.Move(1140, 120, 4020, 315).SetListOnly(true);
  for (int i = 0; i < 3; ++i)
    Add(ControlKind::kOptionButton, "Option1", i)
        .Move(240, 600 + i * 360, 4800, 300)
        .SetCaption(kScopeCaptions[i]);
  Option1()[0]->SetValue(1);
  Command1.Move(120, 1860, 1900, 375).SetCaption("Cancelar impresi\xF3n").SetVisible(false);
  LabelRegistro.Move(2100, 1920, 1800, 255).SetVisible(false);
  BotonImprimir.Move(3960, 1860, 1200, 375).SetCaption("Imprimir");
  // Hidden, off the visible area. A job prints the document it gathers as it stands, without
  // laying it out in a box first: the whole database can make tens of megabytes of RTF.
  ProcesaRTF.Move(-20000, 0, 4800, 600).SetVisible(false);
  int i = 0;
  for (ui::Control* c :
       {&Combo1, Option1()[0], Option1()[1], Option1()[2], &BotonImprimir, &Command1})
    c->SetTabIndex(i++);
  SetDefaultButton(&BotonImprimir);
}

void FormImprimir::Open(bool pdf_only) {
  if (!running_) FillPrinters(pdf_only);
  Show();
}

void FormImprimir::FillPrinters(bool pdf_only) {
  platform::PrinterSystem& printers = platform::Printers();
  Combo1.Clear();
  if (!pdf_only)
    for (const std::string& name : printers.PrinterNames()) Combo1.AddItem(name);
  if (open_pdf_) Combo1.AddItem(kPdfEntry);
  int chosen = chosen_printer_.empty() ? -1 : Combo1.FindItem(chosen_printer_);
  if (chosen < 0) {
    const std::string default_name = printers.DefaultPrinterName();
    if (!default_name.empty()) chosen = Combo1.FindItem(default_name);
  }
  if (pdf_only) chosen = Combo1.FindItem(kPdfEntry);
  if (chosen >= 0) Combo1.SetListIndex(chosen);
}

// "Imprimir toda la búsqueda" only while the catalogue search has hits; a choice of it that
// the search no longer allows goes back to the record shown.
void FormImprimir::EnableSearchOption() {
  ui::Control& hits = *Option1()[1];
  hits.SetEnabled(search_.active);
  if (!search_.active && hits.value() != 0) Option1()[0]->SetValue(1);
}

PrintScope FormImprimir::ChosenScope() {
  for (int i = 0; i < 3; ++i)
    if (Option1()[i]->value() != 0) return static_cast<PrintScope>(i);
  return PrintScope::kShownRecord;
}

// The printer of the entry chosen (the default one when none is), or a PDF file; nullptr,
// after saying why, when there is none.
std::unique_ptr<platform::Printer> FormImprimir::ChosenPrinter() {
  const int i = Combo1.list_index();
  const std::string entry = i < 0 ? "" : Combo1.list(i);
  if (entry == kPdfEntry) return open_pdf_ ? loanlists::AskPdfPrinter(open_pdf_) : nullptr;
  std::unique_ptr<platform::Printer> printer = platform::Printers().OpenPrinter(entry);
  if (!printer)
    ui::MsgBox(entry.empty() ? std::string(loanlists::kNoPrinterMessage)
                             : kCannotOpenPrinter + entry);
  else if (!entry.empty())
    platform::SetCurrentPrinter(entry);  // the program's printer for the rest of the run
  return printer;
}

void FormImprimir::Imprimir() {
  if (running_) return;
  const PrintScope scope = ChosenScope();
  if (scope == PrintScope::kShownRecord)
    PrintShownRecord();
  else
    PrintRecords(scope);
}

void FormImprimir::PrintShownRecord() {
  std::unique_ptr<platform::Printer> printer = ChosenPrinter();
  if (!printer) return;
  printer->PrintRichText(display_.text_rtf(),
                         JobMargins(PrintScope::kShownRecord, catalog::FormatoActual));
  EndJob(*printer);
}

void FormImprimir::PrintRecords(PrintScope scope) {
  const BufferedRecord shown;
  std::vector<int32_t> mfns;
  if (scope == PrintScope::kSearchHits) {
    mfns = search_.hits();
  } else {
    const ui::HourglassScope hourglass;
    mfns = ActiveRecords();
  }
  const int records = static_cast<int>(mfns.size());
  if (records == 0) {
    ui::MsgBox(kNothingToPrint);
    return;
  }
  if (records > kRecordsWithoutAsking &&
      ui::MsgBox(ConfirmationQuestion(records), ui::MsgButtons::kYesNo) != ui::MsgAnswer::kYes)
    return;
  std::unique_ptr<platform::Printer> printer = ChosenPrinter();
  if (!printer) return;
  const std::optional<JobText> job = Gather(mfns, scope);
  if (!job) {
    printer->KillDoc();  // cancelled: nothing comes out and the window stays
    return;
  }
  if (job->rich && !job->text.empty())
    printer->PrintRichText(job->text, JobMargins(scope, catalog::FormatoActual));
  if (!job->rich && !job->text.empty()) printer->PrintText(job->text);
  EndJob(*printer);
}

std::optional<JobText> FormImprimir::Gather(const std::vector<int32_t>& mfns, PrintScope scope) {
  const ui::HourglassScope hourglass;
  cancelled_ = false;
  ShowRunning(true);
  std::optional<JobText> job =
      GatherRecords(mfns, catalog::FormatoActual, scope == PrintScope::kWholeDatabase,
                    [this](int done, int total) { return Progress(done, total); });
  ShowRunning(false);
  return job;
}

void FormImprimir::ShowRunning(bool running) {
  running_ = running;
  Command1.SetVisible(running);
  LabelRegistro.SetCaption("").SetVisible(running);
  BotonImprimir.SetEnabled(!running);
}

// After each record: the count beside "Cancelar impresión", and the events that came
// meanwhile (a click on it among them).
bool FormImprimir::Progress(int done, int total) {
  LabelRegistro.SetCaption(ProgressCaption(done, total));
  ui::DoEvents();
  return !cancelled_;
}

// The pages come out and the window goes; a printer that fails says why and the window
// stays, to choose another.
void FormImprimir::EndJob(platform::Printer& printer) {
  if (loanlists::EndDocument(printer)) Hide();
}

RecordPrinting::RecordPrinting(ui::Control& button, const ui::Control& display,
                               const search::CatalogSearch& search,
                               const loanlists::PdfPrinterOpener& open_pdf)
    : display_(display), search_(search), open_pdf_(open_pdf) {
  button.OnClick = [this] { Open(); };
}

RecordPrinting::~RecordPrinting() = default;

void RecordPrinting::Open() {
  const bool no_printers = platform::Printers().PrinterNames().empty();
  if (no_printers) {
    ui::MsgBox(kNoPrinters);
    if (!open_pdf_) return;
  }
  if (!window_) window_ = std::make_unique<FormImprimir>(search_, display_, open_pdf_);
  window_->Open(no_printers);
}

}  // namespace quillor::printing
