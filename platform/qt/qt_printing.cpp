#include "platform/qt/qt_printing.h"

#include <QPrinterInfo>

#include "platform/qt/document_printer.h"
#include "ui/qt/cp1252.h"

namespace platform {

std::vector<std::string> QtPrinterSystem::PrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    names.push_back(ui::qt::ToCp1252(name));
  }
  return names;
}

std::string QtPrinterSystem::DefaultPrinterName() {
  return ui::qt::ToCp1252(QPrinterInfo::defaultPrinterName());
}

std::unique_ptr<Printer> QtPrinterSystem::OpenPrinter(const std::string& name) {
  const std::string chosen = name.empty() ? DefaultPrinterName() : name;
  if (chosen.empty()) return nullptr;
  QPrinterInfo info = QPrinterInfo::printerInfo(ui::qt::FromCp1252(chosen));
  if (info.isNull()) return nullptr;
  return std::make_unique<DocumentPrinter>(
      chosen, [info](QPrinter& printer) { printer.setPrinterName(info.printerName()); });
}

std::unique_ptr<Printer> OpenPdfPrinter(const std::string& pdf_path) {
  return std::make_unique<DocumentPrinter>(pdf_path, [pdf_path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_path));
    printer.setPageSize(QPageSize(QPageSize::A4));
  });
}

}  // namespace platform
