// A Printer that gathers a document's items and lays them out on a QPrinter
// when the document ends. Shared by the system's printers and PDF output.
#pragma once

#include <QPrinter>
#include <functional>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace platform {

class DocumentPrinter : public Printer {
 public:
  // `configure` points a fresh QPrinter at its device (printer name or PDF
  // file) before each document is laid out.
  DocumentPrinter(std::string name, std::function<void(QPrinter&)> configure);

  std::string Name() const override { return name_; }
  void PrintText(std::string_view text) override;
  void PrintRichText(std::string_view rtf, const Margins& margins) override;
  PrintStatus EndDoc() override;
  void KillDoc() override { items_.clear(); }

 private:
  struct Item {
    bool rich;
    std::string text;
    Margins margins;
  };
  std::string name_;
  std::function<void(QPrinter&)> configure_;
  std::vector<Item> items_;
};

}  // namespace platform
