// The system's printers through Qt (CUPS on Linux). A program installs the
// collection at start, with the renderer's document layout:
//   platform::QtPrinterSystem printers(ui::qt::MakeDocumentPrinter);
//   platform::SetPrinterSystem(&printers);
// A QApplication (or QGuiApplication) must exist while documents are ended.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printing.h"

class QPrinter;

namespace platform {

// Makes the printer named `name` that lays out its documents on a QPrinter
// which `configure` points at the device. Laying out rich text is the
// renderer's business (ui/qt/document_printer.h).
using DocumentPrinterMaker = std::function<std::unique_ptr<Printer>(
    std::string name, std::function<void(QPrinter&)> configure)>;

// The printers Qt knows (QPrinterInfo), in its order; the default one.
// Documents are laid out when they end and sent as one job.
class QtPrinterSystem : public PrinterSystem {
 public:
  explicit QtPrinterSystem(DocumentPrinterMaker make) : make_(std::move(make)) {}
  std::vector<std::string> PrinterNames() override;
  std::string DefaultPrinterName() override;
  // nullptr for a name Qt does not know (or no default printer for "").
  std::unique_ptr<Printer> OpenPrinter(const std::string& name) override;

 private:
  DocumentPrinterMaker make_;
};

}  // namespace platform
