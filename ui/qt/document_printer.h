// A printer that gathers a document's items and lays them out on a QPrinter
// when the document ends: plain text in a fixed font, rich text through the
// renderer's rich text model. The system's printers (platform/qt) and PDF
// output both print through it.
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace ui::qt {

class DocumentPrinter : public platform::Printer {
 public:
  // `configure` points a fresh QPrinter at its device (printer name or PDF
  // file) before each document is laid out.
  DocumentPrinter(std::string name, std::function<void(QPrinter&)> configure);

  std::string Name() const override { return name_; }
  void PrintText(std::string_view text) override;
  void PrintRichText(std::string_view rtf, const platform::Margins& margins) override;
  void PrintDrawing(const platform::Drawing& drawing) override;
  platform::PrintStatus EndDoc() override;
  void KillDoc() override {
    items_.clear();
    drawings_.clear();
  }

 private:
  struct Item {
    bool rich;
    std::string text;
    platform::Margins margins;
    const platform::Drawing* drawing;  // a drawn page (owned by drawings_), or nullptr
  };
  std::string name_;
  std::function<void(QPrinter&)> configure_;
  std::vector<Item> items_;
  std::vector<std::unique_ptr<platform::Drawing>> drawings_;
};

// What platform::QtPrinterSystem makes its printers with:
//   platform::QtPrinterSystem printers(ui::qt::MakeDocumentPrinter);
std::unique_ptr<platform::Printer> MakeDocumentPrinter(std::string name,
                                                       std::function<void(QPrinter&)> configure);

// A printer whose every ended document replaces the PDF file `pdf_path`
// (A4 pages, 1200 dots per inch), laid out as a real printer would lay it.
// EndDoc fails when the file cannot be written.
std::unique_ptr<platform::Printer> OpenPdfPrinter(const std::string& pdf_path);

}  // namespace ui::qt
