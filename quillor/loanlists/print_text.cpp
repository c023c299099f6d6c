#include "quillor/loanlists/print_text.h"

#include "ui/dialogs.h"

namespace quillor::loanlists {

namespace {

std::unique_ptr<platform::Printer> ChoosePrinter(const PdfPrinterOpener& open_pdf) {
  if (auto printer = platform::OpenCurrentPrinter()) return printer;
  if (!open_pdf) {
    ui::MsgBox(kNoPrinterMessage);
    return nullptr;
  }
  return AskPdfPrinter(open_pdf);
}

}  // namespace

std::unique_ptr<platform::Printer> AskPdfPrinter(const PdfPrinterOpener& open_pdf) {
  const std::string path = ui::AskSaveFile("Archivos PDF (*.pdf)|*.pdf");
  if (path.empty()) return nullptr;
  auto printer = open_pdf(path);
  if (!printer) ui::MsgBox("No se pudo crear el archivo " + path);
  return printer;
}

bool EndDocument(platform::Printer& printer) {
  const platform::PrintStatus status = printer.EndDoc();
  if (!status.ok) ui::MsgBox("No se pudo imprimir: " + status.error);
  return status.ok;
}

bool PrintTextDocument(const std::string& text, const PdfPrinterOpener& open_pdf) {
  return PrintDocument([&text](platform::Printer& printer) { printer.PrintText(text); }, open_pdf);
}

bool PrintDocument(const std::function<void(platform::Printer&)>& fill,
                   const PdfPrinterOpener& open_pdf) {
  std::unique_ptr<platform::Printer> printer = ChoosePrinter(open_pdf);
  if (!printer) return false;
  fill(*printer);
  return EndDocument(*printer);
}

}  // namespace quillor::loanlists
