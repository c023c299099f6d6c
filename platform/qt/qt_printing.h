// The system's printers through Qt (CUPS on Linux), and printing to PDF.
// No Qt type appears here: a program installs the collection at start with
//   platform::QtPrinterSystem printers;  platform::SetPrinterSystem(&printers);
// A QApplication (or QGuiApplication) must exist while documents are ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace platform {

// The printers Qt knows (QPrinterInfo), in its order; the default one.
// Documents are laid out when they end and sent as one job.
class QtPrinterSystem : public PrinterSystem {
 public:
  std::vector<std::string> PrinterNames() override;
  std::string DefaultPrinterName() override;
  std::unique_ptr<Printer> OpenPrinter(const std::string& name) override;
};

// A printer whose every ended document replaces the PDF file `pdf_path`
// (A4 pages, 1200 dots per inch), laid out as a real printer would lay it.
// EndDoc fails when the file cannot be written.
std::unique_ptr<Printer> OpenPdfPrinter(const std::string& pdf_path);

}  // namespace platform
