#include "platform/printing.h"

#include <algorithm>

namespace platform {
namespace {

class NoPrinters : public PrinterSystem {
 public:
  std::vector<std::string> PrinterNames() override { return {}; }
  std::string DefaultPrinterName() override { return ""; }
  std::unique_ptr<Printer> OpenPrinter(const std::string&) override { return nullptr; }
};

NoPrinters no_printers;
PrinterSystem* current_system = &no_printers;
std::string current_printer;  // chosen by the operator; "" for the default

// Shares the system's document list, so a document stays readable after
// the printer that made it is gone.
class CapturePrinter : public Printer {
 public:
  CapturePrinter(std::string name,
                 std::shared_ptr<std::vector<CapturePrinterSystem::Document>> documents,
                 std::shared_ptr<std::string> fail_with)
      : name_(std::move(name)),
        documents_(std::move(documents)),
        fail_with_(std::move(fail_with)) {}
  ~CapturePrinter() override { KillDoc(); }

  std::string Name() const override { return name_; }
  void PrintText(std::string_view text) override { Add({false, std::string(text), {}, false, {}}); }
  void PrintRichText(std::string_view rtf, const Margins& margins) override {
    Add({true, std::string(rtf), margins, false, {}});
  }
  void PrintDrawing(const Drawing& drawing) override { Add({false, "", {}, true, drawing}); }
  PrintStatus EndDoc() override {
    if (open_ < 0) return {};
    (*documents_)[open_].ended = true;
    open_ = -1;
    if (!fail_with_->empty()) return {false, *fail_with_};
    return {};
  }
  void KillDoc() override {
    if (open_ < 0) return;
    (*documents_)[open_].killed = true;
    open_ = -1;
  }

 private:
  void Add(CapturePrinterSystem::Item item) {
    if (open_ < 0) {
      documents_->push_back({name_, {}, false, false});
      open_ = static_cast<int>(documents_->size()) - 1;
    }
    (*documents_)[open_].items.push_back(std::move(item));
  }

  std::string name_;
  std::shared_ptr<std::vector<CapturePrinterSystem::Document>> documents_;
  std::shared_ptr<std::string> fail_with_;
  int open_ = -1;  // index of the open document, -1 when none
};

}  // namespace

PrinterSystem* SetPrinterSystem(PrinterSystem* system) {
  PrinterSystem* previous = current_system;
  current_system = system ? system : &no_printers;
  current_printer.clear();
  return previous;
}

PrinterSystem& Printers() { return *current_system; }

void SetCurrentPrinter(const std::string& name) { current_printer = name; }

const std::string& CurrentPrinterName() { return current_printer; }

std::unique_ptr<Printer> OpenCurrentPrinter() {
  if (!current_printer.empty())
    if (std::unique_ptr<Printer> chosen = current_system->OpenPrinter(current_printer))
      return chosen;
  return current_system->OpenPrinter("");
}

CapturePrinterSystem::CapturePrinterSystem(std::vector<std::string> names, std::string default_name)
    : names_(std::move(names)), default_name_(std::move(default_name)) {}

std::unique_ptr<Printer> CapturePrinterSystem::OpenPrinter(const std::string& name) {
  const std::string& wanted = name.empty() ? default_name_ : name;
  if (wanted.empty() || std::find(names_.begin(), names_.end(), wanted) == names_.end()) {
    return nullptr;
  }
  return std::make_unique<CapturePrinter>(wanted, documents_, fail_with_);
}

std::string CapturePrinterSystem::PrintedText() const {
  std::string text;
  for (const Document& doc : *documents_) {
    if (!doc.ended) continue;
    for (const Item& item : doc.items) {
      if (!item.rich) text += item.text;
    }
  }
  return text;
}

}  // namespace platform
